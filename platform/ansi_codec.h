#pragma once
// The "ANSI code page" of our text files: GB18030 through iconv. Writing never
// fails (GBK bytes for every GBK character); reading never aborts a file: a lone
// 0x80 reads as the euro sign, any other bad byte as U+FFFD.
#include <QByteArray>
#include <QString>

QByteArray ToAnsi(const QString& text);
// Appends the code page's bytes of `text` to `out`.
void AppendAnsi(QByteArray& out, QStringView text);
QString FromAnsi(const QByteArray& bytes);
// The same; `undecodable` tells whether a byte became U+FFFD.
QString FromAnsi(const QByteArray& bytes, bool& undecodable);
// A text file a user gives, as its writer meant it: UTF-8 or UTF-16 when its
// byte order mark says so (as spreadsheets write "Unicode text"), UTF-8 when
// it is valid UTF-8 and holds more than ASCII (as LibreOffice writes text on
// Linux; text of the code page is no valid UTF-8 but by rare chance), else
// the code page.
QString FromUserText(const QByteArray& bytes);
// Width of a text in bytes of the code page (a Chinese character counts 2).
int AnsiWidth(const QString& text);
