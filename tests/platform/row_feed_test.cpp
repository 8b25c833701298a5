#include "platform/real/sheet_cells.h"

#include "support/sheet_rows.h"

#include <gtest/gtest.h>

// A row is handed on whole once a cell holds a value, each cell seen as the
// reader gave it, and begins the next one empty; a sink that takes no more
// ends the read as too large.
TEST(RowFeed, HandsOnRowsOfKeptAndOwnTextsAndStopsWhenTheSinkTakesNoMore)
{
    QList<QStringList> rows;
    int takes = 2;
    RowFeed feed(3, [&](std::span<const QStringView> cells) {
        rows << RowTexts(cells);
        return --takes > 0;
    });
    const QString shared = QStringLiteral("共享");
    EXPECT_EQ(feed.row(), SheetRead::Ok) << "a row without a value is none";
    feed.cell(2, QStringView(shared));
    feed.cell(0, QStringLiteral("自有"));
    feed.cell(1, QString());
    feed.cell(3, QStringLiteral("过宽"));
    EXPECT_EQ(feed.row(), SheetRead::Ok);
    feed.cell(1, QStringLiteral("乙"));
    EXPECT_EQ(feed.row(), SheetRead::TooLarge);
    EXPECT_EQ(rows, (QList<QStringList>{{"自有", "", "共享"}, {"", "乙", ""}}));
}

// What a read holds (its shared strings) is bounded below what it hands out.
TEST(RowFeed, AReadHoldsLessThanItHandsOut)
{
    RowFeed feed(1, [](std::span<const QStringView>) { return true; }, qint64(1) << 30);
    EXPECT_TRUE(feed.budget().spend(kTextMostHeld));
    EXPECT_FALSE(feed.budget().spend(1));
    EXPECT_TRUE(feed.spend(kTextMostChars));
    EXPECT_FALSE(feed.spend(1));
}
