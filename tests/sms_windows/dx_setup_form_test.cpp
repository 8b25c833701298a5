// The settings window's checks, copies and small rules, without widgets.
#include "sms_windows/dx_setup_form.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Index 0 is empty because the kinds are numbered from 1. Template slot 2 therefore takes caption
// 3, 代理商, and wedding slot 12 takes caption 5, 家人, as the wedding slots start at 8.
std::array<QString, 9> Captions()
{
    return {QString(), QStringLiteral("客户"), QStringLiteral("同事"), QStringLiteral("代理商"), QStringLiteral("供应商"),
            QStringLiteral("家人"), QStringLiteral("同学"), QStringLiteral("朋友"), QStringLiteral("其他")};
}

// A form that passes with a default record, so a case below fails for what its arrange step
// changed and for nothing else.
DxSetupForm ValidForm()
{
    DxSetupForm f;
    f.txtSjDayLim = QStringLiteral("100");
    f.cboDxSendTime = QStringLiteral("09:00");
    return f;
}

TEST(DxSetupChecks, EachCheckInOrderWithItsMessageAndBox)
{
    // The focus names the box to return to, and index is the template slot to show, or -1 when the
    // message does not concern a template.
    struct Case {
        const char* name;
        std::function<void(DxSetupForm&, DxSetupRec&)> arrange;
        QString message;  // empty: passes
        QString focus;
        int index;
    };
    // The checks stop at the first failure, so cases with two faults fix the order: signature
    // before call-forward, lower template slot before higher, templates before the daily limit. A
    // signature is demanded when DxUserFlag is "1" and DxUserCom is empty; with COM3 set it is
    // not. Call-forward numbers are trimmed and need eleven digits starting with 0 or 1, while an
    // empty one passes.
    const Case cases[] = {
        {"gateway without signature", [](DxSetupForm& f, DxSetupRec& d) { d.DxUserFlag = QStringLiteral("1"); f.txtDxTail = QStringLiteral("  "); },
         QStringLiteral("网络短信时,短信尾部签名必须要有!"), QStringLiteral("txtDxTail"), -1},
        {"modems without signature", [](DxSetupForm&, DxSetupRec& d) { d.DxUserFlag = QStringLiteral("1"); d.DxUserCom = QStringLiteral("COM3"); },
         QString(), QString(), -1},
        {"no channel without signature", [](DxSetupForm&, DxSetupRec&) {}, QString(), QString(), -1},
        {"signature before call-forward", [](DxSetupForm& f, DxSetupRec& d) { d.DxUserFlag = QStringLiteral("1"); f.txtHjzy = QStringLiteral("2"); },
         QStringLiteral("网络短信时,短信尾部签名必须要有!"), QStringLiteral("txtDxTail"), -1},
        {"call-forward starting with 2", [](DxSetupForm& f, DxSetupRec&) { f.txtHjzy = QStringLiteral("21234567890"); },
         QStringLiteral("呼叫转移号码不合适！"), QStringLiteral("txtHjzy"), -1},
        {"call-forward with letters", [](DxSetupForm& f, DxSetupRec&) { f.txtHjzy = QStringLiteral("1380013800a"); },
         QStringLiteral("呼叫转移号码不合适！"), QStringLiteral("txtHjzy"), -1},
        {"call-forward with a blank inside", [](DxSetupForm& f, DxSetupRec&) { f.txtHjzy = QStringLiteral("138 0013800"); },
         QStringLiteral("呼叫转移号码不合适！"), QStringLiteral("txtHjzy"), -1},
        {"call-forward of ten digits", [](DxSetupForm& f, DxSetupRec&) { f.txtHjzy = QStringLiteral("1380013800"); },
         QStringLiteral("呼叫转移号码不合适！"), QStringLiteral("txtHjzy"), -1},
        {"call-forward 0 + ten digits", [](DxSetupForm& f, DxSetupRec&) { f.txtHjzy = QStringLiteral(" 01234567890 "); },
         QString(), QString(), -1},
        {"birthday tab 3 blank", [](DxSetupForm& f, DxSetupRec&) { f.flags[2] = true; f.content[2] = QStringLiteral("   "); },
         QStringLiteral("代理商生日祝福短信内容不能为空!"), QStringLiteral("txtDxTxContent"), 2},
        {"wedding slot 12", [](DxSetupForm& f, DxSetupRec&) { f.flags[12] = true; },
         QStringLiteral("家人婚日祝福短信内容不能为空!"), QStringLiteral("txtDxTxContent"), 12},
        {"slot 16", [](DxSetupForm& f, DxSetupRec&) { f.flags[16] = true; }, QStringLiteral("满月祝福短信内容不能为空!"), QStringLiteral("txtDxTxContent"), 16},
        {"slot 18", [](DxSetupForm& f, DxSetupRec&) { f.flags[18] = true; }, QStringLiteral("半岁祝福短信内容不能为空!"), QStringLiteral("txtDxTxContent"), 18},
        {"slot 20", [](DxSetupForm& f, DxSetupRec&) { f.flags[20] = true; }, QStringLiteral("附加提醒祝福短信内容不能为空!"), QStringLiteral("txtDxTxContent"), 20},
        {"slot 25", [](DxSetupForm& f, DxSetupRec&) { f.flags[25] = true; }, QStringLiteral("减值金额短信内容不能为空!"), QStringLiteral("txtDxTxContent"), 25},
        {"slots 19 and 21 need no text", [](DxSetupForm& f, DxSetupRec&) { f.flags[19] = f.flags[21] = true; }, QString(), QString(), -1},
        {"only a line break", [](DxSetupForm& f, DxSetupRec&) { f.flags[0] = true; f.content[0] = QStringLiteral("\r\n"); },
         QStringLiteral("客户生日祝福短信内容不能为空!"), QStringLiteral("txtDxTxContent"), 0},
        {"lower slot first", [](DxSetupForm& f, DxSetupRec&) { f.flags[23] = f.flags[5] = true; },
         QStringLiteral("同学生日祝福短信内容不能为空!"), QStringLiteral("txtDxTxContent"), 5},
        {"templates before the limit", [](DxSetupForm& f, DxSetupRec&) { f.flags[22] = true; f.txtSjDayLim = QStringLiteral("0"); },
         QStringLiteral("增加积分短信内容不能为空!"), QStringLiteral("txtDxTxContent"), 22},
        {"limit 0", [](DxSetupForm& f, DxSetupRec&) { f.txtSjDayLim = QStringLiteral("0"); },
         QStringLiteral("每天短信限量设置不合适,推荐范围[1-29999]"), QStringLiteral("txtSjDayLim"), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form and record per case, so changes made by one arrange step do not reach the
        // next.
        DxSetupForm f = ValidForm();
        DxSetupRec d;
        c.arrange(f, d);
        const auto r = CheckDxSetupForm(f, d, Captions());
        if (c.message.isEmpty()) {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        // Stops the test here, since reading the message from an empty result would be undefined.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->message, c.message);
        EXPECT_EQ(r->control, c.focus);
        EXPECT_EQ(r->index, c.index);
    }
}

TEST(DxSetupChecks, DailyLimitNeverStoresZero)
{
    // The accepted range is 1 to 29999. A leading zero is tolerated in the short "010", which
    // gives 10, but not in the five-character "09999"; six characters are refused outright.
    struct Case {
        const char* text;
        bool ok;
        int value;
    } const cases[] = {
        {"0", false, 0},     {"00", false, 0},   {"000", false, 0},   {"0000", false, 0}, {"1", true, 1},
        {"9", true, 9},      {"010", true, 10},  {"9999", true, 9999}, {"29999", true, 29999}, {"10000", true, 10000},
        {"30000", false, 0}, {"09999", false, 0}, {" 60 ", true, 60},  {"", false, 0},     {"1a", false, 0},
        {"123456", false, 0}, {"-5", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at a value no case expects, so an accepted text must really have written its
        // number.
        int v = -1;
        EXPECT_EQ(DayLimitValue(QLatin1String(c.text), v), c.ok);
        // The output is compared only after acceptance; the 0 beside refused texts is a filler and
        // promises nothing about what a refusal leaves behind.
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

TEST(DxSetupChecks, HolidaySpanStoredForEitherBox)
{
    const QString a = QStringLiteral("公历2024年 05月01日"), b = QStringLiteral("公历2024年 05月14日");
    EXPECT_EQ(HolidaySpan(a, b), a + QLatin1Char('-') + b);
    // A single filled box serves as both ends, giving a one-day holiday, so a stored span has two
    // dates or is empty.
    EXPECT_EQ(HolidaySpan(a, QString()), a + QLatin1Char('-') + a);
    EXPECT_EQ(HolidaySpan(QString(), b), b + QLatin1Char('-') + b);
    EXPECT_EQ(HolidaySpan(QString(), QString()), QString());
}

TEST(DxSetupChecks, HolidayPickerRule)
{
    const QString d1 = QStringLiteral("公历2024年 05月01日"), d14 = QStringLiteral("公历2024年 05月14日"),
                  d15 = QStringLiteral("公历2024年 05月15日"), d20 = QStringLiteral("公历2024年 05月20日");
    // The length counts both end days: 1 to 14 May is 14 days and allowed, 1 to 15 May is 15 and
    // refused with both boxes unchanged. Picking a date beyond the other end is not an error; it
    // drags that end along, so a start of 20 May turns an end of 14 May into 20 May.
    struct Case {
        const char* name;
        bool startBox;
        QString chosen, start, end;
        bool taken;
        QString startAfter, endAfter;
    } const cases[] = {
        {"14 days by the end", false, d14, d1, QString(), true, d1, d14},
        {"14 days", false, d14, d1, d1, true, d1, d14},
        {"15 days refused", false, d15, d1, d1, false, d1, d1},
        {"15 days by the start", true, d1, d14, d15, false, d14, d15},
        {"start after the end moves the end", true, d20, d1, d14, true, d20, d20},
        {"end before the start moves the start", false, d1, d14, d14, true, d1, d1},
        {"start alone", true, d1, QString(), QString(), true, d1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The strings are changed in place, so copies keep the table's starting values intact.
        QString s = c.start, e = c.end, msg;
        EXPECT_EQ(TakeHolidayDate(c.startBox, c.chosen, s, e, msg), c.taken);
        EXPECT_EQ(s, c.startAfter);
        EXPECT_EQ(e, c.endAfter);
        EXPECT_EQ(msg, c.taken ? QString() : QStringLiteral("假期最多只能持续14天"));
    }
}

TEST(DxSetupForm, CopyStoresTrimmedTextsWithoutLineBreaksAndTheSpecialSlots)
{
    DxSetupForm f = ValidForm();
    f.flags[3] = true;
    f.content[3] = QStringLiteral(" 生日\r\n快乐{姓名} ");
    f.days[3] = 5;
    // Slot 21 keeps its own day count, while its content field carries the call-forward number set
    // below.
    f.days[21] = 14;
    // This box has no field of its own in the record: it is stored as 1 in the day count of slot
    // 19.
    f.chkDxTq = true;
    f.txtHjzy = QStringLiteral(" 13800138000 ");
    // The start box stays empty, so slot 19 must receive this date twice, joined by a hyphen.
    f.txtEnd = QStringLiteral("公历2024年 05月03日");
    f.flags[24] = true;
    f.content[24] = QStringLiteral("充值");
    f.txtSjDayLim = QStringLiteral(" 60 ");
    f.cboDxBf = 3;
    f.cboSjStackKeep = 15;
    f.cboDxTxRetryNums = 4;
    f.txtDxTail = QStringLiteral(" 云雀 ");
    DxSetupRec d;
    CopyFormToDxSetup(f, d);
    EXPECT_EQ(d.DxTxFlags[3].str(), QStringLiteral("1"));
    // An unticked slot is stored as "0" and not left blank.
    EXPECT_EQ(d.DxTxFlags[4].str(), QStringLiteral("0"));
    // Outer blanks and the line break go, but the placeholder stays, because it is filled in per
    // recipient later.
    EXPECT_EQ(d.DxTxContent[3].str(), QStringLiteral("生日快乐{姓名}"));
    EXPECT_EQ(d.DxTxTqDays[3], 5);
    EXPECT_EQ(d.DxTxTqDays[19], 1);
    EXPECT_EQ(d.DxTxTqDays[21], 14);
    EXPECT_EQ(d.DxTxContent[21].str(), QStringLiteral("13800138000"));
    EXPECT_EQ(d.DxTxContent[19].str(), QStringLiteral("公历2024年 05月03日-公历2024年 05月03日"));
    EXPECT_EQ(d.DxTxFlags[24].str(), QStringLiteral("1"));
    EXPECT_EQ(d.DxTxContent[24].str(), QStringLiteral("充值"));
    EXPECT_EQ(d.intSjDayLim, 60);
    EXPECT_EQ(d.intSjHourLim, 3);
    EXPECT_EQ(d.intSjStackKeep, 15);
    EXPECT_EQ(d.DxTxRetryNums, 4);
    EXPECT_EQ(d.DxTail.str(), QStringLiteral("云雀"));
}

TEST(DxSetupForm, ShowingCorrectsAMakeUpValueAboveSevenAndSplitsTheHoliday)
{
    DxSetupRec d;
    // Above the limit of 7, so showing it must reset the value to 0 in the record as well as in
    // the form.
    d.intSjHourLim = 9;
    d.DxTxContent[19] = QStringLiteral("公历2024年 05月01日-公历2024年 05月03日");
    DxSetupForm shown;
    DxSetupForm f = FormFromDxSetup(d, shown);
    EXPECT_EQ(d.intSjHourLim, 0);
    EXPECT_EQ(f.cboDxBf, 0);
    EXPECT_EQ(f.txtStart, QStringLiteral("公历2024年 05月01日"));
    EXPECT_EQ(f.txtEnd, QStringLiteral("公历2024年 05月03日"));
    // Not a complete span, so both boxes must be blank. The form passed in still holds the two
    // dates from before, which shows that they are not carried over.
    d.DxTxContent[19] = QStringLiteral("公历2024年");
    f = FormFromDxSetup(d, f);
    EXPECT_TRUE(f.txtStart.isEmpty() && f.txtEnd.isEmpty());
}

TEST(DxSetupForm, CardRowsAndPlaceholders)
{
    // The three lists are matched by position, and the last one selects the wording: 0 gives 短信猫卡,
    // 1 gives 手机 and 2 gives 手机1.
    EXPECT_EQ(CardListRows(QStringLiteral("WAVECOM NOKIA SE"), QStringLiteral("COM1 COM3 COM4"), QStringLiteral("0 1 2")),
              (QStringList{QStringLiteral("卡1 WAVECOM COM1 短信猫卡"), QStringLiteral("卡2 NOKIA COM3 手机"),
                           QStringLiteral("卡3 SE COM4 手机1")}));
    EXPECT_TRUE(CardListRows(QString(), QString(), QString()).isEmpty());
    // A device whose model answer was blank keeps its row and place, first or last.
    EXPECT_EQ(CardListRows(QStringLiteral(" NOKIA"), QStringLiteral("COM1 COM3"), QStringLiteral("0 1")),
              (QStringList{QStringLiteral("卡1  COM1 短信猫卡"), QStringLiteral("卡2 NOKIA COM3 手机")}));
    EXPECT_EQ(CardListRows(QStringLiteral("WAVECOM "), QStringLiteral("COM1 COM3"), QStringLiteral("0 0")),
              (QStringList{QStringLiteral("卡1 WAVECOM COM1 短信猫卡"), QStringLiteral("卡2  COM3 短信猫卡")}));

    QString t = QStringLiteral("祝{昵称}快乐");
    int caret = 2;
    EXPECT_FALSE(InsertPlaceholder(t, caret, 0, QStringLiteral("{姓名}")));  // inside braces
    // Directly before the opening brace counts as outside, so the insert is allowed and the caret
    // moves from 1 to 5, past the four new characters.
    caret = 1;
    EXPECT_TRUE(InsertPlaceholder(t, caret, 0, QStringLiteral("{姓名}")));
    EXPECT_EQ(t, QStringLiteral("祝{姓名}{昵称}快乐"));
    EXPECT_EQ(caret, 5);
    EXPECT_FALSE(InsertPlaceholder(t, caret, 0, QStringLiteral("{姓名}")));  // once only
    // Position 9 lies behind both placeholders, right before 快乐; the selection length of 2 covers
    // that word, which the new placeholder replaces.
    caret = 9;
    EXPECT_TRUE(InsertPlaceholder(t, caret, 2, QStringLiteral("{岁}")));  // replaces the selection
    EXPECT_EQ(t, QStringLiteral("祝{姓名}{昵称}{岁}"));
}

TEST(DxSetupForm, ChannelStatesByRole)
{
    // The second argument is the role: true may operate the channel, false may not. With no
    // channel the account fields and registration are open, and signing off is closed.
    const ChannelControls none = ChannelControlsFor(Channel::None, true);
    EXPECT_TRUE(none.gateway && none.optDxZh && none.txtUser && none.cmdZhuCe);
    EXPECT_FALSE(none.cmdZhuXiao || none.cmdSjAutoSense || none.cmdSjZhuXiao);
    const ChannelControls gw = ChannelControlsFor(Channel::Gateway, true);
    EXPECT_TRUE(gw.cmdZhuXiao && gw.cmdBalance && gw.cmdPrice);
    // Once the gateway is registered its account can no longer be edited; it has to be signed off
    // first.
    EXPECT_FALSE(gw.optDxZh || gw.txtUser || gw.cmdZhuCe);
    const ChannelControls mo = ChannelControlsFor(Channel::Modems, true);
    EXPECT_FALSE(mo.gateway);
    EXPECT_TRUE(mo.cmdSjZhuXiao);
    // Without the role these controls stay off in all three channel states.
    for (Channel c : {Channel::None, Channel::Gateway, Channel::Modems}) {
        const ChannelControls s = ChannelControlsFor(c, false);
        EXPECT_FALSE(s.optDxZh || s.txtUser || s.txtPwd || s.cmdZhuCe || s.cmdZhuXiao || s.cmdBalance || s.cmdPrice ||
                     s.cmdSjAutoSense || s.cmdSjZhuXiao);
    }
    // Before a channel exists the chosen option decides: the modem option opens sensing, the
    // gateway option opens registration, and sensing also needs the role.
    EXPECT_TRUE(OptionControls(false, true).cmdSjAutoSense);
    EXPECT_FALSE(OptionControls(false, false).cmdSjAutoSense);
    EXPECT_TRUE(OptionControls(true, true).cmdZhuCe);
}

}  // namespace
