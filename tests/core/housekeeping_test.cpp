// The master's purges of old SMS history and old note-SMS marks.
#include "core/housekeeping.h"
#include "core/database.h"

#include "fakes/fake_services.h"
#include "support/station_pair.h"

#include <gtest/gtest.h>

namespace {

// The rows fix the periods: 1 is a year, 2 six months, 3 three months and 4 one month. Where the
// target month is shorter, its last day is taken, so 31 August 2024 less six months is 29 February
// 2024. Any other value in the table gives an invalid date, meaning no cut-off.
TEST(DxHistCutOff, IsCalendarArithmetic)
{
    struct Case {
        int keep;
        QDate today, cut;
    };
    const Case cases[] = {
        {1, QDate(2014, 5, 15), QDate(2013, 5, 15)},
        {1, QDate(2024, 2, 29), QDate(2023, 2, 28)},
        {2, QDate(2024, 8, 31), QDate(2024, 2, 29)},
        {2, QDate(2024, 3, 15), QDate(2023, 9, 15)},
        {3, QDate(2023, 5, 31), QDate(2023, 2, 28)},
        {4, QDate(2024, 3, 31), QDate(2024, 2, 29)},
        {4, QDate(2023, 3, 31), QDate(2023, 2, 28)},
        {4, QDate(2024, 1, 10), QDate(2023, 12, 10)},
        {0, QDate(2024, 1, 10), QDate()},
        {5, QDate(2024, 1, 10), QDate()},
        {255, QDate(2024, 1, 10), QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(DxHistCutOff(c.keep, c.today), c.cut);
    }
}

// A day a clock gone ahead wrote stands for the same day of the year nearest
// today; half a year ahead (a clerk's look at the coming months) it stays.
TEST(DxDayOfNearYear, GoesBackByWholeYearsOnlyFromFarAhead)
{
    const QDate today(2024, 6, 19);
    // The limit itself still stays and one day more goes back. All years go in one step: 29
    // February 2028 becomes 29 February 2024, while stepping through 2027 would end on the 28th.
    // For 9999-12-31 the same day in 2024 is still 195 days ahead, too far, so it lands in 2023.
    struct Case {
        QDate day, dated;
    } const cases[] = {
        {QDate(2024, 6, 20), QDate(2024, 6, 20)},
        {QDate(2024, 7, 19), QDate(2024, 7, 19)},
        {today.addDays(DxClockAheadDays), today.addDays(DxClockAheadDays)},
        {today.addDays(DxClockAheadDays + 1), today.addDays(DxClockAheadDays + 1).addYears(-1)},
        {QDate(2025, 6, 20), QDate(2024, 6, 20)},
        {QDate(2026, 6, 18), QDate(2024, 6, 18)},
        {QDate(2028, 2, 29), QDate(2024, 2, 29)},
        {QDate(2027, 2, 28), QDate(2024, 2, 28)},
        {QDate(9999, 12, 31), QDate(2023, 12, 31)},
        {QDate(2013, 6, 19), QDate(2013, 6, 19)},
        {QDate(), QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(DxDayOfNearYear(c.day, today), c.dated);
    }
    // Without a valid today there is nothing to measure from, and the day comes back unchanged.
    EXPECT_EQ(DxDayOfNearYear(QDate(2025, 6, 20), QDate()), QDate(2025, 6, 20));
}

class HousekeepingTest : public StationPairTest {
protected:
    // The base sets up the stations first, then the clock is fixed. The cut-offs in the tests
    // below are counted from this 15 May 2014 unless a test sets the clock again.
    void SetUp() override
    {
        StationPairTest::SetUp();
        fakes().clock.set(QDateTime(QDate(2014, 5, 15), QTime(8, 30)));
    }
    // Puts the same moment into the sent and the received history, so that a test can expect the
    // same rows to be left in both.
    static void addHistory(const QString& db, const QString& at)
    {
        ExecOn(db, QStringLiteral("INSERT INTO dxhistory (datSdDate, strTitle) VALUES (?, ?)"), {at, at});
        ExecOn(db, QStringLiteral("INSERT INTO DxRcvHist (datRcvDate, strContent) VALUES (?, ?)"), {at, at});
    }
    // Reads the column back in ascending order through a connection of its own, so the first entry
    // is the oldest. Table and column names are put into the SQL text because a bound value cannot
    // stand for a name.
    static QStringList left(const QString& db, const char* table, const char* column)
    {
        QStringList out;
        Db cn;
        EXPECT_TRUE(cn.open(db, DbDefaultKey()));
        Query q(cn, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(QLatin1String(column), QLatin1String(table)));
        while (q.next())
            out << q.textOrEmpty(0);
        return out;
    }
    void addMarks(const QString& db)
    {
        for (const char* day : {"2014-05-13", "2014-05-14", "2014-05-15", "2014-05-16"})
            ExecOn(db, QStringLiteral("INSERT INTO JsTxFlag VALUES ('MASTER', 1, ?, '09:00', 5)"), {QLatin1String(day)});
    }
};

// The cut-off is midnight at the start of 2013-05-15, and a row at exactly that moment is deleted
// too; the one at 10:00 that day stays.
TEST_F(HousekeepingTest, KeepingOneYearDeletesUpToMidnightAYearAgo)
{
    const QStringList times = {QStringLiteral("2013-05-14 23:59:59"), QStringLiteral("2013-05-15 00:00:00"),
                               QStringLiteral("2013-05-15 10:00:00"), QStringLiteral("2014-05-15 08:00:00")};
    for (const QString& t : times)
        addHistory(masterPath, t);
    StationScope on(master);
    // This field holds the keep period that DelOldDxHist goes by, in spite of its name; 1 keeps
    // one year.
    master.gDxSetup.DxTxRetryNums = 1;
    EXPECT_TRUE(DelOldDxHist());
    const QStringList kept = {times[2], times[3]};
    EXPECT_EQ(left(masterPath, "dxhistory", "datSdDate"), kept);
    EXPECT_EQ(left(masterPath, "DxRcvHist", "datRcvDate"), kept);
}

TEST_F(HousekeepingTest, EveryKeepPeriodHasItsCutOff)
{
    struct Case {
        int keep;
        bool result;
        int rowsLeft;
    };
    // Rows one day either side of each period's cut-off (today 2014-05-15).
    const QStringList times = {
        QStringLiteral("2013-05-14 12:00:00"), QStringLiteral("2013-05-16 12:00:00"),
        QStringLiteral("2013-11-14 12:00:00"), QStringLiteral("2013-11-16 12:00:00"),
        QStringLiteral("2014-02-14 12:00:00"), QStringLiteral("2014-02-16 12:00:00"),
        QStringLiteral("2014-04-14 12:00:00"), QStringLiteral("2014-04-16 12:00:00"),
    };
    // With period 2 the cut-off is 2013-11-15, so the three older rows go and 5 stay. Both 0 and 9
    // leave all 8 rows, but with different results: 0 returns false, 9 returns true.
    const Case cases[] = {{0, false, 8}, {1, true, 7}, {2, true, 5}, {3, true, 3}, {4, true, 1}, {9, true, 8}};
    StationScope on(master);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        // The purge before has removed rows, so both tables are emptied and filled again to give
        // each period the same start.
        ExecOn(masterPath, QStringLiteral("DELETE FROM dxhistory"));
        ExecOn(masterPath, QStringLiteral("DELETE FROM DxRcvHist"));
        for (const QString& t : times)
            addHistory(masterPath, t);
        master.gDxSetup.DxTxRetryNums = uint8_t(c.keep);
        EXPECT_EQ(DelOldDxHist(), c.result);
        EXPECT_EQ(left(masterPath, "dxhistory", "datSdDate").size(), c.rowsLeft);
        EXPECT_EQ(left(masterPath, "DxRcvHist", "datRcvDate").size(), c.rowsLeft);
    }
}

// A start with the clock a year or two ahead keeps the history a clock put
// right keeps; days of nothing sent go by today's clock.
TEST_F(HousekeepingTest, AClockFarAheadPurgesByTheNewestRowsDay)
{
    // With one month kept, the right clock cuts at 2014-04-15 and 2 rows stay; ten days later the
    // cut is 2014-04-25 and 1 stays. Taken literally, a clock in 2015 or 2016 would delete all
    // three, but counting from the newest row's day, 2014-05-15, again leaves 2.
    struct Case {
        const char* name;
        QDate today;
        int rowsLeft;
    } const cases[] = {
        {"the clock right", QDate(2014, 5, 15), 2},
        {"ten days since the last row", QDate(2014, 5, 25), 1},
        {"the clock a year ahead", QDate(2015, 5, 15), 2},
        {"the clock two years ahead", QDate(2016, 5, 16), 2},
    };
    StationScope on(master);
    master.gDxSetup.DxTxRetryNums = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExecOn(masterPath, QStringLiteral("DELETE FROM dxhistory"));
        ExecOn(masterPath, QStringLiteral("DELETE FROM DxRcvHist"));
        for (const char* t : {"2014-04-10 12:00:00", "2014-04-20 12:00:00", "2014-05-15 08:00:00"})
            addHistory(masterPath, QLatin1String(t));
        fakes().clock.set(QDateTime(c.today, QTime(8, 30)));
        EXPECT_TRUE(DelOldDxHist());
        EXPECT_EQ(left(masterPath, "dxhistory", "datSdDate").size(), c.rowsLeft);
        EXPECT_EQ(left(masterPath, "DxRcvHist", "datRcvDate").size(), c.rowsLeft);
    }
}

TEST_F(HousekeepingTest, ASlaveNeverPurgesEvenOnline)
{
    // Both databases are filled because a slave that is online could change the master's rows as
    // well as its own. The history row is far older than the one month set below, so on a master
    // it would be deleted.
    for (const QString& db : {masterPath, slavePath}) {
        addHistory(db, QStringLiteral("2010-01-01 10:00:00"));
        addMarks(db);
    }
    goOnline();
    StationScope on(slave);
    slave.gDxSetup.DxTxRetryNums = 4;
    EXPECT_FALSE(DelOldDxHist());
    EXPECT_FALSE(DelOldJsTxFlag());
    for (const QString& db : {masterPath, slavePath}) {
        EXPECT_EQ(left(db, "dxhistory", "datSdDate").size(), 1);
        EXPECT_EQ(left(db, "JsTxFlag", "StartDate").size(), 4);
    }
}

TEST_F(HousekeepingTest, AFailedHistoryPurgeSkipsTheReceivedSms)
{
    addHistory(masterPath, QStringLiteral("2010-01-01 10:00:00"));
    // Without this table the first delete fails. The received SMS row is just as old, and its
    // survival shows that the purge stops there instead of going on to the second table.
    ExecOn(masterPath, QStringLiteral("DROP TABLE dxhistory"));
    StationScope on(master);
    master.gDxSetup.DxTxRetryNums = 4;
    EXPECT_FALSE(DelOldDxHist());
    EXPECT_EQ(left(masterPath, "DxRcvHist", "datRcvDate").size(), 1);

    // Now the database itself fails, until disarm() is called. Both purges must report false, and
    // the last check makes sure that none of these failures put a message before the user.
    DbFault::arm(masterPath);
    EXPECT_FALSE(DelOldDxHist());
    EXPECT_FALSE(DelOldJsTxFlag());
    DbFault::disarm();
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
}

TEST_F(HousekeepingTest, ANoteSmsMarkGoesAYearAfterItsDayAndAYearOfSendsLater)
{
    // Note 1 went to contact 5 every day from 2013-05-10 to 2014-05-15 (371
    // marks); note 2 went once, long ago; station names compare without case.
    for (QDate d(2013, 5, 10); d <= QDate(2014, 5, 15); d = d.addDays(1))
        ExecOn(masterPath, QStringLiteral("INSERT INTO JsTxFlag VALUES (?, 1, ?, '09:00', 5)"),
               {d.day() % 2 ? QStringLiteral("MASTER") : QStringLiteral("master"), d.toString(Qt::ISODate)});
    // Note 2 has no later send, so this mark must outlive every case however old it gets; it is
    // the first entry expected each time.
    ExecOn(masterPath, QStringLiteral("INSERT INTO JsTxFlag VALUES ('MASTER', 2, '2010-01-01', '09:00', 5)"));
    // The cases share one table and must run in this order, as each purge adds to the one before.
    // On 2014-05-15 the marks up to 2013-05-13 go. In 2017 age no longer holds any back, but the
    // last send was on 2014-05-15, so a mark needs a send more than a year later: 2013-05-14 goes
    // and 2013-05-15 stays.
    struct Case {
        const char* name;
        QDateTime now;
        const char* oldestLeft;
    } const cases[] = {
        {"behind: nothing is a year old", QDateTime(QDate(2013, 6, 1), QTime(9, 0)), "2013-05-10"},
        {"the day: a year and a day kept", QDateTime(QDate(2014, 5, 15), QTime(0, 0, 5)), "2013-05-14"},
        {"three years ahead: only what a year of sends followed", QDateTime(QDate(2017, 5, 15), QTime(9, 0)),
         "2013-05-15"},
    };
    // The two spellings of the station matter in the last case. Compared with case, the newest
    // "master" mark would be 2014-05-14, exactly a year after 2013-05-14, and that mark would
    // wrongly stay.
    StationScope on(master);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes().clock.set(c.now);
        EXPECT_TRUE(DelOldJsTxFlag());
        const QStringList kept = left(masterPath, "JsTxFlag", "StartDate");
        // The check of the second entry below needs at least two rows.
        ASSERT_GE(kept.size(), 2);
        EXPECT_EQ(kept.first(), QStringLiteral("2010-01-01"));
        EXPECT_EQ(kept.at(1), QLatin1String(c.oldestLeft));
        EXPECT_EQ(kept.last(), QStringLiteral("2014-05-15"));
    }
}

// Five seconds into 1 March, one month back is 1 February at midnight, so the first two rows go
// and the one a second later stays. If the day were still taken as 28 February, the cut-off would
// be 28 January and all three would stay.
TEST_F(HousekeepingTest, TheDayIsTheClocksEvenJustAfterMidnight)
{
    fakes().clock.set(QDateTime(QDate(2014, 3, 1), QTime(0, 0, 5)));
    addHistory(masterPath, QStringLiteral("2014-01-31 23:00:00"));
    addHistory(masterPath, QStringLiteral("2014-02-01 00:00:00"));
    addHistory(masterPath, QStringLiteral("2014-02-01 00:00:01"));
    StationScope on(master);
    master.gDxSetup.DxTxRetryNums = 4;
    EXPECT_TRUE(DelOldDxHist());
    EXPECT_EQ(left(masterPath, "dxhistory", "datSdDate"), QStringList{QStringLiteral("2014-02-01 00:00:01")});
}

}  // namespace
