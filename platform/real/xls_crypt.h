#pragma once
// The encryption of an Excel 97-2003 workbook stream: RC4 in blocks of 1024
// bytes, keyed from the password through MD5 (Office 97/2000) or SHA-1
// (CryptoAPI), as the FILEPASS record at the head of the stream says. Only
// Excel's default password is tried: a workbook encrypted with it opens in
// Excel without a question, as a workbook locked by a password of the user's
// does not.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

// The password Excel encrypts with when a workbook is protected but the user
// gave none. It is Excel's, published with the file format; no secret.
inline const QString kExcelDefaultPassword = QStringLiteral("VelvetSweatshop");
// A password as the keys are made from it: its characters in UTF-16LE.
QByteArray PasswordBytes(const QString& password);

// RC4, as the format uses it.
class Rc4 {
public:
    explicit Rc4(const QByteArray& key);
    // `n` bytes XORed with the key stream.
    void apply(char* data, qsizetype n);
    // The key stream `n` bytes on, as if they were applied.
    void skip(qsizetype n);

private:
    // Bytes, each kept in a word: loads and stores of words take a quarter
    // less of the time per byte than those of bytes.
    uint32_t s_[256];
    uint8_t i_ = 0, j_ = 0;
};

enum class XlsUnlock { Opened, Locked, Damaged };

// Decrypts the records of a workbook stream after its FILEPASS record, each
// as it is read: every byte with the key of its block of 1024 bytes in the
// stream, at its place in the block.
class XlsDecryptor {
public:
    // From the data of the FILEPASS record, which ends at `end` in the stream.
    // Locked: another password, or an encryption of another kind; Damaged: a
    // FILEPASS shorter than its kind.
    XlsUnlock open(const QByteArray& pass, qint64 end);
    // Decrypts in place the `size` bytes of data of a record of type `type`
    // that lie at `at` in the stream: those of a record after the FILEPASS
    // record, but for the records that stay clear.
    void record(uint16_t type, qint64 at, char* data, qsizetype size);

private:
    QByteArray key(uint32_t block) const;
    void decrypt(qint64 at, char* data, qsizetype n);

    qint64 end_ = -1;  // none opened
    QByteArray base_;
    int keyBits_ = 128;
    bool md5_ = true;
    std::optional<Rc4> rc4_;  // of block_, `used_` bytes of its key stream spent
    uint32_t block_ = 0;
    qsizetype used_ = 0;
};
