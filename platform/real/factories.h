#pragma once
// The real services, one file each; InstallRealServices puts them into svc().
#include <QRect>
#include <QString>

class Autostart;
class Clock;
class DesktopShortcut;
class DialogRunner;
class FileDialogs;
class InstanceLock;
class Music;
class OldDatabases;
class Prompter;
class Screen;
class Shell;
class EUCPComm;
class Excel;
class SystemInfo;
class Tray;

// The markup a tray tooltip is given so that it shows `text` as plain text.
QString TrayToolTipMarkup(const QString& text);
// The panel of the X11 system tray (see tray_panel_x11.cpp); empty elsewhere.
QRect TrayPanelGeometry();

Prompter* MakeRealPrompter();
DialogRunner* MakeRealDialogRunner();
Clock* MakeRealClock();
Music* MakeRealMusic();
Screen* MakeRealScreen();
FileDialogs* MakeRealFileDialogs();
Shell* MakeRealShell();
Autostart* MakeRealAutostart();
DesktopShortcut* MakeRealDesktopShortcut();
SystemInfo* MakeRealSystemInfo();
InstanceLock* MakeRealInstanceLock();
Tray* MakeRealTray();
EUCPComm* MakeRealGateway();
OldDatabases* MakeRealOldDatabases();
// Workbooks: .xlsx written, .xlsx and .xls read.
Excel* MakeRealExcel();
