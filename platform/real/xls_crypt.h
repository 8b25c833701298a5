#pragma once
// The encryption of an Excel 97-2003 workbook stream: RC4 in blocks of 1024
// bytes, keyed from the password through MD5 (Office 97/2000) or SHA-1
// (CryptoAPI), as the FILEPASS record at the head of the stream says. Only
// Excel's default password is tried: a workbook encrypted with it opens in
// Excel without a question, as a workbook locked by a password of the user's
// does not.
#include <QByteArray>
#include <QString>

// The password Excel encrypts with when a workbook is protected but the user
// gave none. It is Excel's, published with the file format; no secret.
inline const QString kExcelDefaultPassword = QStringLiteral("VelvetSweatshop");

enum class XlsUnlock { Opened, Locked, Damaged };
// Decrypts in place the records of the workbook stream after its FILEPASS
// record, whose data is the `size` bytes at `at`. Locked: another password,
// or an encryption of another kind; Damaged: a FILEPASS shorter than its kind.
XlsUnlock UnlockXlsStream(QByteArray& stream, qsizetype at, qsizetype size);
