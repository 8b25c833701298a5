#pragma once
// The menu "操作" (mnuTool): popped up by the tray icon and, without
// 浮动窗口(&F), by the floating ticker. Both menus show the same actions, so
// disabling, hiding or checking a command shows in both at once.
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

// The commands behind the menu, carried out by the main window.
class ToolCommands {
public:
    virtual ~ToolCommands() = default;
    virtual void mnuSetup_Click() = 0;
    virtual void mnuDxqf_Click() = 0;
    virtual void mnuJsSetup_Click() = 0;
    virtual void mnuRzSetup_Click() = 0;
    virtual void mnuNotify_Click() = 0;
    virtual void mnuWnl_Click() = 0;
    virtual void mnuFudong_Click() = 0;
    virtual void mnuLog_Click() = 0;
    virtual void mnuExit_Click() = 0;
};

class ToolMenu : public QObject {
public:
    ToolMenu(ToolCommands& commands, QObject* parent);

    // A menu "操作" owned by `parent`; the ticker's has no 浮动窗口(&F).
    QMenu* makeMenu(QWidget* parent, bool withFudong) const;
    QAction* action(const QString& name) const;

    // The modal bracket: every command off; or on, 短信群发(&D) only when `dxqf`.
    void setCommandsEnabled(bool enabled, bool dxqf);
    // 登录(&L) shows only while the lock is on.
    void setLogVisible(bool visible);

private:
    QAction* add(const char* name, const QString& caption, void (ToolCommands::*command)());

    ToolCommands& commands_;
    QList<QAction*> actions_;
};
