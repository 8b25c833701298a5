#include "platform/real/sheet_cells.h"

#include "support/sheet_rows.h"

#include <gtest/gtest.h>

// A row is handed on whole once a cell holds a value (or one that cannot be
// read), each cell seen as the reader gave it, with its number, and begins
// the next one empty; a sink that takes no more ends the read as too large.
TEST(RowFeed, HandsOnRowsOfKeptAndOwnTextsAndStopsWhenTheSinkTakesNoMore)
{
    QList<QStringList> rows;
    QList<qint64> numbers;
    int takes = 3;
    RowFeed feed(3, [&](const SheetRow& row) {
        rows << RowTexts(row);
        numbers << row.number;
        return --takes > 0;
    });
    const QString shared = QStringLiteral("共享");
    EXPECT_EQ(feed.row(1), SheetRead::Ok) << "a row without a value is none";
    feed.cell(2, QStringView(shared));
    feed.cell(0, QStringLiteral("自有"));
    feed.cell(1, QString());
    feed.cell(3, QStringLiteral("过宽"));
    feed.faulty(3, CellFault::Error);
    EXPECT_EQ(feed.row(2), SheetRead::Ok);
    feed.faulty(0, CellFault::NoResult);
    feed.faulty(2, CellFault::Error);
    EXPECT_EQ(feed.row(4), SheetRead::Ok);
    feed.cell(1, QStringLiteral("乙"));
    EXPECT_EQ(feed.row(9), SheetRead::TooLarge);
    EXPECT_EQ(rows, (QList<QStringList>{{"自有", "", "共享"}, {"<no result>", "", "<error>"}, {"", "乙", ""}}));
    EXPECT_EQ(numbers, (QList<qint64>{2, 4, 9}));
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

// Ranges merged over one another, which no sound sheet holds: the first cell
// of a range that begins within a range of a value shows that value, and so
// does every row of both. A range whose first cell holds none gives none.
TEST(RowFeed, RangesMergedOverOneAnotherShowTheValueOfTheOuter)
{
    struct Range {
        qint64 first, last;
    };
    const struct {
        const char* what;
        QList<Range> ranges;
        bool outerHolds;  // A2 holds "VIP"; A4 holds "旧" in every case
        QStringList column;  // A of rows 2 to 11
    } cases[] = {
        {"one within another", {{2, 10}, {4, 5}}, true,
         {"VIP", "VIP", "VIP", "VIP", "VIP", "VIP", "VIP", "VIP", "VIP", ""}},
        {"one reaching past the other", {{2, 5}, {4, 8}}, true,
         {"VIP", "VIP", "VIP", "VIP", "VIP", "VIP", "VIP", "", "", ""}},
        {"the same first row twice, the later shorter", {{2, 10}, {2, 5}}, true,
         {"VIP", "VIP", "VIP", "VIP", "VIP", "VIP", "VIP", "VIP", "VIP", ""}},
        {"the outer without a value", {{2, 10}, {4, 5}}, false, {"", "", "旧", "旧", "", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList column;
        RowFeed feed(2, [&](const SheetRow& row) {
            column << RowTexts(row)[0];
            return true;
        });
        for (const Range& r : c.ranges)
            ASSERT_TRUE(feed.merge(r.first, r.last, 0));
        for (qint64 n = 2; n <= 11; ++n) {
            if ((n == 2 && c.outerHolds) || n == 4)
                feed.cell(0, n == 2 ? QStringLiteral("VIP") : QStringLiteral("旧"));
            feed.cell(1, QStringLiteral("名%1").arg(n));
            ASSERT_EQ(feed.row(n), SheetRead::Ok);
        }
        EXPECT_EQ(column, c.column);
    }
}
