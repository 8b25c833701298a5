#include "platform/ansi_codec.h"

#include <gtest/gtest.h>

namespace {

TEST(AnsiCodec, WritesGbkBytesForChineseText)
{
    EXPECT_EQ(ToAnsi(QStringLiteral("生日")), QByteArray("\xC9\xFA\xC8\xD5"));
    EXPECT_EQ(ToAnsi(QStringLiteral("ab\t\r\n")), QByteArray("ab\t\r\n"));
    EXPECT_EQ(ToAnsi(QString()), QByteArray());
}

TEST(AnsiCodec, RoundTripsEveryCharacter)
{
    const QString text = QStringLiteral("云雀生日提醒v5.2 [姓名]\t€ 😀 閏");
    EXPECT_EQ(FromAnsi(ToAnsi(text)), text);
}

TEST(AnsiCodec, ReadingNeverAbortsOnBadBytes)
{
    // A lone 0x80 is the euro sign of the old code page; other bad bytes
    // become the replacement character and the rest is still read.
    EXPECT_EQ(FromAnsi(QByteArray("a\x80" "b")), QStringLiteral("a€b"));
    EXPECT_EQ(FromAnsi(QByteArray("a\xFF" "b\xC9\xFA")), QStringLiteral("a\uFFFDb生"));
    EXPECT_EQ(FromAnsi(QByteArray("x\xC9")), QStringLiteral("x\uFFFD"));  // cut at the end

    // Only a byte of no character counts as undecodable; the replacement
    // character written in the code page is a character like any other.
    const struct {
        QByteArray bytes;
        bool bad;
    } cases[] = {
        {QByteArray("a\x80" "b"), false},  {ToAnsi(QStringLiteral("生\uFFFD")), false},
        {QByteArray("a\xFF" "b"), true},   {QByteArray("x\xC9"), true},
        {QByteArray(), false},
    };
    for (const auto& c : cases) {
        bool bad = !c.bad;
        FromAnsi(c.bytes, bad);
        EXPECT_EQ(bad, c.bad) << c.bytes.toHex().constData();
    }
}

TEST(AnsiCodec, WidthCountsBytes)
{
    EXPECT_EQ(AnsiWidth(QStringLiteral("生日快乐")), 8);
    EXPECT_EQ(AnsiWidth(QStringLiteral("ab生日")), 6);
}

}  // namespace

// A text file a user gives is read in the encoding its writer used.
TEST(AnsiCodec, UserTextIsReadInItsWritersEncoding)
{
    const QString text = QStringLiteral("姓名\t张三𠮷😀\r\n");
    const struct {
        const char* writer;
        QByteArray bytes;
    } cases[] = {
        {"code page", ToAnsi(text)},
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16LE with its mark",
         QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromUserText(c.bytes), text) << c.writer;
    QByteArray be("\xFE\xFF");
    for (const QChar ch : text)
        be += char(ch.unicode() >> 8) + QByteArray(1, char(ch.unicode() & 0xFF));
    EXPECT_EQ(FromUserText(be), text) << "UTF-16BE with its mark";
    EXPECT_EQ(FromUserText("abc\t1"), "abc\t1");
    // Bytes that are no UTF-8 are the code page's, its rules for bad bytes too.
    EXPECT_EQ(FromUserText(QByteArray("\xC9\xFA\x80")), QStringLiteral("生€"));
}

// A file that is UTF-8 but for a few bytes is UTF-8, those bytes named by
// their lines; text of the code page stays the code page's.
TEST(AnsiCodec, UserTextThatIsUtf8ButForAFewBytesIsUtf8)
{
    const QByteArray names = QStringLiteral("[姓名]\t[类别]\r\n张三\t客户\r\n李四\t同事\r\n").toUtf8();
    const struct {
        const char* what;
        QByteArray bytes;
        const char* encoding;
        qint64 bad;
        QList<qint64> lines;
        QString text;  // empty: the bytes as UTF-8, each bad byte U+FFFD
    } cases[] = {
        {"sound", names, "UTF-8", 0, {}, QStringLiteral("[姓名]\t[类别]\r\n张三\t客户\r\n李四\t同事\r\n")},
        {"a stray 0xFF", names + "\xFF", "UTF-8", 1, {4}, {}},
        {"a Latin-1 é", names + "Ren\xE9\r\n", "UTF-8", 1, {4}, QStringLiteral("[姓名]\t[类别]\r\n张三\t客户\r\n李四\t同事\r\nRen\uFFFD\r\n")},
        {"a last character cut", names + QByteArray("王五").chopped(1), "UTF-8", 2, {4}, {}},
        {"bytes on four lines", "\xFF\n" + names + names + names + "\xFF\xFE x\n\xFF\n\xFF", "UTF-8", 5, {1, 11, 12}, {}},
        {"as many bad bytes as the code page has", names + "\xFF\xFF\xFF\xFF", "GB18030", 0, {}, {}},
        {"with its mark", "\xEF\xBB\xBF" + names + "\xFF", "UTF-8", 1, {4}, {}},
        {"the code page", ToAnsi(QStringLiteral("[姓名]\t[类别]\r\n张三\t客户\r\n")), "GB18030", 0, {},
         QStringLiteral("[姓名]\t[类别]\r\n张三\t客户\r\n")},
        {"ASCII", "abc\t1", "GB18030", 0, {}, QStringLiteral("abc\t1")},
    };
    for (const auto& c : cases) {
        const UserText t = ReadUserText(c.bytes);
        EXPECT_EQ(t.encoding, QLatin1String(c.encoding)) << c.what;
        EXPECT_EQ(t.badBytes, c.bad) << c.what;
        EXPECT_EQ(t.badLines, c.lines) << c.what;
        if (!c.text.isEmpty()) {
            EXPECT_EQ(t.text, c.text) << c.what;
        } else if (t.encoding == QLatin1String("UTF-8")) {
            EXPECT_TRUE(t.text.contains(QStringLiteral("张三\t客户"))) << c.what;
            EXPECT_EQ(t.text.count(QChar(0xFFFD)), c.bad) << c.what;
        }
    }
}
