#pragma once
// The "ANSI code page" of our text files: GB18030 through iconv. Writing never
// fails (GBK bytes for every GBK character); reading never aborts a file: a lone
// 0x80 reads as the euro sign, any other bad byte as U+FFFD.
#include <QByteArray>
#include <QList>
#include <QString>

QByteArray ToAnsi(const QString& text);
// Appends the code page's bytes of `text` to `out`.
void AppendAnsi(QByteArray& out, QStringView text);
QString FromAnsi(const QByteArray& bytes);
// The same; `undecodable` tells whether a byte became U+FFFD.
QString FromAnsi(const QByteArray& bytes, bool& undecodable);
// A text file a user gives, as its writer meant it: UTF-8 or UTF-16 when its
// byte order mark says so (as spreadsheets write "Unicode text"), UTF-8 when
// it holds characters of several bytes as UTF-8 writes them, at least four
// for each byte that is none (as LibreOffice writes text on Linux; text of
// the code page holds few such and many bytes that are none), else the code
// page.
QString FromUserText(const QByteArray& bytes);
// The same, with the encoding it was read in ("UTF-8", "UTF-16" or
// "GB18030") and, for UTF-8, the bytes that are no UTF-8 character: a file
// that is UTF-8 but for a few such bytes (a stray byte of another encoding, a
// last character cut) is UTF-8 all the same, those bytes read as U+FFFD.
struct UserText {
    QString text;
    QString encoding;
    qint64 badBytes = 0;
    QList<qint64> badLines;  // the lines (from 1) of the first three, each once
};
UserText ReadUserText(const QByteArray& bytes);
// The encoding ReadUserText reads `bytes` in, and the bytes of the byte
// order mark they begin with: every reader of a user's text file chooses
// by it.
enum class TextCoding : uint8_t { Gb18030, Utf8, Utf16LE, Utf16BE };
struct UserTextCoding {
    TextCoding coding = TextCoding::Gb18030;
    qsizetype mark = 0;
};
UserTextCoding ChooseUserTextCoding(QByteArrayView bytes);
// Text in such an encoding (without its mark), each byte that is no
// character read as ReadUserText reads it.
QString DecodeUserText(QByteArrayView bytes, TextCoding coding);
// Width of a text in bytes of the code page (a Chinese character counts 2).
int AnsiWidth(const QString& text);
