// The calendar's month: the pickers' grid with the calendar's own texts.
#include "calendar/wnl_month.h"
#include "calendar/wnl_texts.h"
#include "core/lunar.h"

#include "support/qt_printers.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

namespace {

const QDate kMonthToday(2024, 5, 3);

// May 2024 begins on a Wednesday: day d is in cell d + 2.
constexpr size_t gridCellOf(int day) { return size_t(day + 2); }

// With no contacts loaded, a day's list holds its festival and nothing else. A day without one
// gets an empty list and a tip of a single line.
TEST(WnlMonth, EmptyCacheListsOnlyTheFestivals)
{
    const std::vector<BirthRec> none;
    const WnlMonth m = MyDisplayWnl(2024, 5, kMonthToday, &none, false, true);
    // The list text keeps the closing line break; the tip on the next line has it removed.
    EXPECT_EQ(m.list[gridCellOf(1)], u("劳动节\r\n"));
    EXPECT_TRUE(m.tip[gridCellOf(1)].endsWith(u("\r\n劳动节")));
    EXPECT_TRUE(m.list[gridCellOf(2)].isEmpty());
    EXPECT_FALSE(m.tip[gridCellOf(2)].contains(u("\r\n")));
    EXPECT_EQ(m.day[gridCellOf(3)], DayTitle(kMonthToday));
    EXPECT_EQ(m.grid.cells[gridCellOf(3)].upperInk, GridInk::skin(8));  // today
    EXPECT_EQ(m.grid.cells[gridCellOf(4)].upperInk, GridInk::fixed("330000"));
}

// The 31 days fill cells 3 to 33 of the 42. The indexes below take the first and last cell and the
// two that border the month.
TEST(WnlMonth, CellsOutsideTheMonthStayEmpty)
{
    // A null cache selects notes mode, which is different from an empty vector: even Labour Day is
    // then missing from the day list.
    const WnlMonth m = MyDisplayWnl(2024, 5, kMonthToday, nullptr, false, true);
    for (size_t i : {size_t(0), size_t(2), size_t(34), size_t(41)}) {
        EXPECT_TRUE(m.grid.cells[i].upper.isEmpty()) << i;
        EXPECT_TRUE(m.grid.cells[i].lower.isEmpty()) << i;
        EXPECT_TRUE(m.tip[i].isEmpty()) << i;
        EXPECT_TRUE(m.day[i].isEmpty()) << i;
    }
    EXPECT_TRUE(m.list[gridCellOf(1)].isEmpty());  // notes mode: no day list
}

TEST(WnlMonth, EventTakesTheLowerLineInTheFestivalColour)
{
    BirthRec r;
    r.Id = 3;
    r.About = u("钱七");
    r.strSr = u("公历1990年 05月04日");  // a day without festival or term
    const std::vector<BirthRec> cache{r};
    const WnlMonth m = MyDisplayWnl(2024, 5, kMonthToday, &cache, true, true);
    EXPECT_EQ(m.grid.cells[gridCellOf(4)].lower, u("钱七生日"));
    EXPECT_EQ(m.grid.cells[gridCellOf(4)].lowerInk, GridInk::skin(7));
    // Type, Class and Tel are unset, but their commas remain, so the age keeps its place in the
    // brackets.
    EXPECT_TRUE(m.tip[gridCellOf(4)].endsWith(u("\r\n钱七生日[,,,34岁]")));
}

}  // namespace
