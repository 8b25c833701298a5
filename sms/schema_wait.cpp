#include "schema_wait.h"

#include "history.h"
#include "queue.h"

#include "core/schema_upgrade.h"
#include "core/station.h"

bool DxSchemaReady()
{
    Station& s = g();
    if (!s.gSchemaWait.isEmpty()) {
        QString cause;
        s.gSchemaWait = UpgradeSchema(s.gCnLocal, &cause) ? QString() : cause;
        if (s.gSchemaWait.isEmpty())
            SetPanel(3, QStringLiteral("生日数据库升级完成,短信恢复发送"));
    }
    QString why, file, then;
    if (s.isMaster()) {
        why = s.gSchemaWait;
        file = s.gDbPath;
        then = QStringLiteral(",每分钟自动重试升级");
    } else if (s.gOnLine) {
        const int version = SchemaVersion(s.gCnServer);
        if (version > 0 && version < LatestSchemaVersion()) {
            why = QStringLiteral("主站数据库尚未升级");
            file = s.gSetup.strServer.trimmed();
            then = QStringLiteral(",主站运行本版本程序完成升级后自动恢复");
        }
    }
    if (why.isEmpty())
        return true;
    if (s.gDxSetup.DxUserFlag.str() == QLatin1String("1")) {
        // One row for the wait, its time and cause those of the last try.
        SaveDxHist(s.gComputer, QString(), -1, -1, NoneDate(), QString(), QString(), QString(), QString(), 0,
                   QStringLiteral("短信等待生日数据库升级后发送(") + file + QLatin1Char(')'), 0,
                   s.gDxSetup.DxUser.trimmed(), QString(), DxStatusFailed(), QStringLiteral("升级未完成:") + why);
        SetPanel(3, QStringLiteral("短信等待数据库升级:") + why + then);
    }
    return false;
}
