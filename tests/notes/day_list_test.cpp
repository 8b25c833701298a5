/*
 * Checks the list of one day's notes and its processed marks: packed rows of the form
 * date|id[time]title are split, kept in the shared js() state and turned into display rows.
 * JsLoadRows fills that state, so it has to run before DispJsRows and JsProcStore, and gJsProcIdx
 * picks the row that JsProcStore marks. The database test then follows one mark through the table,
 * the memory and the reminder text, which have to stay in step.
 */
#include "notes_db.h"

#include "core/lunar.h"
#include "fakes/fake_services.h"
#include "notes/js_day_list.h"
#include "notes/js_state.h"
#include "notes/js_today.h"

namespace {

TEST(DayListItem, SplitsIntoProcessedDateIdAndRow)
{
    QString proc = QStringLiteral("x"), row;
    int32_t id = -1;
    myJsItemProc(QStringLiteral("公历2024年01月05日|12[08:00]开会(张三,李四)"), proc, id, row);
    EXPECT_EQ(proc, QStringLiteral("2024年01月05日"));
    EXPECT_EQ(id, 12);
    EXPECT_EQ(row, QStringLiteral("[08:00]开会(张三,李四)"));
    // The outputs are reused on purpose: with nothing before the bar, the date left in proc by the
    // first call has to be cleared.
    myJsItemProc(QStringLiteral("|7[23:59]t"), proc, id, row);
    EXPECT_EQ(proc, QString());
    EXPECT_EQ(id, 7);
    EXPECT_EQ(row, QStringLiteral("[23:59]t"));
}

TEST(DayListItem, HeaderOfTodayAndTheDayItShows)
{
    const QString h = DayTitle(QDate(2024, 1, 5));
    EXPECT_TRUE(h.startsWith(QStringLiteral("公历2024年01月05日(星期五) 农历2023年(兔)"))) << h.toStdString();
    // The solar part and its blank take 19 characters (2+5+3+3+5+1), and the lunar part after them
    // must hold no further blank.
    EXPECT_FALSE(h.mid(19).contains(QLatin1Char(' ')));
    EXPECT_EQ(JsHeaderDay(h), QDate(2024, 1, 5));
}

TEST(DayListRows, MarkedWhenProcessedOnOrAfterTheDayShown)
{
    // Month 13 makes the third date invalid, and such a row is shown unmarked, just like the row
    // without a date.
    JsLoadRows({QStringLiteral("公历2024年01月05日|1[08:00]a"), QStringLiteral("|2[09:00]b"),
                QStringLiteral("公历2024年13月05日|3[10:00]c")});
    EXPECT_EQ(DispJsRows(QDate(2024, 1, 5)),
              (QStringList{QStringLiteral("1 √[08:00]a"), QStringLiteral("2 　[09:00]b"), QStringLiteral("3 　[10:00]c")}));
    EXPECT_EQ(DispJsRows(QDate(2024, 1, 4))[0], QStringLiteral("1 √[08:00]a"));
    EXPECT_EQ(DispJsRows(QDate(2024, 1, 6))[0], QStringLiteral("1 　[08:00]a"));
    JsLoadRows({});
    EXPECT_TRUE(DispJsRows(QDate(2024, 1, 5)).isEmpty());
}

TEST(ProcessedMark, ModesFieldTextAndAllowedDates)
{
    const QDate today(2024, 5, 3);
    EXPECT_EQ(JsProcModeOf(today, today), JsProcMode::Today);
    EXPECT_EQ(JsProcModeOf(today.addDays(-1), today), JsProcMode::Past);
    EXPECT_EQ(JsProcModeOf(today.addDays(1), today), JsProcMode::Later);
    EXPECT_EQ(JsProcFieldText(QStringLiteral("2024年05月01日")), QStringLiteral("公历2024年 05月01日"));
    EXPECT_EQ(JsProcFieldText(QString()), QString());
    EXPECT_TRUE(JsProcDateAllowed(QDate(2024, 5, 1), QDate(2024, 5, 1), today));
    EXPECT_TRUE(JsProcDateAllowed(today, QDate(2024, 5, 1), today));
    EXPECT_FALSE(JsProcDateAllowed(QDate(2024, 4, 30), QDate(2024, 5, 1), today));
    EXPECT_FALSE(JsProcDateAllowed(today.addDays(1), QDate(2024, 5, 1), today));
}

class ProcessedStore : public NotesDb {};

TEST_F(ProcessedStore, MarkingTodayStopsTheReminderAndClearingBringsItBack)
{
    g().gSetup.strFdTxTime = QStringLiteral("当天");
    const int32_t id = addNote(QStringLiteral("开会"), "按天", "2024-05-01", "2024-05-31", 1, 0, "08:00");
    fakes().clock.set(QDateTime(D("2024-05-03"), QTime(9, 0)));
    GetJsTxToday();
    ProcJsNotify();
    EXPECT_EQ(g().gJsNotify, QStringLiteral("[08:00]开会"));
    // Today's rows are joined by single blanks, so a blank inside a title would break this split.
    JsLoadRows(js().gJsToday.split(QLatin1Char(' ')));
    js().gJsProcIdx = 0;
    ASSERT_TRUE(JsProcStore(QStringLiteral("公历2024年 05月03日")));
    EXPECT_EQ(js().gJsProcDate[0], QStringLiteral("2024年05月03日"));
    EXPECT_EQ(value(QStringLiteral("SELECT strProcDate FROM JsTx WHERE ID=?"), {id}).toString(),
              QStringLiteral("公历2024年 05月03日"));
    EXPECT_EQ(g().gJsNotify, QString());
    EXPECT_EQ(DispJsRows(D("2024-05-03"))[0], QStringLiteral("1 √[08:00]开会"));
    EXPECT_EQ(DispJsRows(D("2024-05-04"))[0], QStringLiteral("1 　[08:00]开会"));

    ASSERT_TRUE(JsProcStore(QString()));
    EXPECT_EQ(js().gJsProcDate[0], QString());
    EXPECT_EQ(g().gJsNotify, QStringLiteral("[08:00]开会"));

    // With the table gone the update fails, and the date in memory must keep its previous, empty
    // value.
    g().gCnLocal.exec(QStringLiteral("DROP TABLE JsTx"));
    EXPECT_FALSE(JsProcStore(QStringLiteral("公历2024年 05月03日")));
    EXPECT_EQ(js().gJsProcDate[0], QString());
}

}  // namespace

namespace {

// At 15 twips a pixel the taskbar takes 600. A calendar in the bottom right corner starts at
// 19200-9000=10200 and 12000-600-7000=4400; centring the list adds (9000-5400)/2=1800 and
// (7000-3000)/2=2000, which gives 12000 and 6400.
TEST(DayListPlace, CentredOverTheCalendarAboveTheTaskbar)
{
    // Screen 1280 x 800 px, a taskbar of 40 px, the list 5400 x 3000 twips
    // over a calendar of 9000 x 7000 twips.
    EXPECT_EQ(JsCalendarListPos(QSize(19200, 12000), 40, QSize(5400, 3000), 9000, 7000), QPoint(12000, 6400));
}

}  // namespace
