#include "platform/ansi_codec.h"
#include "platform/text_lines.h"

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
    // The mark is taken off once: a second is a character of the text.
    EXPECT_EQ(FromUserText("\xEF\xBB\xBF\xEF\xBB\xBF" "a"), QStringLiteral("\uFEFFa"));
    EXPECT_EQ(FromUserText(QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6)), QStringLiteral("\uFEFFa"));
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
        // So many bad bytes in a line of their own: the code page's, whose
        // bad bytes are named too.
        {"as many bad bytes as the code page has", names + "\xFF\xFF\xFF\xFF", "GB18030", 4, {4}, {}},
        {"with its mark", "\xEF\xBB\xBF" + names + "\xFF", "UTF-8", 1, {4}, {}},
        {"the code page", ToAnsi(QStringLiteral("[姓名]\t[类别]\r\n张三\t客户\r\n")), "GB18030", 0, {},
         QStringLiteral("[姓名]\t[类别]\r\n张三\t客户\r\n")},
        {"ASCII", "abc\t1", "GB18030", 0, {}, QStringLiteral("abc\t1")},
    };
    for (const auto& c : cases) {
        const UserText t = ReadUserText(c.bytes);
        EXPECT_EQ(t.encoding, QLatin1String(c.encoding)) << c.what;
        EXPECT_EQ(t.badBytes, c.bad) << c.what;
        EXPECT_EQ(TextLinesAt(QByteArrayView(c.bytes).sliced(t.mark), false, t.badAt, 3), c.lines) << c.what;
        if (!c.text.isEmpty()) {
            EXPECT_EQ(t.text, c.text) << c.what;
        } else if (t.encoding == QLatin1String("UTF-8")) {
            EXPECT_TRUE(t.text.contains(QStringLiteral("张三\t客户"))) << c.what;
            EXPECT_EQ(t.text.count(QChar(0xFFFD)), c.bad) << c.what;
        }
    }
}

// The encoding a text is read in is the one whose reading makes sense of
// it: a few Chinese names of the code page that happen to be UTF-8 stay
// Chinese; UTF-8 of other scripts stays UTF-8; a remark pasted in another
// encoding is named, not the whole file misread; UTF-16 without its mark
// is told by its NUL bytes; a workbook is no text.
TEST(AnsiCodec, EachReadingIsWeighedByWhatItGives)
{
    const QString list = QStringLiteral("[姓名]\t[类别]\r\n") + QStringLiteral("张三\t客户\r\n").repeated(20);
    QByteArray latin1Remark = list.toUtf8();
    // More bad bytes than a quarter of the sound characters, all in one line.
    latin1Remark.insert(latin1Remark.indexOf("\r\n", 40),
                        "\t" + QByteArray("Caf\xE9 cr\xE8me br\xFBl\xE9" "e \xE0 la fa\xE7on du chef, tr\xE8s appr\xE9" "ci\xE9" "e. ").repeated(3));
    const auto utf16 = [](const QString& text, bool big) {
        QByteArray b;
        for (const QChar c : text) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            b += big ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
        }
        return b;
    };
    const struct {
        const char* what;
        QByteArray bytes;
        TextCoding coding;
        QString text;  // empty: not looked at
        qint64 bad;
        QList<qint64> lines;
    } cases[] = {
        {"谢平 of the code page", ToAnsi(QStringLiteral("谢平\t13900000000\r\n")), TextCoding::Gb18030,
         QStringLiteral("谢平\t13900000000\r\n"), 0, {}},
        {"毛平 and 卢伟", ToAnsi(QStringLiteral("毛平\t13900000000\r\n卢伟\t13900000001\r\n")), TextCoding::Gb18030,
         QStringLiteral("毛平\t13900000000\r\n卢伟\t13900000001\r\n"), 0, {}},
        {"a Latin name of UTF-8", QStringLiteral("José\t13900000000\r\nZoë\r\n").toUtf8(), TextCoding::Utf8,
         QStringLiteral("José\t13900000000\r\nZoë\r\n"), 0, {}},
        {"a Cyrillic name of UTF-8", QStringLiteral("Сайхан Болд\t13900000000\r\n").toUtf8(), TextCoding::Utf8,
         QStringLiteral("Сайхан Болд\t13900000000\r\n"), 0, {}},
        {"a Greek name of UTF-8", QStringLiteral("Νίκος\r\n").toUtf8(), TextCoding::Utf8, QStringLiteral("Νίκος\r\n"), 0, {}},
        {"a remark of Latin-1 in a list of UTF-8", latin1Remark, TextCoding::Utf8, {}, 27, {3}},
        {"bad bytes of the code page", ToAnsi(QStringLiteral("张三\r\n李四")) + "\xFF\r\n\xFF", TextCoding::Gb18030,
         QStringLiteral("张三\r\n李四\uFFFD\r\n\uFFFD"), 2, {2, 3}},
        {"UTF-16LE without its mark", utf16(list, false), TextCoding::Utf16LE, list, 0, {}},
        {"UTF-16BE without its mark", utf16(list, true), TextCoding::Utf16BE, list, 0, {}},
        {"an .xlsx", QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + "[Content_Types].xml", TextCoding::Workbook, {}, 0, {}},
        {"an .xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10), TextCoding::Workbook, {}, 0, {}},
    };
    for (const auto& c : cases) {
        const UserText t = ReadUserText(c.bytes);
        EXPECT_EQ(int(t.coding), int(c.coding)) << c.what;
        EXPECT_EQ(int(ChooseUserTextCoding(c.bytes).coding), int(c.coding)) << c.what;
        if (!c.text.isEmpty()) {
            EXPECT_EQ(t.text, c.text) << c.what;
        }
        EXPECT_EQ(t.badBytes, c.bad) << c.what;
        EXPECT_EQ(TextLinesAt(QByteArrayView(c.bytes).sliced(t.mark), false, t.badAt, 3), c.lines) << c.what;
    }
}

// A byte that is no character never takes a line end, a TAB or a quote
// with it: a text's lines are those of its bytes, in either encoding.
TEST(AnsiCodec, ABadByteKeepsTheLineEndAfterIt)
{
    const QByteArray tail = "\xE5\xAE\n\xE5\r\n\xFF\"x\"\t\xC3\n\x81\n\x81\"\r\xF0\x9F\x98\n";
    for (const QByteArray& bytes : QList<QByteArray>{QStringLiteral("张三\t客户\r\n").repeated(20).toUtf8() + tail,
                                    ToAnsi(QStringLiteral("张三\t客户\r\n").repeated(2)) + tail}) {
        const UserText t = ReadUserText(bytes);
        EXPECT_TRUE(t.coding == TextCoding::Utf8 || t.coding == TextCoding::Gb18030);
        for (const bool quoted : {false, true}) {
            QStringList fromText, fromBytes;
            ForEachTextLine(QStringView(t.text), quoted, [&](QStringView l) {
                fromText << l.toString().remove(QChar(0xFFFD));
                return true;
            });
            ForEachTextLine(QByteArrayView(bytes).sliced(t.mark), quoted, [&](QByteArrayView l) {
                fromBytes << DecodeUserText(l, t.coding).remove(QChar(0xFFFD));
                return true;
            });
            EXPECT_EQ(fromText, fromBytes) << int(t.coding) << quoted;
        }
    }
}
