#include "platform/text_lines.h"

#include <gtest/gtest.h>

// The lines of a text file as every reader of it splits them, the same over
// the text and over its bytes: each line as its writer ended it, whichever
// of CR LF, LF and CR, and a quoted cell's line breaks its own.
TEST(TextLines, EachLineAsItsWriterEndedIt)
{
    const struct {
        const char* text;
        bool quoted;
        QStringList lines;
        TextLineEnds ends;  // crlf, lf, cr and the first line of each
    } cases[] = {
        {"a\r\nb\r\n", true, {"a", "b"}, {2, 0, 0, 1, 0, 0}},
        {"a\nb", true, {"a", "b"}, {0, 1, 0, 0, 1, 0}},
        {"a\rb\r", true, {"a", "b"}, {0, 0, 2, 0, 0, 1}},
        {"a\r\n\r\n", true, {"a", ""}, {2, 0, 0, 1, 0, 0}},
        // Mixed: every end is one, however many kinds.
        {"a\r\nb\rc\nd", true, {"a", "b", "c", "d"}, {1, 1, 1, 1, 3, 2}},
        {"a\nb\nc\r\nd\n", true, {"a", "b", "c", "d"}, {1, 3, 0, 3, 1, 0}},
        {"a\tb\nc\n\nd", true, {"a\tb", "c", "", "d"}, {0, 3, 0, 0, 1, 0}},
        // A cell a spreadsheet quoted keeps its line breaks, of any kind.
        {"a\t\"x\ny\"\tb\n\"1\n\"\"2\"\"\"\nc", true, {"a\t\"x\ny\"\tb", "\"1\n\"\"2\"\"\"", "c"}, {0, 2, 0, 0, 1, 0}},
        {"a\t\"x\r\ny\"\nb\n", true, {"a\t\"x\r\ny\"", "b"}, {0, 2, 0, 0, 1, 0}},
        {"a\t\"x\ny\"\r\nb\r\n", true, {"a\t\"x\ny\"", "b"}, {2, 0, 0, 1, 0, 0}},
        // Not in a file whose cells are never quoted.
        {"a\t\"x\ny\"\r\nb\r\n", false, {"a\t\"x", "y\"", "b"}, {2, 1, 0, 2, 1, 0}},
        // A quote that closes no cell is a character: no line is swallowed.
        {"\"a\nb\"c\nd\n\"e", true, {"\"a", "b\"c", "d", "\"e"}, {0, 3, 0, 0, 1, 0}},
        {"a\"\nb\"\n", true, {"a\"", "b\""}, {0, 2, 0, 0, 1, 0}},
        {"", true, {}, {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        QStringList lines;
        const TextLineEnds ends = ForEachTextLine(QStringView(text), c.quoted, [&](QStringView line) {
            lines << line.toString();
            return true;
        });
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_EQ(std::tuple(ends.crlf, ends.lf, ends.cr, ends.firstCrlf, ends.firstLf, ends.firstCr),
                  std::tuple(c.ends.crlf, c.ends.lf, c.ends.cr, c.ends.firstCrlf, c.ends.firstLf, c.ends.firstCr))
            << c.text;
        QStringList fromBytes;
        const QByteArray bytes = text.toUtf8();
        ForEachTextLine(QByteArrayView(bytes), c.quoted, [&](QByteArrayView line) {
            fromBytes << QString::fromUtf8(line);
            return true;
        });
        EXPECT_EQ(fromBytes, c.lines) << c.text;
    }
}
