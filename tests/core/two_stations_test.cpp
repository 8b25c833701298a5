/*
 * Runs a master and a slave, each with its own database file, through change flags, copying and
 * start-up. StationScope makes one station current, and the free functions then act on that one,
 * so each step is wrapped in the scope of the station meant to do it. Contacts reach a station's
 * memory only by GetBirthFromMdb, which therefore follows each change or switch between online and
 * offline before the contacts are compared. The first fixture holds an opened pair, while the
 * second prepares only the files and lets Main do the opening.
 */
#include "core/contact_cache.h"
#include "core/contact_reads.h"
#include "core/database.h"
#include "core/slave_copy.h"
#include "core/startup.h"
#include "core/station.h"
#include "core/stations.h"
#include "fakes/fake_services.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/station_pair.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class TwoStationsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(st.open());
        // Each station registers under its own scope, as the flags read and raised later belong to
        // registered computers.
        for (Station* s : {&st.master, &st.slave}) {
            StationScope scope(*s);
            AddComputerToMdb();
        }
    }
    void TearDown() override { DbFault::disarm(); }

    // Must be called with no need of another current station inside it: the scope makes s current
    // for the read alone. A failed read is reported, but an array is still returned.
    std::array<bool, 4> flagsOf(Station& s)
    {
        StationScope scope(s);
        std::array<bool, 4> f{};
        EXPECT_EQ(GetMyFlags(f), 1);
        return f;
    }
    // Lists what the station has in memory, in its order there, without reading a file; a load has
    // to come first.
    QStringList names(const Station& s)
    {
        QStringList n;
        for (const BirthRec& r : s.gBirth)
            n << r.About.str();
        return n;
    }

    StationPair st;
};

TEST_F(TwoStationsTest, OneStationsChangeRaisesTheOthersFlagAndItsLoadLowersIt)
{
    {
        StationScope scope(st.master);
        // Loading before the change settles the master's own flag 1, so that finding it down
        // afterwards shows that SetOtherFlag1 raised the flag of the other station only.
        ASSERT_EQ(GetBirthFromMdb(), 1);
        AddContact(*st.master.gCnWork, TestContact(QStringLiteral("主站加的")));
        SetOtherFlag1();
    }
    EXPECT_TRUE(flagsOf(st.slave)[1]);
    EXPECT_FALSE(flagsOf(st.master)[1]);
    {
        StationScope scope(st.slave);
        ASSERT_EQ(GetBirthFromMdb(), 1);  // through the master's file
        EXPECT_EQ(names(st.slave), QStringList{QStringLiteral("主站加的")});
    }
    EXPECT_FALSE(flagsOf(st.slave)[1]);

    // And back: the slave's change is seen by the master.
    {
        StationScope scope(st.slave);
        AddContact(*st.slave.gCnWork, TestContact(QStringLiteral("从站加的")));
        SetOtherFlag1();
    }
    EXPECT_TRUE(flagsOf(st.master)[1]);
    EXPECT_FALSE(flagsOf(st.slave)[1]);
    {
        StationScope scope(st.master);
        ASSERT_EQ(GetBirthFromMdb(), 1);
        // Both contacts are in the master's file, because the slave was online when it added its
        // own.
        EXPECT_EQ(st.master.gBirth.size(), 2u);
    }
    EXPECT_FALSE(flagsOf(st.master)[1]);
    // Only the master writes backups, into its own data folder.
    EXPECT_TRUE(QFile::exists(st.folder.path(QStringLiteral("master/生日自动备份2.txt"))));
    // The slave loaded contacts as well, so an empty list here shows that its load wrote no
    // backup.
    EXPECT_TRUE(QDir(st.folder.path(QStringLiteral("slave"))).entryList({QStringLiteral("*.txt")}).isEmpty());
}

TEST_F(TwoStationsTest, SlaveJoinsCopiesAndWorksOfflineOnItsOwnKeys)
{
    // Keys on the master that the slave's fresh copy will not repeat.
    for (int i = 0; i < 5; ++i)
        AddContactOn(st.masterPath, TestContact(QStringLiteral("已删%1").arg(i)));
    ExecOn(st.masterPath, QStringLiteral("DELETE FROM birthday"));
    const qint64 a = AddContactOn(st.masterPath, TestContact(QStringLiteral("甲")).set(QStringLiteral("Tel"), QStringLiteral("13900000001")));
    AddContactOn(st.masterPath, TestContact(QStringLiteral("乙")));

    StationScope scope(st.slave);
    ASSERT_EQ(CopyServerMdbToLocal(), 1);
    ASSERT_EQ(GetBirthFromMdb(), 1);
    const int online = GetBirthIndexById(int32_t(a));
    EXPECT_GE(online, 0);

    st.goOffline();
    ASSERT_EQ(GetBirthFromMdb(), 1);
    // The inner parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(names(st.slave), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_EQ(GetBirthIndexById(int32_t(a)), -1);  // the master's key names nothing here
    QString about, nichen, type, sex, chenhu, gdTel, beizhu, sr, hr, duanxin, cls, qq, company, address, sfz, pic,
        no, noType, jsNo;
    int16_t nums = 0;
    int32_t jifen = 0;
    std::array<QString, 8> fj, fjDate;
    // The phone number finds 甲 in the slave's own file although the key changed with the copy, so
    // it can serve as a link between the two files where the key cannot.
    EXPECT_EQ(GetBirthByTel(QStringLiteral("13900000001"), about, nichen, type, sex, chenhu, gdTel, beizhu, sr, hr,
                            nums, duanxin, cls, qq, company, address, sfz, pic, no, noType, jifen, jsNo, fj, fjDate),
              1);
    EXPECT_EQ(about, QStringLiteral("甲"));
}

TEST_F(TwoStationsTest, CopyMeetingANetworkFaultLeavesTheLocalDataUnchanged)
{
    AddContactOn(st.masterPath, TestContact(QStringLiteral("主站的")));
    AddContactOn(st.slavePath, TestContact(QStringLiteral("本地的")));
    StationScope scope(st.slave);
    // Only the master's file is made to fail; the slave's own stays usable, so unchanged local
    // data is due to the copy and not to a fault on both sides.
    DbFault::arm(st.masterPath);
    EXPECT_EQ(CopyServerMdbToLocal(), -2);
    DbFault::disarm();
    st.goOffline();
    ASSERT_EQ(GetBirthFromMdb(), 1);
    EXPECT_EQ(names(st.slave), QStringList{QStringLiteral("本地的")});
    // The tabs are counted as well, since a copy that emptied tables before reading the master
    // would lose more than contacts.
    EXPECT_EQ(ValueOn(st.slavePath, QStringLiteral("SELECT count(*) FROM TabType")).toInt(), 8);
}

// Start-up of a slave: its program folder holds its natus5.db (role "C", the
// master's path set); the master's file decides online or offline.
class SlaveStartTest : public testing::Test, protected StationPair {
protected:
    // One differently named contact in each file lets localNames tell whether a copy took place.
    // The system folder points to the slave's, which makes this start-up the slave's.
    void SetUp() override
    {
        makeFiles();
        fakes().system.dir = folder.path(QStringLiteral("slave"));
        AddContactOn(masterPath, TestContact(QStringLiteral("主站的")));
        AddContactOn(slavePath, TestContact(QStringLiteral("本地的")));
    }
    void TearDown() override { DbFault::disarm(); }

    // Records each value handed to the callback, so a test can check both how often it was called
    // and with what.
    bool start()
    {
        return Main(QString(), [this](bool show) { handOvers << show; });
    }
    // Opens the slave's file by a connection of its own, so the answer does not depend on the
    // connection the station works with.
    QStringList localNames() const
    {
        QStringList n;
        Db db;
        EXPECT_TRUE(db.open(slavePath, DbDefaultKey()));
        Query q(db, QStringLiteral("SELECT About FROM birthday ORDER BY ID"));
        while (q.next())
            n << q.text("About");
        return n;
    }

    QList<bool> handOvers;
};

TEST_F(SlaveStartTest, StartsOfflineWithoutAWordWhenTheMasterCannotServe)
{
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"master file missing", [this] { ASSERT_TRUE(QFile::remove(masterPath)); }},
        {"master's role is C", [this] { ExecOn(masterPath, QStringLiteral("UPDATE tishidata SET strC_S = 'C'")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils the master's file, so the files are made anew. This relies on makeFiles
        // starting afresh: otherwise 本地的 would be added again and listed twice.
        SetUp();
        c.arrange();
        Station s;
        StationScope scope(s);
        handOvers.clear();
        ASSERT_TRUE(start());
        EXPECT_EQ(handOvers, QList<bool>{true});
        EXPECT_FALSE(s.gOnLine);
        EXPECT_FALSE(s.gCnServer.isOpen());
        EXPECT_TRUE(s.gCnLocal.isOpen());
        EXPECT_TRUE(fakes().prompter.calls.isEmpty());
        EXPECT_EQ(localNames(), QStringList{QStringLiteral("本地的")});
    }
}

TEST_F(SlaveStartTest, JoinsAMasterAndCopiesItsData)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(handOvers, QList<bool>{true});
    EXPECT_TRUE(g().gOnLine);
    EXPECT_TRUE(g().gCnServer.isOpen());
    EXPECT_EQ(g().gCnServer.path(), masterPath);
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    // The copy replaces the slave's contacts and does not add to them: 本地的 is gone.
    EXPECT_EQ(localNames(), QStringList{QStringLiteral("主站的")});
}

}  // namespace
