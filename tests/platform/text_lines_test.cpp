#include "platform/text_lines.h"

#include <gtest/gtest.h>

// The lines of a text file as every reader of it splits them, the same over
// the text and over its bytes.
TEST(TextLines, LinesAsTheirWritersEndedThem)
{
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        // A CR outside quoted cells: each line ends at a CR, a lone LF stays.
        {"a\r\nb\rc\nd", {"a", "b", "c\nd"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\r\nb\nc\r\n", {"a", "b\nc"}},
        // Else at an LF, but never within a cell a spreadsheet quoted.
        {"a\tb\nc\n\nd", {"a\tb", "c", "", "d"}},
        {"a\t\"x\ny\"\tb\n\"1\n\"\"2\"\"\"\nc", {"a\t\"x\ny\"\tb", "\"1\n\"\"2\"\"\"", "c"}},
        // A quote that closes no cell is a character: no line is swallowed.
        {"\"a\nb\"c\nd\n\"e", {"\"a", "b\"c", "d", "\"e"}},
        {"a\"\nb\"\n", {"a\"", "b\""}},
        // A cell of CR LF lines in a file of LF lines.
        {"a\t\"x\r\ny\"\nb\n", {"a\t\"x\r\ny\"", "b"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(SplitTextLines(text), c.lines) << c.text;
        QStringList fromBytes;
        const QByteArray bytes = text.toUtf8();
        ForEachTextLine(QByteArrayView(bytes), [&](QByteArrayView line) {
            fromBytes << QString::fromUtf8(line);
            return true;
        });
        EXPECT_EQ(fromBytes, c.lines) << c.text;
    }
}
