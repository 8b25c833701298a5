/*
 * Takes database files of the first version through UpgradeSchema and compares them with a
 * database made new. SetUp leaves an old file open; a test adds rows or trouble, upgrades, and
 * reads version, schema and rows back through the same connection. The upgrade goes step by step,
 * and a failed step is undone, so the file stays at the last version reached. The step after
 * version 4 needs a reader for stored SMS journals, set through SetSmsJournalUpgrade; that setting
 * outlives a test, so the tests that set it put it back to null.
 */
#include "core/schema_upgrade.h"

#include "core/database.h"
#include "platform/db.h"
#include "support/test_db.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Files as the first version of the program made them.
class SchemaUpgradeTest : public testing::Test {
protected:
    void SetUp() override
    {
        MakeFirstVersionDb(folder.path(QStringLiteral("old.db")));
        ASSERT_TRUE(old.open(folder.path(QStringLiteral("old.db")), QStringLiteral("913748")));
        fresh = folder.newDb(QStringLiteral("new"));
    }
    // Every table and index with its statement, by name.
    static QStringList schemaOf(Db& db)
    {
        QStringList l;
        // With the sql text in the list, a difference in a column check or a collation shows as
        // well as a missing table. Ordering by name makes two files comparable whatever order
        // their tables were created in.
        Query q(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"));
        while (q.next())
            l << q.textOrEmpty(0) + QLatin1Char('|') + q.textOrEmpty(1) + QLatin1Char('|') + q.textOrEmpty(2) +
                     QLatin1Char('|') + q.textOrEmpty(3);
        return l;
    }
    // Gives the first column of the first row of the old file's answer, or an invalid QVariant
    // when there is no row; that one turns into an empty text or 0.
    QVariant value(const QString& sql)
    {
        Query q(old, sql);
        return q.next() ? q.value(0) : QVariant();
    }

    // Declared before old, so old is destroyed first and the folder object outlives the connection
    // to the file in it.
    TestFolder folder;
    Db old;
    QString fresh;
};

TEST_F(SchemaUpgradeTest, AnOldFileEndsWithTheSchemaOfANewOneAndKeepsItsRows)
{
    // A changed row and an added one, so the checks after the upgrade can tell kept data from
    // defaults filled in again.
    ASSERT_TRUE(old.exec(QStringLiteral("UPDATE tishidata SET strC_S = 'C', strServer = ?, intNums = 7"),
                         {QStringLiteral("/srv/shop/natus5.db")}));
    ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO khclass (Class) VALUES ('销售部')")));
    ASSERT_EQ(SchemaVersion(old), 1);

    ASSERT_TRUE(UpgradeSchema(old)) << AdoErrorList(old).toStdString();
    EXPECT_EQ(SchemaVersion(old), LatestSchemaVersion());
    Db made;
    ASSERT_TRUE(made.open(fresh, QStringLiteral("913748")));
    EXPECT_EQ(SchemaVersion(made), LatestSchemaVersion());
    EXPECT_EQ(schemaOf(old), schemaOf(made));

    EXPECT_EQ(value(QStringLiteral("SELECT strC_S || '|' || strServer || '|' || intNums FROM tishidata WHERE Id = 1"))
                  .toString(),
              QStringLiteral("C|/srv/shop/natus5.db|7"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(Class) FROM khclass")).toString(), QStringLiteral("销售部"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(Name) FROM Chenhu")).toString(), QStringLiteral("先生,女士"));
    // Running again changes nothing.
    EXPECT_TRUE(UpgradeSchema(old));
    EXPECT_EQ(schemaOf(old), schemaOf(made));
}

TEST_F(SchemaUpgradeTest, TheMasterPathHolds255Characters)
{
    ASSERT_TRUE(UpgradeSchema(old));
    const QString sql = QStringLiteral("UPDATE tishidata SET strServer = ? WHERE Id = 1");
    EXPECT_TRUE(old.exec(sql, {QString(255, QLatin1Char('p'))}));
    // 255 is the longest path the upgraded column takes; one character more makes the statement
    // fail instead of being cut.
    EXPECT_FALSE(old.exec(sql, {QString(256, QLatin1Char('p'))}));
}

// Jet's unique index compared text without regard to case.
TEST_F(SchemaUpgradeTest, UniqueNamesCompareWithoutRegardToCase)
{
    // The old index compares case exactly and takes all four. To the new one 'Sales', 'SALES' and
    // 'sales' are a single value, so the upgrade has to drop two rows before it can build the
    // index.
    ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO pyclass (Class) VALUES ('Sales'), ('SALES'), ('it'), ('sales')")));
    ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO Chenhu (Name) VALUES ('Mr'), ('MR')")));
    ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO JsTxLeiBie (Class) VALUES ('Home'), ('home')")));
    ASSERT_TRUE(UpgradeSchema(old));
    // Of values differing only in case the first entered stays.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(Class) FROM pyclass")).toString(), QStringLiteral("Sales,it"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(Name) FROM Chenhu")).toString(), QStringLiteral("先生,女士,Mr"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(Class) FROM JsTxLeiBie")).toString(), QStringLiteral("Home"));

    // The khclass pair clashes within one statement; the other three clash with rows the upgrade
    // kept: 'it', 'Mr' and 'Home'.
    for (const char* insert : {"INSERT INTO khclass (Class) VALUES ('Abc'), ('aBC')",
                               "INSERT INTO pyclass (Class) VALUES ('IT')", "INSERT INTO Chenhu (Name) VALUES ('mr')",
                               "INSERT INTO JsTxLeiBie (Class) VALUES ('HOME')"})
        EXPECT_FALSE(old.exec(QString::fromUtf8(insert))) << insert;
    // A delete by value finds every case, as the lists' delete commands expect.
    ASSERT_TRUE(old.exec(QStringLiteral("DELETE FROM pyclass WHERE Class = ?"), {QStringLiteral("SALES")}));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(Class) FROM pyclass")).toString(), QStringLiteral("it"));
}

// What the SMS engine would do with the journals of an earlier version: here
// only say that it read them.
bool readJournals(Db& db) { return db.exec(QStringLiteral("UPDATE DxSendJournal SET strSegs = '[]'")); }

// Files on which the program made the SMS bookkeeping tables itself keep
// them with their rows, which the SMS engine reads into its form on the way.
TEST_F(SchemaUpgradeTest, SmsBookkeepingMadeBeforeIsKept)
{
    // The reader must be in place before the upgrade, since the step refuses journal rows without
    // one.
    SetSmsJournalUpgrade(&readJournals);
    ASSERT_TRUE(old.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DxSendJournal (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                        "strKey TEXT NOT NULL, datFirst TEXT, strParts TEXT)")));
    ASSERT_TRUE(old.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS DxSendJournalKey ON DxSendJournal (strKey)")));
    ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO DxSendJournal (strKey, datFirst, strParts) "
                                        "VALUES ('k', '2015-06-19 10:00:00', '1u')")));
    ASSERT_TRUE(old.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS dxhistory_sms ON dxhistory (CzId, BirthId)")));
    ASSERT_TRUE(UpgradeSchema(old)) << AdoErrorList(old).toStdString();
    // In SQL a null on either side makes the whole concatenation null, so 1u[] shows both that the
    // old column kept its value and that the reader filled the new one.
    EXPECT_EQ(value(QStringLiteral("SELECT strParts || strSegs FROM DxSendJournal WHERE strKey = 'k'")).toString(),
              QStringLiteral("1u[]"));
    SetSmsJournalUpgrade(nullptr);
    Db made;
    ASSERT_TRUE(made.open(fresh, QStringLiteral("913748")));
    EXPECT_EQ(schemaOf(old), schemaOf(made));
}

// Journals of an earlier version are read by the step or the file stays
// where it was: no station finds them unread.
TEST_F(SchemaUpgradeTest, AFileOfJournalsNoEngineReadStaysAtVersion4)
{
    ASSERT_TRUE(old.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DxSendJournal (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                        "strKey TEXT NOT NULL, datFirst TEXT, strParts TEXT)")));
    ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO DxSendJournal (strKey, datFirst, strParts) "
                                        "VALUES ('k', '2015-06-19 10:00:00', 'u')")));
    // No reader is set and the table holds a row. The steps up to version 4 stay done; the one
    // after is undone, so strSegs must not be in the table.
    EXPECT_FALSE(UpgradeSchema(old));
    EXPECT_EQ(SchemaVersion(old), 4);
    EXPECT_FALSE(value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'DxSendJournal'"))
                     .toString()
                     .contains(QStringLiteral("strSegs")));
}

TEST_F(SchemaUpgradeTest, AFailedStepLeavesTheFileWholeAtTheLastVersionReached)
{
    ASSERT_TRUE(old.exec(QStringLiteral("DROP TABLE JsTxLeiBie")));  // the last table of a later step
    const QString khclass = QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'khclass'");
    // Taken before the upgrade starts. The same text after the failure shows that nothing the
    // failed step did to khclass has remained.
    const QString before = value(khclass).toString();
    EXPECT_FALSE(UpgradeSchema(old));
    EXPECT_EQ(SchemaVersion(old), 2);
    EXPECT_EQ(value(khclass).toString(), before);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE '%before_upgrade%'")).toInt(), 0);
}

// A step that does not land says why (the file held by another station, a
// write failing, journals no engine reads), leaves the file where it was and
// lands when tried again.
TEST_F(SchemaUpgradeTest, AStepThatDoesNotLandSaysWhyAndLandsWhenTriedAgain)
{
    const QString path = folder.path(QStringLiteral("old.db"));
    Db other;
    ASSERT_TRUE(other.open(path, QStringLiteral("913748")));
    // hold brings the trouble about, release ends it, and cause is the text UpgradeSchema must
    // give while it lasts.
    struct Case {
        const char* name;
        std::function<void()> hold, release;
        QString cause;
    } const cases[] = {
        {"busy", [&] { ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE"))); },
         [&] { other.rollback(); }, QStringLiteral("数据库文件正被其他站点占用")},
        {"write failing", [&] { DbFault::arm(path, false); }, [] { DbFault::disarm(); },
         QStringLiteral("数据库文件读写出错")},
        {"disk full", [&] { DbFault::armFull(path); }, [] { DbFault::disarm(); },
         QStringLiteral("磁盘已满,数据库文件无法写入")},
        {"journals unread",
         [&] {
             // Here the table gets a row to convert. In the other cases it is empty, so their
             // second try needs no reader.
             SetSmsJournalUpgrade(nullptr);
             ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO DxSendJournal (strKey, datFirst, strParts) "
                                                 "VALUES ('k', '2015-06-19 10:00:00', 'u')")));
         },
         [] { SetSmsJournalUpgrade(&readJournals); }, QStringLiteral("早期版本的数据未能转换")},
    };
    // 50 ms, so that the busy case gives up soon while the other connection holds the write lock.
    old.setBusyTimeout(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case ends at the latest version, so the version and the journal table, without
        // strSegs, are put back to where the step after version 4 begins.
        ASSERT_TRUE(old.exec(QStringLiteral("UPDATE schema_version SET version = 4")));
        ASSERT_TRUE(old.exec(QStringLiteral("DROP TABLE IF EXISTS DxSendJournal")));
        ASSERT_TRUE(old.exec(QStringLiteral("CREATE TABLE DxSendJournal (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                            "strKey TEXT NOT NULL, datFirst TEXT, strParts TEXT)")));
        // ASSERT_TRUE inside a lambda returns from the lambda alone; the wrapper makes such a
        // failure end the test.
        ASSERT_NO_FATAL_FAILURE(c.hold());
        QString cause;
        EXPECT_FALSE(UpgradeSchema(old, &cause));
        EXPECT_EQ(cause, c.cause);
        // End the trouble before the checks, which read the same file.
        c.release();
        EXPECT_EQ(SchemaVersion(old), 4);
        EXPECT_FALSE(old.inTransaction());
        EXPECT_TRUE(UpgradeSchema(old, &cause)) << AdoErrorList(old).toStdString();
        EXPECT_EQ(SchemaVersion(old), LatestSchemaVersion());
    }
    SetSmsJournalUpgrade(nullptr);
}

TEST_F(SchemaUpgradeTest, AFileOfANewerVersionIsLeftAsItIs)
{
    ASSERT_TRUE(old.exec(QStringLiteral("UPDATE schema_version SET version = 99")));
    const QStringList before = schemaOf(old);
    // Success with nothing done: 99 is above the latest version, so there is no step to run, and
    // the number must not be lowered either.
    EXPECT_TRUE(UpgradeSchema(old));
    EXPECT_EQ(SchemaVersion(old), 99);
    EXPECT_EQ(schemaOf(old), before);
}

}  // namespace
