/*
 * Creates one set of named actions and builds menus from it. Triggering an action calls the
 * matching method of the ToolCommands object, which is held by reference and must outlive the
 * ToolMenu. Later calls pick out actions by object name, so those names must match the ones given
 * in the constructor. The order of creation there is also the order in the menus.
 */
#include "ui/tool_menu.h"

#include <QAction>
#include <QMenu>

ToolMenu::ToolMenu(ToolCommands& commands, QObject* parent) : QObject(parent), commands_(commands)
{
    add("mnuSetup", QStringLiteral("生日管理(&S)"), &ToolCommands::mnuSetup_Click);
    add("mnuDxqf", QStringLiteral("短信群发(&D)"), &ToolCommands::mnuDxqf_Click);
    add("mnuJsSetup", QStringLiteral("记事管理(&J)"), &ToolCommands::mnuJsSetup_Click);
    add("mnuRzSetup", QStringLiteral("日志管理(&R)"), &ToolCommands::mnuRzSetup_Click);
    add("mnuNotify", QStringLiteral("生日提醒(&B)"), &ToolCommands::mnuNotify_Click);
    add("mnuWnl", QStringLiteral("记事/日志(&W)"), &ToolCommands::mnuWnl_Click);

    auto* fudong = new QAction(QStringLiteral("浮动窗口(&F)"), this);
    fudong->setObjectName(QStringLiteral("mnuFudong"));
    fudong->setCheckable(true);
    // Qt toggles a checkable action before it emits triggered, so an unmarked item arrives here
    // marked and is unmarked again. setChecked does not emit triggered, so the handler does not
    // call itself.
    connect(fudong, &QAction::triggered, this, [this, fudong] {
        // The mark is the command's to set: undo the toggle the menu made.
        fudong->setChecked(!fudong->isChecked());
        commands_.mnuFudong_Click();
    });
    actions_ << fudong;

    add("mnuLog", QStringLiteral("登录(&L)"), &ToolCommands::mnuLog_Click)->setVisible(false);
    add("mnuExit", QStringLiteral("退出(&E)"), &ToolCommands::mnuExit_Click);
}

QAction* ToolMenu::add(const char* name, const QString& caption, void (ToolCommands::*command)())
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, command] { (commands_.*command)(); });
    actions_ << a;
    return a;
}

QAction* ToolMenu::action(const QString& name) const
{
    for (QAction* a : actions_)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QMenu* ToolMenu::makeMenu(QWidget* parent, bool withFudong) const
{
    auto* menu = new QMenu(QStringLiteral("操作"), parent);
    menu->setObjectName(QStringLiteral("mnuTool"));
    for (QAction* a : actions_) {
        const QString name = a->objectName();
        if (name == QLatin1String("mnuFudong") && !withFudong)
            continue;
        // The separators are made anew for each menu, unlike the shared actions, and go in just
        // before the action they precede.
        if (name == QLatin1String("mnuNotify"))
            menu->addSeparator()->setObjectName(QStringLiteral("mnuSeperator1"));
        if (name == QLatin1String("mnuLog"))
            menu->addSeparator()->setObjectName(QStringLiteral("mnuSeperator2"));
        menu->addAction(a);
    }
    return menu;
}

void ToolMenu::setCommandsEnabled(bool enabled, bool dxqf)
{
    // dxqf counts only for mnuDxqf and only while enabled is true: (true, false) leaves that one
    // command off, (false, true) turns it off with the rest.
    for (QAction* a : actions_)
        a->setEnabled(a->objectName() == QLatin1String("mnuDxqf") ? enabled && dxqf : enabled);
}

void ToolMenu::setLogVisible(bool visible)
{
    if (QAction* a = action(QStringLiteral("mnuLog")))
        a->setVisible(visible);
}
