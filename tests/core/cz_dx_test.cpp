// The growth-SMS list, the points rule and the export choice.
#include "core/cz_dx.h"
#include "core/database.h"

#include "fakes/fake_services.h"
#include "support/station_pair.h"

#include <gtest/gtest.h>

namespace {

class CzDxTest : public StationPairTest {
protected:
    // Writes to the given database file directly, so a station's list in memory stays as it was
    // until the next load.
    void addCz(const QString& db, int day, const QString& text)
    {
        ExecOn(db, QStringLiteral("INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (?, ?)"), {day, text});
    }
};

TEST_F(CzDxTest, AnEmptyListLoadsAsOneUnusedEntry)
{
    StationScope on(master);
    // A stale flag and entry, so the test fails if the load merely leaves the list alone when the
    // table is empty.
    master.gCzDxHave = true;
    master.gCzDx = {CzDxRec{7, 30, QStringLiteral("旧")}};
    ASSERT_EQ(GetCzDxFromMdb(), 1);
    EXPECT_FALSE(master.gCzDxHave);
    // The list keeps one zeroed entry even without rows, so its size does not tell whether there
    // is anything in it; gCzDxHave does.
    ASSERT_EQ(master.gCzDx.size(), 1u);
    EXPECT_EQ(master.gCzDx[0].ID, 0);
    EXPECT_EQ(master.gCzDx[0].CzDxDay, 0);
    EXPECT_EQ(master.gCzDx[0].CzDxContent.str(), QString());
    // An empty table is still a successful load, so flag 3 is lowered.
    EXPECT_EQ(flagOf(masterPath, "MASTER", 3), QStringLiteral("0"));
}

TEST_F(CzDxTest, TheListIsOrderedByDayWhateverTheInsertOrder)
{
    addCz(masterPath, 365, QStringLiteral("周岁快乐"));
    addCz(masterPath, 30, QStringLiteral("满月"));
    addCz(masterPath, 100, QStringLiteral("百天'快乐"));
    StationScope on(master);
    ASSERT_EQ(GetCzDxFromMdb(), 1);
    EXPECT_TRUE(master.gCzDxHave);
    ASSERT_EQ(master.gCzDx.size(), 3u);
    const int days[] = {30, 100, 365};
    // Rows went in as days 365, 30, 100 and got ids 1, 2, 3. Sorted by day they read 30, 100, 365,
    // hence ids 2, 3, 1.
    const int ids[] = {2, 3, 1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(master.gCzDx[i].CzDxDay, days[i]);
        EXPECT_EQ(master.gCzDx[i].ID, ids[i]);
    }
    EXPECT_EQ(master.gCzDx[1].CzDxContent.str(), QStringLiteral("百天'快乐"));
}

TEST_F(CzDxTest, ANullAnywhereFailsTheLoadAndKeepsListAndFlag)
{
    const char* const columns[] = {"CzDxDay", "CzDxContent"};
    StationScope on(master);
    for (const char* column : columns) {
        SCOPED_TRACE(column);
        // Each pass starts from an empty table, otherwise the Null of the previous column would
        // still be there and hide which one caused the failure.
        ExecOn(masterPath, QStringLiteral("DELETE FROM CzDx"));
        addCz(masterPath, 30, QStringLiteral("满月"));
        addCz(masterPath, 100, QStringLiteral("百天"));
        // A column name cannot be a bound parameter, so it is put into the text. The day 30 row
        // stays valid, which would expose a list replaced halfway through a load.
        ExecOn(masterPath, QStringLiteral("UPDATE CzDx SET %1 = NULL WHERE CzDxContent = '百天'").arg(QLatin1String(column)));
        master.gCzDxHave = true;
        master.gCzDx = {CzDxRec{7, 60, QStringLiteral("旧")}};
        EXPECT_EQ(GetCzDxFromMdb(), -1);
        EXPECT_TRUE(master.gCzDxHave);
        ASSERT_EQ(master.gCzDx.size(), 1u);
        EXPECT_EQ(master.gCzDx[0].CzDxContent.str(), QStringLiteral("旧"));
        // The flag stays raised after a failed load, so the pending change is not lost.
        EXPECT_EQ(flagOf(masterPath, "MASTER", 3), QStringLiteral("1"));
    }
}

TEST_F(CzDxTest, Flag3IsLoweredOnlyByAStationThatSyncs)
{
    addCz(masterPath, 30, QStringLiteral("主站满月"));
    addCz(slavePath, 60, QStringLiteral("副本"));
    StationScope on(slave);
    ASSERT_EQ(GetCzDxFromMdb(), 1);
    // Before goOnline the slave reads its own file, day 60, and flag 3 stays at 1 in both files.
    EXPECT_EQ(slave.gCzDx[0].CzDxDay, 60);
    EXPECT_EQ(flagOf(slavePath, "SLAVE", 3), QStringLiteral("1"));
    EXPECT_EQ(flagOf(masterPath, "SLAVE", 3), QStringLiteral("1"));

    goOnline();
    ASSERT_EQ(GetCzDxFromMdb(), 1);
    // Once online the same call reads the master's row, day 30. It then lowers flag 3 in the SLAVE
    // row of the master's file, leaving flag 2 and the MASTER row as they were.
    EXPECT_EQ(slave.gCzDx[0].CzDxDay, 30);
    EXPECT_EQ(flagOf(masterPath, "SLAVE", 3), QStringLiteral("0"));
    EXPECT_EQ(flagOf(masterPath, "SLAVE", 2), QStringLiteral("1"));
    EXPECT_EQ(flagOf(masterPath, "MASTER", 3), QStringLiteral("1"));
}

// ---- points rule ----

TEST_F(CzDxTest, ThePointsRuleRoundTrips)
{
    StationScope on(master);
    int16_t days = -1, tc = -1;
    QString gifts = QStringLiteral("x");
    ASSERT_EQ(GetJfRuleFromMdb(days, gifts, tc), 1);
    // A new database already holds a rule of 100 days, no gifts and 5.
    EXPECT_EQ(days, 100);
    EXPECT_EQ(gifts, QString());
    EXPECT_EQ(tc, 5);

    const QString list = QStringLiteral("100 毛巾 5000 电饭煲'大号");
    ASSERT_TRUE(EditJfRuleToMdb(QStringLiteral("9999"), list, 99));
    ASSERT_EQ(GetJfRuleFromMdb(days, gifts, tc), 1);
    EXPECT_EQ(days, 9999);
    EXPECT_EQ(gifts, list);
    EXPECT_EQ(tc, 99);
    // The days are passed as text but must be stored as an integer; a number kept as text would go
    // unnoticed in the comparison above.
    EXPECT_EQ(ValueOn(masterPath, QStringLiteral("SELECT typeof(int100Days) FROM JfRule")).toString(), QStringLiteral("integer"));

    ASSERT_TRUE(EditJfRuleToMdb(QStringLiteral("1"), QString(), 1));
    ASSERT_EQ(GetJfRuleFromMdb(days, gifts, tc), 1);
    EXPECT_EQ(gifts, QString());
    // A null QString must be saved as an empty text. The read alone cannot show this, because it
    // turns a Null gift list into an empty one too.
    EXPECT_FALSE(ValueOn(masterPath, QStringLiteral("SELECT strJfLw FROM JfRule")).isNull());
}

TEST_F(CzDxTest, ThePointsRuleGuardsOnlyTheGiftList)
{
    struct Case {
        const char* column;
        int result;
    };
    // A Null gift list reads as empty with result 1, while a Null in either number gives -1.
    const Case cases[] = {{"strJfLw", 1}, {"int100Days", -1}, {"intTc", -1}};
    StationScope on(master);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // Restores all three columns, so each pass has exactly one Null.
        ExecOn(masterPath, QStringLiteral("UPDATE JfRule SET int100Days = 100, strJfLw = '10 笔', intTc = 5"));
        ExecOn(masterPath, QStringLiteral("UPDATE JfRule SET %1 = NULL").arg(QLatin1String(c.column)));
        int16_t days = -1, tc = -1;
        QString gifts = QStringLiteral("untouched");
        EXPECT_EQ(GetJfRuleFromMdb(days, gifts, tc), c.result);
        if (c.result == 1) {
            EXPECT_EQ(gifts, QString());
            EXPECT_EQ(days, 100);
        } else {
            // Nothing is handed over on failure, even when just intTc is Null and the days were
            // readable.
            EXPECT_EQ(days, -1);
            EXPECT_EQ(gifts, QStringLiteral("untouched"));
            EXPECT_EQ(tc, -1);
        }
    }
}

TEST_F(CzDxTest, ThePointsRuleIsSharedAndItsFaultsAreReported)
{
    ExecOn(masterPath, QStringLiteral("UPDATE JfRule SET int100Days = 50"));
    goOnline();
    StationScope on(slave);
    int16_t days = 0, tc = 0;
    QString gifts;
    ASSERT_EQ(GetJfRuleFromMdb(days, gifts, tc), 1);
    EXPECT_EQ(days, 50);
    ASSERT_TRUE(EditJfRuleToMdb(QStringLiteral("20"), QStringLiteral("10 笔"), 9));
    EXPECT_EQ(ValueOn(masterPath, QStringLiteral("SELECT int100Days FROM JfRule")).toInt(), 20);
    // The online slave read 50 from the master's file and saved 20 there; its own file keeps the
    // initial 100.
    EXPECT_EQ(ValueOn(slavePath, QStringLiteral("SELECT int100Days FROM JfRule")).toInt(), 100);

    // The fault is on the master's file, the one the online slave uses, so the read gives -2 and
    // the save returns false, with no prompt raised by either.
    DbFault::arm(masterPath);
    EXPECT_EQ(GetJfRuleFromMdb(days, gifts, tc), -2);
    EXPECT_FALSE(EditJfRuleToMdb(QStringLiteral("30"), QString(), 9));
    DbFault::disarm();
    EXPECT_EQ(ValueOn(masterPath, QStringLiteral("SELECT int100Days FROM JfRule")).toInt(), 20);
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
}

TEST_F(CzDxTest, APointsRuleThatIsNoNumberIsNotSaved)
{
    StationScope on(master);
    EXPECT_FALSE(EditJfRuleToMdb(QStringLiteral("十"), QString(), 5));
    EXPECT_FALSE(EditJfRuleToMdb(QString(), QString(), 5));
    EXPECT_EQ(ValueOn(masterPath, QStringLiteral("SELECT int100Days FROM JfRule")).toInt(), 100);
    ExecOn(masterPath, QStringLiteral("DELETE FROM JfRule"));
    // Without a row to update, even a valid number is not saved, and the read below gives -1
    // instead of 0.
    EXPECT_FALSE(EditJfRuleToMdb(QStringLiteral("10"), QString(), 5));
    int16_t days = 0, tc = 0;
    QString gifts;
    EXPECT_EQ(GetJfRuleFromMdb(days, gifts, tc), -1);
}

// ---- export choice ----

TEST_F(CzDxTest, TheExportChoiceRoundTripsOnTheLocalFile)
{
    goOnline();
    StationScope on(slave);
    std::array<uint8_t, 7> types{};
    std::array<uint8_t, 32> fields{};
    for (size_t i = 0; i < types.size(); ++i)
        types[i] = i % 2;
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i] = i % 3 == 0;
    EditTxSaveAsToMdb(types, fields);
    // The master's row still adds up to 1 + 1 + 1. Had the slave's pattern landed there, Type0,
    // Type1 and Field1 would be 0, 1 and 0, a sum of 1.
    EXPECT_EQ(ValueOn(masterPath, QStringLiteral("SELECT Type0 + Type1 + Field1 FROM TxSaveAs")).toInt(), 3);

    std::array<uint8_t, 7> t2;
    std::array<uint8_t, 32> f2;
    // 9 occurs in neither pattern, so an element the read skipped would show.
    t2.fill(9);
    f2.fill(9);
    ASSERT_TRUE(GetTxSaveAsFromMdb(t2, f2));
    EXPECT_EQ(t2, types);
    EXPECT_EQ(f2, fields);
}

TEST_F(CzDxTest, AnUnreadableExportChoiceKeepsWhatWasNotRead)
{
    StationScope on(master);
    ExecOn(masterPath, QStringLiteral("UPDATE TxSaveAs SET Type0 = 0, Type1 = 0, Type2 = NULL, Type3 = 0"));
    std::array<uint8_t, 7> types;
    std::array<uint8_t, 32> fields;
    types.fill(1);
    fields.fill(1);
    EXPECT_FALSE(GetTxSaveAsFromMdb(types, fields));
    // Reading stops at the Null in Type2: the zeros of Type0 and Type1 have arrived, while Type3
    // keeps the caller's 1 although a 0 is stored.
    EXPECT_EQ(types, (std::array<uint8_t, 7>{0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(fields[31], 1);

    // A table that cannot be read at all leaves every box ticked.
    ExecOn(masterPath, QStringLiteral("DROP TABLE TxSaveAs"));
    // Needed because the read above left zeros in the first two elements.
    types.fill(1);
    EXPECT_FALSE(GetTxSaveAsFromMdb(types, fields));
    EXPECT_EQ(types, (std::array<uint8_t, 7>{1, 1, 1, 1, 1, 1, 1}));

    // Saving into it fails without a word.
    EditTxSaveAsToMdb(types, fields);
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
}

}  // namespace
