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
// The encoding of a text file a user gives, as its writer meant it: UTF-8
// or UTF-16 when its byte order mark says so (as spreadsheets write
// "Unicode text"); UTF-16 without one when a NUL byte in every other one
// says so; UTF-8 when it holds characters of several bytes as UTF-8 writes
// them, at least four for each byte that is none (as LibreOffice writes
// text on Linux; text of the code page holds few such and many bytes that
// are none), or many more lines of Chinese characters of UTF-8 than lines
// of such bytes (a remark pasted in another encoding) - but for a few
// characters of two bytes that the code page reads as Chinese names, as
// it writes some (谢平); else the code page. A workbook (an .xlsx or .xls
// named .txt) is no text. `mark`: the bytes of the byte order mark.
enum class TextCoding : uint8_t { Gb18030, Utf8, Utf16LE, Utf16BE, Workbook };
struct UserTextCoding {
    TextCoding coding = TextCoding::Gb18030;
    qsizetype mark = 0;
};
UserTextCoding ChooseUserTextCoding(QByteArrayView bytes);
// Text in such an encoding (without its mark), each byte that is no
// character read as ReadUserText reads it; nothing of a workbook.
QString DecodeUserText(QByteArrayView bytes, TextCoding coding);
// A text file read so, with the name of its encoding ("UTF-8", "UTF-16" or
// "GB18030"; empty for a workbook) and the bytes of it that are no
// character there (a stray byte of another encoding, a last character
// cut), each read as U+FFFD (GB18030's lone 0x80 as the euro sign): how
// many, and the places of the first few in the bytes after the mark, each on a line of its
// own as an editor counts lines (ForEachTextLine tells their lines).
struct UserText {
    QString text;
    QString encoding;
    TextCoding coding = TextCoding::Gb18030;
    qsizetype mark = 0;
    qint64 badBytes = 0;
    QList<qint64> badAt;
};
UserText ReadUserText(const QByteArray& bytes);
QString FromUserText(const QByteArray& bytes);
// Width of a text in bytes of the code page (a Chinese character counts 2).
int AnsiWidth(const QString& text);
