#pragma once
// The settings window's autostart and desktop shortcut buttons.
#include <QIcon>
#include <QString>

// The program this station runs: the running program's own file, whatever
// it is called.
QString ProgramFile();

struct AutorunState {
    bool on = false;      // chkRun ticked
    QString caption;      // cmdRun: "开启自动运行" while off, "关闭自动运行" while on
    QString status;       // the status bar's text, "" when nothing is to be told
};
// The button's state as the autostart entry says.
AutorunState AutorunNow();
// One press of the button: switches the entry on (starting this program on
// this station's database) or off.
AutorunState ToggleAutorun(bool on);

// Writes the desktop shortcut with the program's own icon; the status bar's text.
QString CreateDesktopShortcut(const QIcon& icon);
