#include "schema_wait.h"

#include "history.h"
#include "queue.h"

#include "core/schema_upgrade.h"
#include "core/station.h"

#include "platform/db.h"

bool DxSchemaReady()
{
    Station& s = g();
    QString panel;
    if (!s.gSchemaWait.isEmpty()) {
        ShortBusyWait quick(s.gCnLocal);
        QString cause;
        s.gSchemaWait = UpgradeSchema(s.gCnLocal, &cause) ? QString() : cause;
        if (s.gSchemaWait.isEmpty())
            panel = QStringLiteral("生日数据库升级完成,短信恢复发送");
    }
    const QString why = DxSchemaWaitCause();
    const QString then = s.isMaster() ? QStringLiteral(",每分钟自动重试升级")
                                      : QStringLiteral(",主站运行本版本程序完成升级后自动恢复");
    const bool channel = s.gDxSetup.DxUserFlag.str() == QLatin1String("1");
    if (!why.isEmpty() && channel) {
        // The master's own wait gets a row in its history; a slave's is told
        // on its own panel only: the shared history is the master's, and the
        // file waited for is on another machine.
        if (s.isMaster())
            s.gSchemaWaitRow = {s.gDbPath, why};  // its cause that of the last try
        panel = QStringLiteral("短信等待数据库升级:") + why + then;
    }
    // One row for the wait, written once it can be (also after the wait).
    if (!s.gSchemaWaitRow.why.isEmpty() && s.isMaster()) {
        ShortBusyWait quick(*s.gCnWork);
        if (SaveDxHist(s.gComputer, QString(), -1, -1, NoneDate(), QString(), QString(), QString(), QString(), 0,
                       QStringLiteral("短信等待生日数据库升级后发送(") + s.gSchemaWaitRow.file + QLatin1Char(')'), 0,
                       s.gDxSetup.DxUser.trimmed(), QString(), DxStatusFailed(),
                       QStringLiteral("升级未完成:") + s.gSchemaWaitRow.why))
            s.gSchemaWaitRow = {};
    }
    // Over what a failed row write put there; a wait of the greetings for a
    // held file is over once they wait for the upgrade or may go again.
    if (!panel.isEmpty()) {
        EndGreetingWait();
        SetPanel(3, panel);
    }
    return why.isEmpty();
}

QString DxSchemaWaitCause()
{
    Station& s = g();
    if (s.isMaster())
        return s.gSchemaWait;
    if (!s.gOnLine)
        return {};
    const int version = SchemaVersion(s.gCnServer);
    return version > 0 && version < LatestSchemaVersion() ? QStringLiteral("主站数据库尚未升级") : QString();
}
