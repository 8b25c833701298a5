/*
 * Checks the autostart switch and the desktop shortcut against fake system services. ToggleAutorun
 * passes the program and database paths to the autostart service and returns the resulting state,
 * the button's caption and a status text that is empty on success; AutorunNow reads the same state
 * without changing it.
 */
#include "main_window/run_mode.h"

#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

class RunModeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Both paths contain blanks and Chinese characters, which the expected command must carry
        // unchanged.
        fakes().system.dir = QStringLiteral("/opt/云雀 生日");
        g().gDbPath = QStringLiteral("/data/店 1/natus5.db");
    }
};

TEST_F(RunModeTest, TheButtonSwitchesTheEntryOnForThisProgramAndDatabaseAndOffAgain)
{
    EXPECT_EQ(AutorunNow().caption, QStringLiteral("开启自动运行"));
    // The argument is the state before the click, so false switches on. The caption names the next
    // action, not the state.
    AutorunState s = ToggleAutorun(false);
    EXPECT_TRUE(s.on);
    EXPECT_EQ(s.caption, QStringLiteral("关闭自动运行"));
    EXPECT_TRUE(s.status.isEmpty());
    EXPECT_EQ(fakes().autostart.command, QStringLiteral("/opt/云雀 生日/natus5 /data/店 1/natus5.db"));
    EXPECT_TRUE(AutorunNow().on);

    s = ToggleAutorun(true);
    EXPECT_FALSE(s.on);
    EXPECT_EQ(s.caption, QStringLiteral("开启自动运行"));
    EXPECT_FALSE(fakes().autostart.on);
}

TEST_F(RunModeTest, AFailureKeepsTheCaptionAndSaysSo)
{
    fakes().autostart.fails = true;
    AutorunState s = ToggleAutorun(false);
    EXPECT_FALSE(s.on);
    EXPECT_EQ(s.caption, QStringLiteral("开启自动运行"));
    EXPECT_EQ(s.status, QStringLiteral("开启自动运行设置失败,如果被杀毒软件或防火墙拦截,请重启云雀生日提醒软件后再次开启！"));

    // Set directly, because a toggle cannot switch the entry on while fails is set.
    fakes().autostart.on = true;
    s = ToggleAutorun(true);
    EXPECT_TRUE(s.on);
    EXPECT_EQ(s.caption, QStringLiteral("关闭自动运行"));
    EXPECT_EQ(s.status, QStringLiteral("关闭自动运行设置失败,注意杀毒软件或防火墙是否拦截,请重启云雀生日提醒软件后再次关闭！"));
}

TEST_F(RunModeTest, TheShortcutPointsAtTheProgram)
{
    EXPECT_EQ(CreateDesktopShortcut(QIcon()), QStringLiteral("云雀生日提醒v5.2的快捷方式创建成功!"));
    EXPECT_EQ(fakes().shortcut.created, QStringList{QStringLiteral("云雀生日提醒v5.2=/opt/云雀 生日/natus5")});
    // Both entries name the running program, whatever its file is called.
    fakes().system.file = QStringLiteral("云雀生日提醒");
    fakes().shortcut.created.clear();
    CreateDesktopShortcut(QIcon());
    EXPECT_EQ(fakes().shortcut.created, QStringList{QStringLiteral("云雀生日提醒v5.2=/opt/云雀 生日/云雀生日提醒")});
    ToggleAutorun(false);
    EXPECT_EQ(fakes().autostart.command, QStringLiteral("/opt/云雀 生日/云雀生日提醒 /data/店 1/natus5.db"));
    // SetUp sets the folder but not the file name, so the name is put back here.
    fakes().system.file = QStringLiteral("natus5");
    fakes().autostart.on = false;
    fakes().shortcut.fails = true;
    EXPECT_EQ(CreateDesktopShortcut(QIcon()), QStringLiteral("快捷方式创建失败!"));
}

}  // namespace
