// Day texts of the perpetual calendar.
#include "calendar/wnl_texts.h"

#include "support/qt_printers.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

namespace {

// The blank inside each date is dropped, and the lunar year gains its animal.
TEST(WnlTexts, TodayLine)
{
    EXPECT_EQ(WnlTodayText(QDate(2014, 3, 5)), u("今天:公历2014年03月05日(星期三) 农历2014年(马)02月05日"));
}

// Without a term the blank after the date remains. The last line break is cut off, those between
// the parts stay.
TEST(WnlTexts, TipHasALineBreakExactlyWithAFestivalOrAnEvent)
{
    const QString sx = u("农历2024年(龙) 03月25日");
    EXPECT_EQ(WnlTipText(sx, QString(), QString(), QString()), u("农历2024年(龙)03月25日 "));
    EXPECT_EQ(WnlTipText(sx, u("立夏"), u("劳动节\r\n"), u("钱七生日[客户,,,34岁]\r\n")),
              u("农历2024年(龙)03月25日 立夏\r\n劳动节\r\n钱七生日[客户,,,34岁]"));
}

}  // namespace
