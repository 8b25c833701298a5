// The line and title of a note occurrence.
#include "core/js_line.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

namespace {

// The recipients are added only when strOpt is 是, with the tab between names turned into a comma.
// Trailing blanks are dropped, the blank inside strProcDate too, and without that date the line
// starts at the "|".
TEST(JsLine, NamesTheRecipientsOnlyForAnSmsNote)
{
    JsTxOccRec plain;
    plain.Id = 12;
    plain.OccDate = QDate(2024, 5, 3);
    plain.strTime = u("08:00 ");
    plain.strTitle = u("开会 ");
    plain.strOpt = u("否");
    plain.strCaption = u("张三\t李四");
    EXPECT_EQ(WnlJsTitle(plain), u("[08:00]开会"));
    EXPECT_EQ(WnlJsLine(plain), u("|12[08:00]开会"));

    JsTxOccRec sms = plain;
    sms.strOpt = u("是");
    sms.strProcDate = u("公历2024年 05月04日");
    EXPECT_EQ(WnlJsTitle(sms), u("[08:00]开会(张三,李四)"));
    EXPECT_EQ(WnlJsLine(sms), u("公历2024年05月04日|12[08:00]开会(张三,李四)"));
}

}  // namespace
