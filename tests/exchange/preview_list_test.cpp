#include "exchange/preview_list.h"

#include <gtest/gtest.h>

namespace {

// Rows of two columns, ticked as `ticks` says ('x' ticked).
std::vector<PreviewRow> rowsOf(const QList<QStringList>& columns, const char* ticks = nullptr)
{
    std::vector<PreviewRow> rows;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        PreviewRow r;
        r.key = QStringLiteral("R%1").arg(i);
        r.columns = columns[i];
        r.ticked = !ticks || ticks[i] == 'x';
        rows.push_back(r);
    }
    return rows;
}

QStringList shown(const PreviewList& list, int column)
{
    QStringList out;
    for (int at = 0; at < list.size(); ++at)
        out << list.row(at).columns.at(column);
    return out;
}

}  // namespace

// A click on a title orders the rows by that column's text, ascending by its
// UTF-16 units, always the same way; rows of the same text keep the order
// they had, so a second click on another column sorts within the first.
TEST(PreviewList, SortsByAColumnKeepingTheOrderOfEqualTexts)
{
    struct Case {
        const char* what;
        QList<int> clicks;
        QStringList names;  // column 0 after the clicks
    };
    const QList<QStringList> columns{
        {"丙", "b"}, {"甲", ""}, {"乙", "a"}, {"Z", "b"}, {"a", "a"}, {"", "b"}, {"𠀀", "a"}, {"ｚ", "b"},
    };
    const Case cases[] = {
        {"as the loader left them", {}, {"丙", "甲", "乙", "Z", "a", "", "𠀀", "ｚ"}},
        // Upper case before lower; a character past U+FFFF (two units from
        // 0xD800) before a fullwidth letter.
        {"by the name", {0}, {"", "Z", "a", "丙", "乙", "甲", "𠀀", "ｚ"}},
        {"the same title twice", {0, 0}, {"", "Z", "a", "丙", "乙", "甲", "𠀀", "ｚ"}},
        {"the empty text first, equal texts in the loader's order", {1}, {"甲", "乙", "a", "𠀀", "丙", "Z", "", "ｚ"}},
        {"by the name, then within it by the second column", {0, 1}, {"甲", "a", "乙", "𠀀", "", "Z", "丙", "ｚ"}},
        {"a column the rows do not have keeps the order", {5}, {"丙", "甲", "乙", "Z", "a", "", "𠀀", "ｚ"}},
    };
    const std::vector<PreviewRow> rows = rowsOf(columns);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewList list(rows);
        for (const int column : c.clicks)
            list.sortBy(column);
        EXPECT_EQ(shown(list, 0), c.names);
    }
}

// Ticks belong to their rows wherever a sort puts them; the count follows
// every change, and the commit takes the rows in the list's order.
TEST(PreviewList, TicksFollowTheirRowsAndTheCommitTakesTheListOrder)
{
    const std::vector<PreviewRow> rows = rowsOf({{"c", "1"}, {"a", "2"}, {"b", "3"}}, "x.x");
    PreviewList list(rows);
    EXPECT_EQ(list.tickedCount(), 2);
    std::vector<int> before;
    list.sortBy(0, &before);
    EXPECT_EQ(before, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.order(), (std::vector<int>{1, 2, 0}));
    EXPECT_FALSE(list.ticked(0));  // "a"
    EXPECT_TRUE(list.ticked(2));   // "c"
    list.setTicked(0, true);
    list.setTicked(2, false);
    EXPECT_EQ(list.tickedCount(), 2);

    const std::vector<PreviewRow> taken = list.inListOrder();
    ASSERT_EQ(taken.size(), 3u);
    QStringList keys;
    QList<bool> ticks;
    for (const PreviewRow& r : taken) {
        keys << r.key;
        ticks << r.ticked;
    }
    EXPECT_EQ(keys, (QStringList{"R1", "R2", "R0"}));
    EXPECT_EQ(ticks, (QList<bool>{true, true, false}));
    // The held rows keep the loader's ticks.
    EXPECT_FALSE(rows[1].ticked);

    list.tickAll(false);
    EXPECT_EQ(list.tickedCount(), 0);
    list.tickAll(true);
    EXPECT_EQ(list.tickedCount(), 3);
    EXPECT_EQ(PreviewList(std::vector<PreviewRow>{}).tickedCount(), 0);
}
