/*
 * Checks how a station judges a database file as its master and how it switches between the master
 * role S and the slave role C. The fixture makes three databases with one contact apiece under
 * different names, so the contact cache shows which file it was filled from. The file tests
 * compare the verdicts of CheckMasterFile; the switching tests go through save(), which writes
 * role and path and then has ApplyRoleChange rebind the connections. Connections, settings and
 * cache live in the Station from g(), so a second save() starts from the state the first one left.
 */
#include "main_window/station_role.h"

#include "main_window/main_logic.h"

#include "core/contact_cache.h"
#include "core/database.h"
#include "core/lunar.h"
#include "core/settings.h"
#include "core/station.h"
#include "fakes/fake_main_port.h"
#include "fakes/fake_services.h"
#include "fakes/recording_neighbours.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class StationRoleTest : public testing::Test {
protected:
    void SetUp() override
    {
        InitNlInfo();
        localPath = folder.newDb(QStringLiteral("local"));
        masterPath = folder.newDb(QStringLiteral("master"));
        otherPath = folder.newDb(QStringLiteral("other"));
        OpenStation(g(), localPath, QStringLiteral("SHOP-2"));
        AddContactOn(localPath, TestContact(QStringLiteral("本站的人")));
        AddContactOn(masterPath, TestContact(QStringLiteral("主站的人")));
        AddContactOn(otherPath, TestContact(QStringLiteral("另一主站的人")));
    }
    // Saves the role and path as the settings window's OK does, then re-binds.
    RoleChange save(const char* role, const QString& server)
    {
        Station& s = g();
        // Old role and path have to be read before the fields are overwritten: ApplyRoleChange
        // finds out what changed by setting them against the new values in gSetup.
        const QString oldRole = s.gSetup.strC_S.trimmed();
        const QString oldServer = s.gSetup.strServer.trimmed();
        s.gSetup.strC_S = role;
        s.gSetup.strServer = server;
        EXPECT_TRUE(EditSetupToMdb());
        return ApplyRoleChange(oldRole, oldServer, logic, port);
    }
    QStringList names() const
    {
        QStringList n;
        for (const BirthRec& b : g().gBirth)
            n << b.About.trimmed();
        return n;
    }

    TestFolder folder;
    QString localPath, masterPath, otherPath;
    RecordingNeighbours neighbours;
    FakeMainPort port;
    // Works on port by reference, so port must stay declared above it: members are built in this
    // order and destroyed in reverse.
    MainLogic logic{port};
};

TEST_F(StationRoleTest, ChoosingAMasterOpensTheFileWithTheKey)
{
    const QString dir = folder.path(QStringLiteral("a folder"));
    QDir().mkpath(dir);
    const QString text = folder.path(QStringLiteral("notes.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all, just some text that is long enough to fill a page header");
    f.close();
    const QString otherKey = folder.path(QStringLiteral("key.db"));
    // A sound database under a different key must come out like the text file, as CannotOpen,
    // since neither can be read with the station's key.
    ASSERT_TRUE(CreateDatabase(otherKey, QStringLiteral("another-key")));
    ExecOn(otherPath, QStringLiteral("UPDATE tishidata SET strC_S='C'"));
    // The limit comes from the width of the strServer field itself. The path is width + 11
    // characters long, and since no such file exists either, TooLong rather than CannotOpen shows
    // that the length is judged first.
    constexpr int width = decltype(SetupRec::strServer)::width;
    const QString tooLong = QStringLiteral("/") + QString(width, QLatin1Char('x')) + QStringLiteral("/natus5.db");

    struct Case {
        QString path;
        MasterChoice result;
    };
    const Case cases[] = {
        {masterPath, MasterChoice::Ok},
        {dir, MasterChoice::CannotOpen},
        {text, MasterChoice::CannotOpen},
        {otherKey, MasterChoice::CannotOpen},
        {folder.path(QStringLiteral("missing.db")), MasterChoice::CannotOpen},
        {otherPath, MasterChoice::NotMaster},
        {tooLong, MasterChoice::TooLong},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckMasterFile(c.path), c.result) << c.path.toStdString();
    // An open that may create files would leave an empty database at a mistyped path, so the check
    // must not bring missing.db into being.
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("missing.db"))));

    EXPECT_EQ(MasterChoiceMessage(MasterChoice::CannotOpen, QStringLiteral("/m/natus5.db")),
              QStringLiteral("主站共享生日数据库:/m/natus5.db连接无效!"));
    EXPECT_EQ(MasterChoiceMessage(MasterChoice::ReadFailed, QStringLiteral("/m/natus5.db")),
              QStringLiteral("获取主站共享生日数据库:/m/natus5.db版本信息失败!"));
    EXPECT_EQ(MasterChoiceMessage(MasterChoice::Ok, QString()),
              QStringLiteral("主站共享生日数据库(natus5.db)指定正确,还需点\"确定\"才生效! "));
    EXPECT_TRUE(MasterChoiceMessage(MasterChoice::TooLong, tooLong).contains(QString::number(width)));
}

// The station's own file as its master would make it an offline slave of
// itself for good: refused however the path leads there, and left unopened.
TEST_F(StationRoleTest, TheStationsOwnFileIsNoMaster)
{
    const QString local = folder.path(QStringLiteral("local"));
    const QString linkedFolder = folder.path(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(local, linkedFolder));
    const QString hardLink = folder.path(QStringLiteral("hard.db"));
    // A hard link has another name and no link to resolve, so tidying up the path cannot reveal
    // it; the two names have to be recognised as one file.
    ASSERT_EQ(::link(QFile::encodeName(localPath).constData(), QFile::encodeName(hardLink).constData()), 0);
    // Copied from masterPath, which passes as Ok further down, so the refusal of this backup has
    // to come from its name and place beside the local file, not from its contents.
    const QString bak = folder.path(QStringLiteral("local/natus5_bak.db"));
    ASSERT_TRUE(QFile::copy(masterPath, bak));  // a backup made while the station was a master
    ExecOn(localPath, QStringLiteral("UPDATE tishidata SET strC_S = 'S'"));
    const QByteArray before = [&] {
        QFile f(localPath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    const QStringList own = {localPath, linkedFolder + QStringLiteral("/natus5.db"),
                             folder.path(QStringLiteral("other/../local/./natus5.db")), hardLink, bak};
    for (const QString& path : own)
        EXPECT_EQ(CheckMasterFile(path), MasterChoice::OwnFile) << path.toStdString();
    EXPECT_EQ(CheckMasterFile(masterPath), MasterChoice::Ok);
    QFile f(localPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(MasterChoiceMessage(MasterChoice::OwnFile, QStringLiteral("/m/natus5.db")),
              QStringLiteral("主站共享生日数据库:/m/natus5.db是本站自己的生日数据库或其备份,本站不能把它用作主站!"));
}

TEST_F(StationRoleTest, ASettingsRowWithoutARoleFailsTheRead)
{
    // Without a row in tishidata the file still opens, so the verdict is ReadFailed and not
    // CannotOpen; NotMaster is for a role that was read and is not the master's.
    ExecOn(otherPath, QStringLiteral("DELETE FROM tishidata"));
    EXPECT_EQ(CheckMasterFile(otherPath), MasterChoice::ReadFailed);
}

TEST_F(StationRoleTest, MasterToSlaveAndBack)
{
    EXPECT_TRUE(TurnsMasterIntoSlave(QStringLiteral("S"), QStringLiteral("C")));
    EXPECT_FALSE(TurnsMasterIntoSlave(QStringLiteral("C"), QStringLiteral("C")));

    EXPECT_EQ(save("C", masterPath), RoleChange::NewMaster);
    Station& s = g();
    EXPECT_TRUE(s.gOnLine);
    EXPECT_EQ(s.gCnWork, &s.gCnServer);
    EXPECT_EQ(s.gCnServer.path(), masterPath);
    EXPECT_EQ(names(), QStringList{QStringLiteral("主站的人")});
    // The master's data now stands in the local file too.
    EXPECT_EQ(ValueOn(localPath, QStringLiteral("SELECT group_concat(About) FROM birthday")).toString(),
              QStringLiteral("主站的人"));
    // Contacts were copied from the master but the settings were not: the local row keeps this
    // station's own role and path.
    EXPECT_EQ(ValueOn(localPath, QStringLiteral("SELECT strC_S || strServer FROM tishidata")).toString(),
              QStringLiteral("C") + masterPath);
    EXPECT_GE(port.count(QStringLiteral("TabStrip1_Click")), 1);

    EXPECT_EQ(save("S", QString()), RoleChange::BecameMaster);
    EXPECT_FALSE(s.gOnLine);
    EXPECT_FALSE(s.gCnServer.isOpen());
    EXPECT_EQ(s.gCnWork, &s.gCnLocal);
    // The station's first contact stays gone, as the local file took over the master's contacts
    // while the station was a slave.
    EXPECT_EQ(names(), QStringList{QStringLiteral("主站的人")});
}

TEST_F(StationRoleTest, AnotherMasterWhileOnlineClosesTheOldConnectionFirst)
{
    ASSERT_EQ(save("C", masterPath), RoleChange::NewMaster);
    ASSERT_TRUE(g().gOnLine);

    // The new master cannot be reached: the station is offline, not still
    // joined to the old master under the new path.
    const QString gone = folder.path(QStringLiteral("gone/natus5.db"));
    // NewMaster reports that the setting changed, not that the connection stands; gOnLine tells
    // the latter.
    EXPECT_EQ(save("C", gone), RoleChange::NewMaster);
    EXPECT_FALSE(g().gOnLine);
    EXPECT_FALSE(g().gCnServer.isOpen());
    EXPECT_EQ(g().gCnWork, &g().gCnLocal);

    EXPECT_EQ(save("C", otherPath), RoleChange::NewMaster);
    EXPECT_TRUE(g().gOnLine);
    EXPECT_EQ(g().gCnServer.path(), otherPath);
    EXPECT_EQ(names(), QStringList{QStringLiteral("另一主站的人")});
}

TEST_F(StationRoleTest, AnUnchangedRoleOnlyShowsTheCommonTabAgain)
{
    ASSERT_EQ(save("C", masterPath), RoleChange::NewMaster);
    port.calls.clear();
    g().gSetup.strInitType = QStringLiteral("朋友");
    EXPECT_EQ(save("C", masterPath), RoleChange::Unchanged);
    // Comparing with a one-entry list also rules out a TabStrip1_Click, which a real change of
    // master causes.
    EXPECT_EQ(port.calls, QStringList{QStringLiteral("selectTab(7)")});
    EXPECT_TRUE(g().gTabNoFocus);
    EXPECT_TRUE(g().gOnLine);

    port.calls.clear();
    g().gSetup.strInitType = QStringLiteral("无此类别");
    EXPECT_EQ(save("C", masterPath), RoleChange::Unchanged);
    EXPECT_TRUE(port.calls.isEmpty());
}

}  // namespace
