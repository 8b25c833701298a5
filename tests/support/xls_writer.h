#pragma once
// Small Excel 97-2003 workbooks written byte by byte: a compound file holding
// one "Workbook" stream with a shared string table and number/text cells.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

// A sheet's cells: a QString is a text (shared), a double a number, an int a
// whole number (in the short form Excel gives such numbers), a QDate a date
// (a number under the built-in date style), a null QVariant empty.
using XlsCells = QList<QList<QVariant>>;

struct XlsSheet {
    QString name;
    XlsCells cells;
    // What the sheet's dimension record claims (rows, columns) when it should
    // claim other than its cells.
    std::optional<QPair<quint32, quint16>> dimension;
    // Records of the sheet's own after its cells, each whole (XlsRecord).
    QList<QByteArray> records;
};

// The styles every workbook written here has, by index.
enum XlsStyle { kXlsGeneral = 0, kXlsDate = 1, kXlsChineseDate = 2 };

struct XlsBook {
    QList<XlsSheet> sheets;
    // Records of the globals before their end, each whole.
    QList<QByteArray> globals;
    // The most bytes of a record of the shared string table; the rest goes
    // on in CONTINUE records, a string's characters after a byte of flags.
    int sstPiece = 8224;
};

// One record: its type, length and data.
QByteArray XlsRecord(int type, const QByteArray& data);
// The workbook stream, and the file around a stream: padded to the 4096
// bytes that keep it out of the mini stream, as Excel writes it; or (when
// shorter) in the mini stream; or, as some libraries write it, last in the
// file, which ends with its last byte inside a sector; or padded, no two
// of its sectors that follow each other in its chain side by side in the
// file (the first of every three sectors, then the second, then the third).
QByteArray XlsStream(const XlsBook& book);
enum class XlsContainer { Padded, MiniStream, Unpadded, Scattered };
QByteArray XlsFile(const QByteArray& stream, const QString& streamName = QStringLiteral("Workbook"),
                   XlsContainer container = XlsContainer::Padded);
// A compound file of several streams, the last one as `container` says.
// A stream with a storage lies in a storage of that name (as an embedded
// object's streams do) rather than in the root storage.
struct CompoundStream {
    QString name;
    QByteArray data;
    QString storage = {};
};
QByteArray CompoundBytes(const QList<CompoundStream>& streams, XlsContainer container = XlsContainer::Padded);

// The workbook stream encrypted as Excel encrypts it with `password`: a
// FILEPASS record after its first record, then every record's data but those
// that stay clear, RC4 in blocks of 1024 bytes. Keys from MD5 (Office 97/2000)
// or from SHA-1 (CryptoAPI) of 40 or 128 bits.
enum class XlsCipher { Rc4, CryptoApi40, CryptoApi128 };
QByteArray XlsEncrypted(const QByteArray& stream, XlsCipher cipher,
                        const QString& password = QStringLiteral("VelvetSweatshop"));
// The bytes of the workbook file.
QByteArray XlsBytes(const XlsBook& book);
QByteArray XlsBytes(const QList<XlsSheet>& sheets);
