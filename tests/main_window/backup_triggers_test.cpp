/*
 * Checks the three automatic backup triggers (contacts, notes, log) against an exporter that
 * records calls. A trigger takes its switch and target file from the setup record and calls the
 * service the fixture installed, which notes the path instead of writing a file. Text for the user
 * comes through the panel hook, and the fixture keeps what goes to panel 1. The tests compare
 * these two results: which exports were asked for and what panel 1 said. Services, database path
 * and hook must be in place before a trigger runs.
 */
#include "main_window/backup_triggers.h"

#include "core/station.h"
#include "exchange/exchange_services.h"
#include "fakes/recording_neighbours.h"
#include "support/test_db.h"

#include <QDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct Export {
    QString what;
    QString path;
};

// Plays both service interfaces, so one list holds the exports of all three triggers in the order
// they were asked for. The overrides check the flags themselves, so a wrong argument fails the
// test that pulled the trigger.
class RecordingExporters : public NullNotesServices, public NullExchangeServices {
public:
    QList<Export> calls;
    bool OutJsToTxt(bool automatic, int range, const TextSink& sink, const QString& path) override
    {
        EXPECT_TRUE(automatic);
        EXPECT_EQ(range, 0);
        calls.append({QStringLiteral("notes"), path});
        // Only this exporter speaks through its sink, so a test can see that the trigger's sink
        // ends in panel 1 and that no later export replaces the text.
        sink(QStringLiteral("记事已备份"));
        return true;
    }
    bool OutRzToTxt(bool automatic, bool plain, bool remove, bool ranged, const QDate&, const QDate&,
                    const TextSink&, const QString& path) override
    {
        EXPECT_TRUE(automatic);
        EXPECT_FALSE(plain);
        EXPECT_FALSE(remove);
        EXPECT_FALSE(ranged);
        calls.append({QStringLiteral("log"), path});
        return true;
    }
    bool OutBirthToTxt(bool automatic, bool settings, const std::array<bool, 8>& tabs, const TextSink&,
                       const QString& path) override
    {
        EXPECT_TRUE(automatic);
        EXPECT_TRUE(settings);
        for (bool t : tabs)
            EXPECT_TRUE(t);
        calls.append({QStringLiteral("contacts"), path});
        return true;
    }
};

class BackupTriggersTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetNotesServices(&rec);
        SetExchangeServices(&rec);
        g().gDbPath = folder.path(QStringLiteral("natus5.db"));
        g().ui.setPanel = [this](int panel, const QString& text) {
            if (panel == 1)
                panel1 = text;
        };
        QDir().mkpath(folder.path(QStringLiteral("bak")));
    }
    void TearDown() override
    {
        // The services point at rec, which dies with the fixture, so they are unhooked first.
        SetNotesServices(nullptr);
        SetExchangeServices(nullptr);
    }
    TestFolder folder;
    RecordingExporters rec;
    QString panel1;
};

// No setup field is changed here: the contact trigger asks for nothing, while the other two fall
// back to a file of a fixed name beside the database in gDbPath.
TEST_F(BackupTriggersTest, ContactBackupSwitchedOffWritesNothingButNotesAndLogGoToTheirDefaults)
{
    MyAutoBkupV5();
    MyAutoBkupJsV5();
    MyAutoBkupRzV5();
    ASSERT_EQ(rec.calls.size(), 2);
    EXPECT_EQ(rec.calls[0].path, folder.path(QStringLiteral("记事自动备份.txt")));
    EXPECT_EQ(rec.calls[1].path, folder.path(QStringLiteral("日志自动备份.txt")));
    EXPECT_EQ(panel1, QStringLiteral("记事已备份"));
}

TEST_F(BackupTriggersTest, ChosenFilesAreUsedWhenTheirFolderExists)
{
    SetupRec& st = g().gSetup;
    st.intAutoBkup = st.intAutoBkupJs = st.intAutoBkupRz = 1;
    // The blanks around this path must be gone by the time the exporter gets it.
    st.strAutoBkup = QStringLiteral("  ") + folder.path(QStringLiteral("bak/c.txt")) + QStringLiteral(" ");
    st.strAutoBkupJs = folder.path(QStringLiteral("bak/j.txt"));
    st.strAutoBkupRz = folder.path(QStringLiteral("bak/r.txt"));
    MyAutoBkupV5();
    MyAutoBkupJsV5();
    MyAutoBkupRzV5();
    ASSERT_EQ(rec.calls.size(), 3);
    EXPECT_EQ(rec.calls[0].path, folder.path(QStringLiteral("bak/c.txt")));
    EXPECT_EQ(rec.calls[1].path, folder.path(QStringLiteral("bak/j.txt")));
    EXPECT_EQ(rec.calls[2].path, folder.path(QStringLiteral("bak/r.txt")));
}

// A trigger with the switch, target and message that belong to it. The member pointers let one
// test body serve all three triggers.
struct MissingCase {
    void (*trigger)();
    uint8_t SetupRec::*on;
    FixedText<100> SetupRec::*file;
    const char* message;
};

// GoogleTest finds this by argument lookup and prints the message for a failing case instead of
// the bytes of the struct.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.message; }

class MissingFolder : public BackupTriggersTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFolder, IsReportedAndNothingIsWritten)
{
    const MissingCase c = GetParam();
    // The first path lies in a folder that was not made, the second has no folder at all. The
    // panel is cleared for each, so the first message cannot satisfy the second check.
    for (const QString& path : {folder.path(QStringLiteral("gone/x.txt")), QStringLiteral("x.txt")}) {
        panel1.clear();
        g().gSetup.*c.on = 1;
        g().gSetup.*c.file = path;
        c.trigger();
        EXPECT_EQ(panel1, QString::fromUtf8(c.message)) << path.toStdString();
    }
    EXPECT_TRUE(rec.calls.isEmpty());
}

// A target naming a database file would replace the database with text.
TEST_P(MissingFolder, ADatabaseFileIsRefusedLikeAMissingFolder)
{
    const MissingCase c = GetParam();
    // The master's database counts as well as the station's own; the last name in the list below
    // is this path.
    g().gSetup.strServer = folder.path(QStringLiteral("master/natus5.db"));
    // The name with bak/.. leads back to natus5.db, so comparing the paths as plain text would not
    // recognise it.
    for (const char* name : {"natus5.db", "natus5_bak.db", "natus5_tmp.db", "bak/../natus5.db", "master/natus5.db"}) {
        panel1.clear();
        g().gSetup.*c.on = 1;
        g().gSetup.*c.file = folder.path(QString::fromUtf8(name));
        c.trigger();
        EXPECT_EQ(panel1, QString::fromUtf8(c.message)) << name;
    }
    EXPECT_TRUE(rec.calls.isEmpty());
    // TearDown does not reset the setup record, so the path is cleared here.
    g().gSetup.strServer = QString();
}

INSTANTIATE_TEST_SUITE_P(
    Backups, MissingFolder,
    testing::Values(MissingCase{&MyAutoBkupV5, &SetupRec::intAutoBkup, &SetupRec::strAutoBkup,
                                "生日自动备份文件路径不可存取，生日记录自动备份失败!"},
                    MissingCase{&MyAutoBkupJsV5, &SetupRec::intAutoBkupJs, &SetupRec::strAutoBkupJs,
                                "严重警告:记事自动备份文件路径不可存取，记事提醒自动备份失败!"},
                    MissingCase{&MyAutoBkupRzV5, &SetupRec::intAutoBkupRz, &SetupRec::strAutoBkupRz,
                                "严重警告:日志自动备份文件路径不可存取，日志自动备份失败!"}));

}  // namespace
