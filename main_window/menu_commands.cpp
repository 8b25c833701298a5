/*
 * Backs menu commands that need no widget, working through the station's globals and the platform
 * services; failures come back as text for the caller to show.
 */
#include "menu_commands.h"

#include "main_logic.h"

#include "core/settings.h"
#include "core/station.h"
#include "platform/services.h"

#include <QFileInfo>

QString HelpDocumentPath() { return g().dataDir() + QStringLiteral("help5.doc"); }

QString OpenHelpDocument()
{
    const QString path = HelpDocumentPath();
    if (svc().shell->openDocument(path))
        return QString();
    const QString why = QFileInfo::exists(path) ? QStringLiteral("没有可以打开该文档的程序") : QStringLiteral("文件不存在");
    return path + QStringLiteral("不存在，错误代码：") + why;
}

void AfterJfQuery(MainLogic& logic)
{
    Station& s = g();
    // The flag must be read before it is cleared; a master stays as it is.
    if (s.gJfQueryNetErr && !s.isMaster())
        logic.ProcOffLine();
    s.gJfQueryNetErr = false;
}

void ChooseSkin(int n)
{
    if (n < 1 || n > 4)
        return;
    g().gSetup.intNowSkin = uint8_t(n);
    EditSetupToMdb();
}
