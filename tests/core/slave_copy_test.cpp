/*
 * Tests CopyServerMdbToLocal, which replaces a slave station's shared data with the master's. The
 * fixture opens a master and a slave file and makes the slave the current station; a test fills
 * the files with SQL, runs the copy and reads both files back. The result is 1 for a finished
 * copy, -2 for a master that cannot be reached, -3 for another failure on the master's side and -1
 * for a local one; the last two show a box. After a failure the local shared tables must be as
 * they were.
 */
#include "core/database.h"
#include "core/slave_copy.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/station_pair.h"

#include <gtest/gtest.h>

namespace {

// The contacts table, birthday, is not in this list; dumpShared adds it separately.
const char* const kSharedTables[] = {"TabType", "khclass", "tsclass", "dlsclass", "gysclass", "jrclass",
                                     "txclass", "pyclass", "qtclass", "Chenhu", "JfRule", "dxtishidata", "CzDx"};

// Every row of a table as text, keys left out where the copy assigns new ones.
QStringList dump(const QString& dbPath, const QString& table, bool withKeys = true)
{
    // A connection of its own, so the dump shows what has been committed and not what a station's
    // open transaction still holds.
    Db db;
    EXPECT_TRUE(db.open(dbPath, DbDefaultKey()));
    Query q(db, QStringLiteral("SELECT * FROM ") + table);
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.columnCount(); ++i) {
            // Column 0 is the key in the tables that are dumped without keys.
            if (!withKeys && i == 0)
                continue;
            const QVariant v = q.value(i);
            // A null is written out, because toString would turn it into the same text as an empty
            // string.
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    // A failed read can end the loop just as the last row does, so ask which it was; otherwise a
    // broken read would pass for a short table.
    EXPECT_TRUE(q.ok());
    // Without ORDER BY the order of rows is not fixed, so sort before comparing.
    rows.sort();
    return rows;
}

// The whole shared part of a file, keys included.
QStringList dumpShared(const QString& dbPath)
{
    // The table names stand between the rows, so the same rows in another table do not compare
    // equal.
    QStringList all;
    for (const char* t : kSharedTables)
        all << QLatin1String(t) << dump(dbPath, QLatin1String(t));
    all << QStringLiteral("birthday") << dump(dbPath, QStringLiteral("birthday"));
    return all;
}

class SlaveCopyTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure inside open() returns from open() alone; the wrapper makes it end SetUp
        // too, before the slave is used.
        ASSERT_NO_FATAL_FAILURE(st.open());
        scope = std::make_unique<StationScope>(st.slave);
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion skips its own disarm, and the fault would then
        // reach the next test.
        DbFault::disarm();
        scope.reset();
    }

    void onMaster(const QString& sql, const QVariantList& params = {}) { ExecOn(st.masterPath, sql, params); }
    void onSlave(const QString& sql, const QVariantList& params = {}) { ExecOn(st.slavePath, sql, params); }

    // A master with something in every shared table.
    void fillMaster()
    {
        onMaster(QStringLiteral("UPDATE TabType SET Type = '贵宾' WHERE ID = 1"));
        onMaster(QStringLiteral("INSERT INTO khclass (Class) VALUES ('销售部'), ('采购部')"));
        onMaster(QStringLiteral("INSERT INTO qtclass (Class) VALUES ('杂项')"));
        onMaster(QStringLiteral("INSERT INTO Chenhu (Name) VALUES ('老师')"));
        onMaster(QStringLiteral("UPDATE JfRule SET int100Days = 50, strJfLw = NULL, intTc = 8 WHERE Id = 1"));
        // DxUser and DxUserFlag belong to the channel and must not reach the slave; the other
        // values must. Three of the texts carry outer blanks to show that the copy trims them.
        onMaster(QStringLiteral("UPDATE dxtishidata SET DxUser = '主站账号', DxUserFlag = '1', DxTxFlags3 = '1', "
                                "DxTxContent3 = '  生日快乐  ', DxTxTqDays5 = 2, DxTxRetryNums = 4, "
                                "DxSendTime = ' 8:30', DxTail = ' 某公司 ', intSjHourLim = 7, "
                                "intSjDayLim = 70, intSjStackKeep = 9 WHERE Id = 1"));
        // Day 100 goes in before day 30, so the master's keys run against the order of the days
        // and the renumbering by the copy becomes visible.
        onMaster(QStringLiteral("INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (100, '百天'), (30, '满月')"));
        // The quote in the name would break a statement pasted together from plain text. The null
        // phone, the return visit date and the two sent marks each meet a rule that is checked
        // after the copy.
        AddContactOn(st.masterPath, TestContact(QStringLiteral("O'Neil"))
                                        .set(QStringLiteral("Type"), QStringLiteral("贵宾"))
                                        .set(QStringLiteral("Tel"), QStringLiteral("13912345678"))
                                        .set(QStringLiteral("gdTel"), QVariant())
                                        .set(QStringLiteral("Jifen"), 77)
                                        .set(QStringLiteral("Beizhu"), QStringLiteral("a>>b"))
                                        .set(QStringLiteral("strHfr"), QStringLiteral("公历2024年 06月01日"))
                                        .set(QStringLiteral("DxSend"), QStringLiteral("1"))
                                        .set(QStringLiteral("DxSendCz"), 30));
        // A null number, as a counterpart to the null phone above: the copy treats the two
        // differently.
        AddContactOn(st.masterPath, TestContact(QStringLiteral("乙")).set(QStringLiteral("intNums"), QVariant()));
    }

    StationPair st;
    std::unique_ptr<StationScope> scope;
};

TEST_F(SlaveCopyTest, CopiesTheSharedDataAndKeepsTheSlavesChannel)
{
    fillMaster();
    onSlave(QStringLiteral("UPDATE dxtishidata SET DxUser = '从站账号', DxUserFlag = '2', DxUserCom = '/dev/ttyUSB0', "
                           "DxUserSjErr = '3' WHERE Id = 1"));
    // A contact the master does not have, which the copy must remove.
    AddContactOn(st.slavePath, TestContact(QStringLiteral("只在本地")));

    ASSERT_EQ(CopyServerMdbToLocal(), 1);
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    EXPECT_FALSE(st.slave.gCnLocal.inTransaction());

    // These dumps include the first column, so the rows of TabType must keep their ID values as
    // well as their names.
    for (const char* t : {"TabType", "khclass", "tsclass", "qtclass", "Chenhu"})
        EXPECT_EQ(dump(st.slavePath, QLatin1String(t)), dump(st.masterPath, QLatin1String(t))) << t;
    // The cells are Id, int100Days, strJfLw and intTc.
    EXPECT_EQ(dump(st.slavePath, QStringLiteral("JfRule")), QStringList{QStringLiteral("1|50||8")});  // Null text as ""

    // Contacts: new keys, sent flags not sent, the return visit along.
    EXPECT_EQ(ValueOn(st.slavePath, QStringLiteral("SELECT count(*) FROM birthday")).toInt(), 2);
    EXPECT_EQ(ValueOn(st.slavePath, QStringLiteral("SELECT count(*) FROM birthday WHERE About = '只在本地'")).toInt(), 0);
    const QString sel = QStringLiteral("SELECT %1 FROM birthday WHERE About = ?");
    const QVariantList oneil{QStringLiteral("O'Neil")};
    EXPECT_EQ(ValueOn(st.slavePath, sel.arg(QStringLiteral("Type")), oneil).toString(), QStringLiteral("贵宾"));
    EXPECT_EQ(ValueOn(st.slavePath, sel.arg(QStringLiteral("gdTel")), oneil).toString(), QString());
    // toString gives an empty text for a null too, so the check before this one cannot tell them
    // apart. A null text arrives as an empty one, while a null number, as in intNums below, stays
    // null.
    EXPECT_FALSE(ValueOn(st.slavePath, sel.arg(QStringLiteral("gdTel")), oneil).isNull());
    EXPECT_EQ(ValueOn(st.slavePath, sel.arg(QStringLiteral("Jifen")), oneil).toInt(), 77);
    EXPECT_EQ(ValueOn(st.slavePath, sel.arg(QStringLiteral("strHfr")), oneil).toString(), QStringLiteral("公历2024年 06月01日"));
    EXPECT_EQ(ValueOn(st.slavePath, sel.arg(QStringLiteral("DxSend")), oneil).toString(), QStringLiteral("0"));
    EXPECT_EQ(ValueOn(st.slavePath, sel.arg(QStringLiteral("DxSendCz")), oneil).toInt(), 0);
    EXPECT_TRUE(ValueOn(st.slavePath, sel.arg(QStringLiteral("intNums")), {QStringLiteral("乙")}).isNull());
    EXPECT_EQ(dump(st.slavePath, QStringLiteral("birthday"), false).size(), 2);

    // SMS settings: the master's templates, trimmed; the slave's own channel.
    const QString dx = QStringLiteral("SELECT %1 FROM dxtishidata WHERE Id = 1");
    const struct {
        const char* column;
        const char* value;
    } settings[] = {
        {"DxUser", "从站账号"}, {"DxUserFlag", "2"}, {"DxUserCom", "/dev/ttyUSB0"}, {"DxUserSjErr", "3"},
        {"DxTxFlags3", "1"}, {"DxTxContent3", "生日快乐"}, {"DxTxTqDays5", "2"}, {"DxTxRetryNums", "4"},
        {"DxSendTime", "8:30"}, {"DxTail", "某公司"}, {"intSjHourLim", "7"}, {"intSjDayLim", "70"},
        {"intSjStackKeep", "9"},
    };
    for (const auto& s : settings)
        EXPECT_EQ(ValueOn(st.slavePath, dx.arg(QLatin1String(s.column))).toString(), QString::fromUtf8(s.value))
            << s.column;

    // Growth SMS: new keys ascending with the day.
    EXPECT_EQ(dump(st.slavePath, QStringLiteral("CzDx")),
              (QStringList{QStringLiteral("1|30|满月"), QStringLiteral("2|100|百天")}));
}

TEST_F(SlaveCopyTest, CopyingTwiceGivesTheSameContents)
{
    fillMaster();
    ASSERT_EQ(CopyServerMdbToLocal(), 1);
    QStringList first;
    for (const char* t : {"TabType", "khclass", "Chenhu", "JfRule", "dxtishidata"})
        first << dump(st.slavePath, QLatin1String(t));
    // The copy gives the rows of these two tables new keys, so a second run may number them
    // differently; it is the contents that must agree.
    first << dump(st.slavePath, QStringLiteral("birthday"), false) << dump(st.slavePath, QStringLiteral("CzDx"), false);
    ASSERT_EQ(CopyServerMdbToLocal(), 1);
    QStringList second;
    for (const char* t : {"TabType", "khclass", "Chenhu", "JfRule", "dxtishidata"})
        second << dump(st.slavePath, QLatin1String(t));
    second << dump(st.slavePath, QStringLiteral("birthday"), false) << dump(st.slavePath, QStringLiteral("CzDx"), false);
    EXPECT_EQ(first, second);
}

TEST_F(SlaveCopyTest, EmptyMasterEmptiesTheLocalContacts)
{
    AddContactOn(st.slavePath, TestContact(QStringLiteral("只在本地")));
    ASSERT_EQ(CopyServerMdbToLocal(), 1);
    EXPECT_EQ(ValueOn(st.slavePath, QStringLiteral("SELECT count(*) FROM birthday")).toInt(), 0);
}

TEST_F(SlaveCopyTest, NetworkFaultIsSilentAndLeavesTheLocalFileAsItWas)
{
    fillMaster();
    AddContactOn(st.slavePath, TestContact(QStringLiteral("只在本地")));
    // Keys are part of this dump, so contacts deleted and put in again under other keys would not
    // pass for untouched.
    const QStringList before = dumpShared(st.slavePath);

    DbFault::arm(st.masterPath);
    EXPECT_EQ(CopyServerMdbToLocal(), -2);
    DbFault::disarm();

    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    EXPECT_FALSE(st.slave.gCnLocal.inTransaction());
    EXPECT_EQ(dumpShared(st.slavePath), before);
}

// A master file of an earlier version may hold a department or salutation
// in spellings that differ only in case; the slave's lists keep one each.
TEST_F(SlaveCopyTest, AMasterFileWithCaseTwinsIsCopied)
{
    fillMaster();
    onMaster(QStringLiteral("DROP TABLE khclass"));
    // This UNIQUE compares case exactly, so the master takes VIP, vip and Vip as three values
    // where the slave keeps one.
    onMaster(QStringLiteral("CREATE TABLE khclass (Class TEXT CHECK (length(Class) <= 20) UNIQUE)"));
    onMaster(QStringLiteral("INSERT INTO khclass (Class) VALUES ('VIP'), ('销售部'), ('vip'), ('Vip')"));
    onMaster(QStringLiteral("DROP TABLE Chenhu"));
    onMaster(QStringLiteral("CREATE TABLE Chenhu (Name TEXT CHECK (length(Name) <= 6) UNIQUE)"));
    onMaster(QStringLiteral("INSERT INTO Chenhu (Name) VALUES ('Mr'), ('MR'), ('老师')"));

    EXPECT_EQ(CopyServerMdbToLocal(), 1);
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    const QStringList classes = dump(st.slavePath, QStringLiteral("khclass"));
    ASSERT_EQ(classes.size(), 2);
    // Which spelling stays is left open, so compare without regard to case. Latin letters sort
    // before the Chinese name, which fixes the two positions.
    EXPECT_EQ(classes[0].compare(QStringLiteral("vip"), Qt::CaseInsensitive), 0) << classes[0].toStdString();
    EXPECT_EQ(classes[1], QStringLiteral("销售部"));
    EXPECT_EQ(dump(st.slavePath, QStringLiteral("Chenhu")).size(), 2);
    EXPECT_EQ(dump(st.slavePath, QStringLiteral("birthday"), false).size(), 2);
}

TEST_F(SlaveCopyTest, OtherMasterFailureShowsItsBoxAndRollsBack)
{
    fillMaster();
    onMaster(QStringLiteral("DELETE FROM JfRule"));  // read after the categories were copied
    AddContactOn(st.slavePath, TestContact(QStringLiteral("只在本地")));
    const QStringList before = dumpShared(st.slavePath);

    // The master can be reached but lacks a row the copy needs, hence -3 and not the silent -2.
    // The categories copied by then must be undone.
    EXPECT_EQ(CopyServerMdbToLocal(), -3);
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("远程共享冲突,复制主站生日数据到本地失败!"));
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("云雀生日提醒v5.2"));
    EXPECT_EQ(fakes().prompter.calls[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(dumpShared(st.slavePath), before);
}

// A local failure among the contacts undoes the categories, class tables and
// card rules already copied in the same run.
TEST_F(SlaveCopyTest, LocalFailureShowsItsBoxAndRollsBack)
{
    fillMaster();
    AddContactOn(st.slavePath, TestContact(QStringLiteral("只在本地")));
    // The trigger refuses inserts into birthday and nothing else, so the run gets as far as the
    // contacts and breaks there, with earlier tables already changed inside the transaction.
    onSlave(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON birthday BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList before = dumpShared(st.slavePath);

    EXPECT_EQ(CopyServerMdbToLocal(), -1);
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("本地访问出错,复制主站生日数据到本地失败!"));
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("云雀生日提醒v5.2"));
    // A transaction left open would keep its lock on the file and draw later statements of the
    // station into it.
    EXPECT_FALSE(st.slave.gCnLocal.inTransaction());
    EXPECT_EQ(dumpShared(st.slavePath), before);
}

}  // namespace
