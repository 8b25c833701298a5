#pragma once
// An .xlsx package encrypted as Excel encrypts it, written from the format's
// description: ECMA-376 standard encryption (AES-ECB, a SHA-1 key) or agile
// encryption (AES-CBC in segments of 4096 bytes, keys from the hash named,
// an HMAC of the encrypted stream), inside a compound file.
#include <QByteArray>
#include <QString>

struct OfficeEncryption {
    bool agile = true;
    QString password = QStringLiteral("VelvetSweatshop");
    int keyBits = 256;
    // Agile encryption's hash, as the XML names it, and how often the
    // password is hashed.
    QByteArray hash = "SHA512";
    int spinCount = 100000;
    // Whether the XML gives the HMAC of the encrypted stream.
    bool integrity = true;
};

// The two streams: how the package is encrypted, and the package encrypted.
// A zip that would make a stream shorter than 4096 bytes is given a comment
// that lengthens it, as the container writes no shorter stream but in the
// mini stream, which holds the information.
struct EncryptedStreams {
    QByteArray info, package;
};
EncryptedStreams OfficeEncrypted(const QByteArray& zip, const OfficeEncryption& e);

// The compound file holding the streams, each at its exact size: the
// package first, then the information in the mini stream.
QByteArray EncryptedXlsxFile(const EncryptedStreams& streams);
