/*
 * Checks the reminder texts made from the contact cache, the festival switches and the day. The
 * fixture sets the fake clock to 3 May 2024 with festivals off; tests put records into the cache
 * with add(), fill in their dates and then ask tx() or build() for the text. Both helpers renew
 * the records' Flags first, because the dates are written after add() has returned. GetTxText
 * takes its day from the clock while BuildTxTexts is handed one, so tests that move the day and
 * call build() set both alike.
 */
#include "main_window/tx_texts.h"

#include "core/lunar.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

QString gl(const QDate& d)
{
    return QStringLiteral("公历") + d.toString(QStringLiteral("yyyy")) + QStringLiteral("年 ") +
           d.toString(QStringLiteral("MM")) + QStringLiteral("月") + d.toString(QStringLiteral("dd")) +
           QStringLiteral("日");
}

class TxTextsTest : public testing::Test {
protected:
    void SetUp() override
    {
        InitNlInfo();
        SetupRec& st = g().gSetup;
        st.intManyue = 1;
        st.intNums = 0;
        // Festivals off unless a test switches them on.
        for (uint8_t SetupRec::*f : {&SetupRec::intCj, &SetupRec::intYx, &SetupRec::intQm, &SetupRec::intDw,
                                     &SetupRec::intZq, &SetupRec::intCy, &SetupRec::intJs, &SetupRec::intMq,
                                     &SetupRec::intFq, &SetupRec::intFl, &SetupRec::intEt, &SetupRec::intLd,
                                     &SetupRec::intGq, &SetupRec::intQx, &SetupRec::intQr, &SetupRec::intSd})
            st.*f = 0;
        setToday(QDate(2024, 5, 3));
    }
    void setToday(const QDate& d) { fakes().clock.set(QDateTime(d, QTime(10, 0))); }
    // The cache marks which kinds of date a record has; so do the records here.
    static void markKinds()
    {
        for (BirthRec& r : g().gBirth) {
            auto on = [](const QString& t) { return t.trimmed().isEmpty() ? QLatin1Char('0') : QLatin1Char('1'); };
            bool extra = false;
            for (const auto& d : r.strSrFj)
                extra = extra || !d.trimmed().isEmpty();
            // Six marks: birthday twice, wedding, extra dates, a fixed 1, return visit. A record
            // with nothing but a birthday gets 110010, and one extra date is enough for the fourth
            // mark.
            r.Flags = QString(on(r.strSr)) + on(r.strSr) + on(r.strHr) + QLatin1Char(extra ? '1' : '0') +
                      QLatin1Char('1') + on(r.strHfr);
        }
    }
    static QString tx(bool longForm)
    {
        markKinds();
        return GetTxText(longForm);
    }
    static TxTexts build(const QDate& day)
    {
        markKinds();
        return BuildTxTexts(day);
    }
    // The reference points into gBirth, and a further add() may move the records, so a test fills
    // in one record before it adds the next.
    BirthRec& add(int id, const QString& name, int lead = 3)
    {
        BirthRec r;
        r.Id = id;
        r.About = name;
        r.Type = QStringLiteral("客户");
        r.Class = QStringLiteral("经理");
        r.intNums = int16_t(lead);
        g().gBirth.push_back(r);
        g().gBirthHave = true;
        return g().gBirth.back();
    }
};

TEST_F(TxTextsTest, ThePartsExamples)
{
    const QDate today(2024, 5, 3);
    BirthRec& a = add(17, QStringLiteral("甲"));
    // 6 May is exactly the lead of 3 days away and so just inside the window; the age is 2024 -
    // 1994 = 30. The short form differs by the Id in front.
    a.strSr = gl(QDate(1994, 5, 6));
    EXPECT_EQ(tx(true), QStringLiteral("甲生日还有3天[客户,经理,,30岁]"));
    EXPECT_EQ(tx(false), QStringLiteral("17|甲生日还有3天[客户,经理,,30岁]"));

    g().gBirth.clear();
    add(17, QStringLiteral("甲")).strSr = gl(today.addMonths(-1));  // born a month ago: 满月 today
    EXPECT_EQ(tx(true), QStringLiteral("今天是甲满月[客户,经理,]"));
}

TEST_F(TxTextsTest, ItemsOfADayComeInKindOrderWhateverTheCacheOrder)
{
    BirthRec& w = add(1, QStringLiteral("乙"));
    w.strHr = gl(QDate(2000, 5, 3));  // wedding today
    BirthRec& b = add(2, QStringLiteral("丙"));
    b.strSr = gl(QDate(1980, 5, 3));  // birthday today
    b.strHr = gl(QDate(2001, 5, 4));  // wedding tomorrow
    BirthRec& c = add(3, QStringLiteral("丁"));
    c.strSr = gl(QDate(2024, 4, 3));  // 满月 today
    // Sorted by day first, then by kind: birthday, wedding, 满月. So 丙, second in the cache, leads
    // with a birthday and also closes the list with tomorrow's wedding, 2024 - 2001 = 23 years.
    const QStringList lines = tx(true).split(QChar(13));
    ASSERT_EQ(lines.size(), 4) << tx(true).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("今天是丙生日[客户,经理,,44岁]"));
    EXPECT_EQ(lines[1], QStringLiteral("今天是乙婚日[客户,经理,,24年]"));
    EXPECT_EQ(lines[2], QStringLiteral("今天是丁满月[客户,经理,]"));
    EXPECT_EQ(lines[3], QStringLiteral("丙婚日还有1天[客户,经理,,23年]"));
}

TEST_F(TxTextsTest, NewYearsDayIsSeenFromDecemberWithNextYearsAge)
{
    setToday(QDate(2023, 12, 31));
    // The age belongs to the year of the coming birthday, not to that of the clock: 2024 - 1990 =
    // 34.
    add(5, QStringLiteral("戊")).strSr = gl(QDate(1990, 1, 1));
    EXPECT_EQ(tx(true), QStringLiteral("戊生日还有1天[客户,经理,,34岁]"));
}

TEST_F(TxTextsTest, ExtraDatesFollowReturnVisitsOfTheSameDay)
{
    BirthRec& r = add(6, QStringLiteral("己"));
    r.AboutFj[0] = QStringLiteral("妈妈生日");
    // Set before the visit yet listed after it. This extra date counts in 年 rather than 岁: 2024 -
    // 1960 = 64.
    r.strSrFj[0] = gl(QDate(1960, 5, 3));
    r.strHfr = gl(QDate(2024, 5, 3));
    add(7, QStringLiteral("庚")).strHfr = gl(QDate(2024, 5, 4));  // tomorrow: not listed
    EXPECT_EQ(tx(true), QStringLiteral("今天是己访日[客户,经理,]\r今天是己妈妈生日[客户,经理,,64年]"));
}

TEST_F(TxTextsTest, LeadDaysBoundTheWindow)
{
    add(8, QStringLiteral("辛"), 0).strSr = gl(QDate(1990, 5, 4));
    EXPECT_EQ(tx(true), QString());
    setToday(QDate(2024, 5, 4));
    EXPECT_EQ(tx(true), QStringLiteral("今天是辛生日[客户,经理,,34岁]"));
}

TEST_F(TxTextsTest, ChildOccasionsNeedTheChildModuleAndTheirAgeRange)
{
    // The day of birth counts as the first, so the hundredth day is 99 days later.
    add(9, QStringLiteral("壬"), 3).strSr = gl(QDate(2024, 1, 26));  // 百天 = 2024-05-04
    EXPECT_EQ(tx(true), QStringLiteral("壬百天还有1天[客户,经理,]"));
    g().gSetup.intManyue = 0;
    EXPECT_EQ(tx(true), QString());
    g().gSetup.intManyue = 1;
    g().gBirth.clear();
    // 5 May, six months after the birth, lies well within the lead of 14 days; it is the age that
    // shuts the occasion out.
    add(10, QStringLiteral("癸"), 14).strSr = gl(QDate(2023, 11, 5));  // 180 days old: no 半岁 any more
    EXPECT_EQ(tx(true), QString());
}

TEST_F(TxTextsTest, LunarBirthdaysAreConverted)
{
    // Lunar 1990-03-28 falls on 2024-05-06 this year.
    add(11, QStringLiteral("子")).strSr = QStringLiteral("农历1990年 03月28日");
    EXPECT_EQ(tx(true), QStringLiteral("子生日还有3天[客户,经理,,34岁]"));
}

TEST_F(TxTextsTest, FestivalsOnlyAndTheCombinedTexts)
{
    setToday(QDate(2024, 5, 10));
    // Festivals go by this common lead, not by a contact's: on 10 May the 12th is 2 days off and
    // inside 3.
    g().gSetup.intNums = 3;
    g().gSetup.intMq = 1;  // 母亲节 2024-05-12
    g().gSetup.intLd = 1;  // 劳动节 already past
    const TxTexts t = build(QDate(2024, 5, 10));
    EXPECT_EQ(t.longText, QStringLiteral("母亲节还有2天"));
    EXPECT_EQ(t.shortText, QStringLiteral("母亲节还有2天"));
    EXPECT_EQ(t.trayTip(), QStringLiteral("母亲节还有2天"));
}

TEST_F(TxTextsTest, NothingComingLeavesTheDateLineForTheTip)
{
    const TxTexts t = build(QDate(2024, 5, 3));
    EXPECT_TRUE(t.longText.isEmpty());
    EXPECT_TRUE(t.ticker.isEmpty());
    // With nothing to announce, the tip falls back on the date line; otherwise it shows the
    // ticker.
    EXPECT_EQ(t.trayTip(), t.dateLine);
    EXPECT_EQ(t.dateLine, QStringLiteral("公历2024年05月03日(星期五) 农历2024年(龙)03月25日 "));
    EXPECT_EQ(TxDateLine(QDate(2024, 4, 4)), QStringLiteral("公历2024年04月04日(星期四) 农历2024年(龙)02月26日 "));
    EXPECT_EQ(TxDateLine(QDate(2024, 5, 5)), QStringLiteral("公历2024年05月05日(星期日) 农历2024年(龙)03月27日 立夏"));
}

TEST_F(TxTextsTest, BalloonAndTickerKeepThreeItems)
{
    // Days alternate: 人0 and 人2 fall on 4 May, 人1 and 人3 on 5 May. In order of day the third place
    // goes to 人1, and 人3 gives way to the closing hint.
    for (int i = 0; i < 4; ++i)
        add(20 + i, QStringLiteral("人%1").arg(i)).strSr = gl(QDate(1990, 5, 4 + i % 2));
    const TxTexts t = build(QDate(2024, 5, 3));
    EXPECT_EQ(t.balloon.split(QChar(13)).size(), 4);
    EXPECT_TRUE(t.balloon.endsWith(QStringLiteral("\r更多请见生日提醒窗口...")));
    EXPECT_EQ(t.ticker, QStringLiteral("人0生日还有1天[客户,经理,,34岁] 人2生日还有1天[客户,经理,,34岁] "
                                       "人1生日还有2天[客户,经理,,34岁] 更多请见生日提醒窗口..."));
    EXPECT_TRUE(t.shortText.startsWith(QStringLiteral("20|人0生日")));
    EXPECT_EQ(t.trayTip(), t.ticker);
}

TEST_F(TxTextsTest, ContactsThenFestivalsInBothForms)
{
    g().gSetup.intLd = 1;
    setToday(QDate(2024, 5, 1));
    add(30, QStringLiteral("丑"), 0).strSr = gl(QDate(1990, 5, 1));
    const TxTexts t = build(QDate(2024, 5, 1));
    EXPECT_EQ(t.longText, QStringLiteral("今天是丑生日[客户,经理,,34岁]\r今天是劳动节"));
    // Festivals carry no Id, and the short form parts items with a blank where the long form uses
    // a carriage return.
    EXPECT_EQ(t.shortText, QStringLiteral("30|今天是丑生日[客户,经理,,34岁] 今天是劳动节"));
}

}  // namespace
