// The calendar's month: the pickers' grid with the calendar's own texts.
#include "calendar/wnl_month.h"
#include "calendar/wnl_texts.h"
#include "core/lunar.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const QDate kToday(2024, 5, 3);

// May 2024 begins on a Wednesday: day d is in cell d + 2.
constexpr size_t cellOf(int day) { return size_t(day + 2); }

TEST(WnlMonth, EmptyCacheListsOnlyTheFestivals)
{
    const std::vector<BirthRec> none;
    const WnlMonth m = MyDisplayWnl(2024, 5, kToday, &none, false, true);
    EXPECT_EQ(m.list[cellOf(1)], u("劳动节\r\n"));
    EXPECT_TRUE(m.tip[cellOf(1)].endsWith(u("\r\n劳动节")));
    EXPECT_TRUE(m.list[cellOf(2)].isEmpty());
    EXPECT_FALSE(m.tip[cellOf(2)].contains(u("\r\n")));
    EXPECT_EQ(m.day[cellOf(3)], DayTitle(kToday));
    EXPECT_EQ(m.grid.cells[cellOf(3)].upperInk, GridInk::skin(8));  // today
    EXPECT_EQ(m.grid.cells[cellOf(4)].upperInk, GridInk::fixed("330000"));
}

TEST(WnlMonth, CellsOutsideTheMonthStayEmpty)
{
    const WnlMonth m = MyDisplayWnl(2024, 5, kToday, nullptr, false, true);
    for (size_t i : {size_t(0), size_t(2), size_t(34), size_t(41)}) {
        EXPECT_TRUE(m.grid.cells[i].upper.isEmpty()) << i;
        EXPECT_TRUE(m.grid.cells[i].lower.isEmpty()) << i;
        EXPECT_TRUE(m.tip[i].isEmpty()) << i;
        EXPECT_TRUE(m.day[i].isEmpty()) << i;
    }
    EXPECT_TRUE(m.list[cellOf(1)].isEmpty());  // notes mode: no day list
}

TEST(WnlMonth, EventTakesTheLowerLineInTheFestivalColour)
{
    BirthRec r;
    r.Id = 3;
    r.About = u("钱七");
    r.strSr = u("公历1990年 05月04日");  // a day without festival or term
    const std::vector<BirthRec> cache{r};
    const WnlMonth m = MyDisplayWnl(2024, 5, kToday, &cache, true, true);
    EXPECT_EQ(m.grid.cells[cellOf(4)].lower, u("钱七生日"));
    EXPECT_EQ(m.grid.cells[cellOf(4)].lowerInk, GridInk::skin(7));
    EXPECT_TRUE(m.tip[cellOf(4)].endsWith(u("\r\n钱七生日[,,,34岁]")));
}

}  // namespace
