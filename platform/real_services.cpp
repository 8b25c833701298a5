/*
 * Fills the service table that svc() returns with the real implementations and sets the serial
 * lines before the gateway is made. The table's pointers start out null, so code that uses a
 * service must run after this. QCoreApplication must exist first, since applicationDirPath depends
 * on it.
 */
#include "real_services.h"

#include "real/factories.h"
#include "serial_qt.h"
#include "services.h"

#include <QCoreApplication>
#include <QDir>

void InstallRealServices()
{
    Services& s = svc();
    s.prompter = MakeRealPrompter();
    s.dialogs = MakeRealDialogRunner();
    s.clock = MakeRealClock();
    s.music = MakeRealMusic();
    s.screen = MakeRealScreen();
    s.fileDialogs = MakeRealFileDialogs();
    s.shell = MakeRealShell();
    s.autostart = MakeRealAutostart();
    s.shortcut = MakeRealDesktopShortcut();
    s.system = MakeRealSystemInfo();
    s.instance = MakeRealInstanceLock();
    s.tray = MakeRealTray();
    // The modem cards' lines: "COMn" through natus5.ini [Serial] Ports, else the system's ports.
    SetSerialLines(new QtSerialLines(
        QtSerialLines::configuredPorts(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("natus5.ini")))));
    s.gateway = MakeRealGateway();
    s.oldDb = MakeRealOldDatabases();
    s.excel = MakeRealExcel();
}
