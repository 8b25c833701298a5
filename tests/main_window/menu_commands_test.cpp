/*
 * Checks the commands behind the menu: opening the help document, dealing with a network failure
 * reported by the card window, and saving the chosen skin. Each test sets up its own station or
 * folder, calls the command and looks at its result, the station's fields or the file.
 */
#include "main_window/menu_commands.h"

#include "main_window/main_logic.h"

#include "core/lunar.h"
#include "core/settings.h"
#include "core/station.h"
#include "fakes/fake_main_port.h"
#include "fakes/fake_services.h"
#include "fakes/recording_neighbours.h"
#include "support/station_pair.h"
#include "support/test_db.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Refuses each document but keeps the path it was asked for, so the error branch can be checked.
class FailingShell : public Shell {
public:
    bool openDocument(const QString& path) override
    {
        asked = path;
        return false;
    }
    QString asked;
};

TEST(MenuCommands, TheHelpDocumentIsInTheDataFolder)
{
    TestFolder folder;
    // Only the folder of this path matters; no database is opened here.
    g().gDbPath = folder.path(QStringLiteral("natus5.db"));
    EXPECT_EQ(OpenHelpDocument(), QString());
    EXPECT_EQ(fakes().shell.opened, QStringList{folder.path(QStringLiteral("help5.doc"))});

    FailingShell shell;
    svc().shell = &shell;
    EXPECT_EQ(OpenHelpDocument(), folder.path(QStringLiteral("help5.doc")) + QStringLiteral("不存在，错误代码：文件不存在"));
    EXPECT_EQ(shell.asked, folder.path(QStringLiteral("help5.doc")));
}

TEST(MenuCommands, TheCardWindowsNetworkFailureTakesOnlyASlaveOffline)
{
    InitNlInfo();
    RecordingNeighbours n;
    StationPair st;
    ASSERT_NO_FATAL_FAILURE(st.open());
    FakeMainPort port;
    MainLogic logic(port);
    for (Station* s : {&st.master, &st.slave}) {
        StationScope scope(*s);
        s->gJfQueryNetErr = true;
        AfterJfQuery(logic);
        // The flag is cleared on the master too, though only the slave goes offline.
        EXPECT_FALSE(s->gJfQueryNetErr);
    }
    EXPECT_TRUE(st.master.isMaster());
    EXPECT_FALSE(st.slave.gOnLine);
    EXPECT_FALSE(st.slave.gCnServer.isOpen());
}

TEST(MenuCommands, AChosenSkinIsSavedAndKeptEvenWhenTheSaveFails)
{
    TestFolder folder;
    const QString path = folder.newDb();
    OpenStation(g(), path);
    ChooseSkin(4);
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT intNowSkin FROM tishidata")).toInt(), 4);
    // Choice 5 is not taken, so the 4 chosen before stays.
    ChooseSkin(5);
    EXPECT_EQ(g().gSetup.intNowSkin, 4);
    // With the row gone the save has nothing to update, yet the choice still holds in memory.
    ExecOn(path, QStringLiteral("DELETE FROM tishidata"));
    ChooseSkin(2);
    EXPECT_EQ(g().gSetup.intNowSkin, 2);
}

}  // namespace
