/*
 * Checks four small pieces of the user interface without showing a window: how a status panel
 * shortens its text, how the tool menu builds and gates its actions, how skin colours reach entry
 * boxes, and how a text box treats the Tab key. The menu tests pass a recorder as the menu's
 * command target, then compare either the menus' contents or the recorded calls with the expected
 * names. The skin test fills its own station and puts it in scope before any colour is read.
 */
#include "ui/controls.h"
#include "ui/skin.h"
#include "ui/status_panel.h"
#include "ui/tool_menu.h"

#include "core/station.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Each override appends the object name of the action that should lead to it, so one list shows
// which commands ran and in what order.
class Commands : public ToolCommands {
public:
    QStringList calls;
    void mnuSetup_Click() override { calls << QStringLiteral("mnuSetup"); }
    void mnuDxqf_Click() override { calls << QStringLiteral("mnuDxqf"); }
    void mnuJsSetup_Click() override { calls << QStringLiteral("mnuJsSetup"); }
    void mnuRzSetup_Click() override { calls << QStringLiteral("mnuRzSetup"); }
    void mnuNotify_Click() override { calls << QStringLiteral("mnuNotify"); }
    void mnuWnl_Click() override { calls << QStringLiteral("mnuWnl"); }
    void mnuFudong_Click() override { calls << QStringLiteral("mnuFudong"); }
    void mnuLog_Click() override { calls << QStringLiteral("mnuLog"); }
    void mnuExit_Click() override { calls << QStringLiteral("mnuExit"); }
};

// Separators become "-", so comparing the list checks grouping and order as well as which actions
// are present. Hidden actions are listed too.
QStringList names(const QMenu* menu)
{
    QStringList n;
    for (QAction* a : menu->actions())
        n << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return n;
}

// A text too long for its panel: one that begins with a file's path loses
// the middle of the folders, so the file's name and what is said of it stay
// in sight; any other is cut at its end. The tool tip holds it whole.
TEST(StatusPanel, ALongTextKeepsItsEndWhenItBeginsWithAPath)
{
    StatusPanel panel(nullptr);
    panel.resize(400, 24);
    // The tail starts at the slash before the file's name, so only folders may be lost ahead of
    // it.
    const QString tail = QStringLiteral("/help5.doc不存在，错误代码：文件不存在");
    panel.setText(QStringLiteral("/home/shop/natus5/very/long/folder/names/that/never/fit/build/app") + tail);
    const QString shown = panel.shownText();
    EXPECT_TRUE(shown.endsWith(tail)) << qPrintable(shown);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home"))) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << qPrintable(shown);
    // Measured in the panel's own font, so the limit holds whichever font the machine has.
    EXPECT_LE(panel.fontMetrics().horizontalAdvance(shown), 400);

    panel.setText(QStringLiteral("可以按姓名、昵称、移动电话、其他电话、出生日期、结婚日期、回访日期、QQ/MSN、公司名称、地址等查找"));
    EXPECT_TRUE(panel.shownText().endsWith(QChar(0x2026))) << qPrintable(panel.shownText());
    // Without its last character, the ellipsis, the shown text must be an unbroken start of the
    // full one.
    EXPECT_TRUE(panel.text().startsWith(panel.shownText().chopped(1)));

    // Dropping the slash leaves a short text that doesn't begin with a path, which must appear
    // unchanged.
    panel.setText(tail.mid(1));
    EXPECT_EQ(panel.shownText(), panel.text());
}

}  // namespace

TEST(ToolMenu, TrayAndTickerShowTheSameActionsTheTickerWithoutFudong)
{
    Commands c;
    QWidget owner;
    ToolMenu tool(c, &owner);
    QMenu* tray = tool.makeMenu(&owner, true);
    QMenu* ticker = tool.makeMenu(&owner, false);
    EXPECT_EQ(names(tray), QStringList({"mnuSetup", "mnuDxqf", "mnuJsSetup", "mnuRzSetup", "-", "mnuNotify", "mnuWnl",
                                        "mnuFudong", "-", "mnuLog", "mnuExit"}));
    EXPECT_EQ(names(ticker), QStringList({"mnuSetup", "mnuDxqf", "mnuJsSetup", "mnuRzSetup", "-", "mnuNotify",
                                          "mnuWnl", "-", "mnuLog", "mnuExit"}));
    // Compares pointers: both menus hold the very same action, so a change of state reaches both.
    EXPECT_EQ(tray->actions().last(), ticker->actions().last());

    // The bracket and the lock act on both menus at once.
    tool.setCommandsEnabled(false, true);
    for (QAction* a : ticker->actions()) {
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        }
    }
    // With the first argument true and the second false, mnuDxqf stays disabled while mnuExit
    // works again.
    tool.setCommandsEnabled(true, false);
    EXPECT_FALSE(tool.action(QStringLiteral("mnuDxqf"))->isEnabled());
    EXPECT_TRUE(tool.action(QStringLiteral("mnuExit"))->isEnabled());
    EXPECT_FALSE(tool.action(QStringLiteral("mnuLog"))->isVisible());
    tool.setLogVisible(true);
    EXPECT_TRUE(tool.action(QStringLiteral("mnuLog"))->isVisible());
}

TEST(ToolMenu, CommandsReachTheMainWindowAndFudongLeavesItsMarkToTheCommand)
{
    Commands c;
    QWidget owner;
    ToolMenu tool(c, &owner);
    tool.action(QStringLiteral("mnuExit"))->trigger();
    QAction* fudong = tool.action(QStringLiteral("mnuFudong"));
    fudong->trigger();
    EXPECT_EQ(c.calls, QStringList({"mnuExit", "mnuFudong"}));
    // The recorder sets no mark, so a mark here would mean that triggering the action had toggled
    // it.
    EXPECT_FALSE(fudong->isChecked());
}

TEST(Skin, EntryBoxesTakeRolesOneAndTwoOfTheCurrentSkin)
{
    Station s;
    StationScope scope(s);
    s.gSkinColor[1] = {QString(), QStringLiteral("FFFFFF"), QStringLiteral("CCCCCC"), QStringLiteral("CCFFFF"),
                       QStringLiteral("Dbd187")};
    s.gSkinColor[2] = {QString(), QStringLiteral("000000"), QStringLiteral("000000"), QStringLiteral("000000"),
                       QStringLiteral("102030")};
    // Selects entry 4 of each role's list: "Dbd187" becomes the base (0xDB, 0xD1, 0x87) and
    // "102030" the text.
    s.gSetup.intNowSkin = 4;

    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* button = new QPushButton(&window);
    // Taken before the skin is applied, to show that a button's base is left alone.
    const QColor buttonBase = button->palette().color(QPalette::Base);
    ApplySkin(&window);
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0xDB, 0xD1, 0x87));
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(button->palette().color(QPalette::Base), buttonBase);

    // A skin number out of range reads as the default skin.
    s.gSetup.intNowSkin = 0;
    // Skin 0 falls back to entry 1 of role 1, "FFFFFF", rather than reading entry 0.
    EXPECT_EQ(SkinColor(1), QColor(0xFF, 0xFF, 0xFF));
}

// The text files put a TAB between their fields, so no text box may take one.
TEST(TextBox, TheTabKeyMovesOnInsteadOfTypingATab)
{
    QWidget w;
    QPlainTextEdit* box = TextBox(&w, QStringLiteral("生日快乐"));
    box->moveCursor(QTextCursor::End);
    // The event carries the tab character as a real key press does, so a box that accepted it
    // would insert it.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(box, &tab);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("生日快乐"));
}
