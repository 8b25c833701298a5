/*
 * Fetches one log text by ID; a query that succeeds without finding a row also returns the empty
 * text, so only a failed one reaches the message boxes.
 */
#include "work_log_read.h"

#include "database.h"
#include "station.h"

#include "platform/services.h"

QString GetRzContentFromMdb(int32_t id)
{
    Db& cn = g().gCnLocal;
    QString content;
    {
        // The inner block destroys the query before the error report uses the same connection.
        Query q(cn, QStringLiteral("SELECT Content FROM Gzrz WHERE ID = ?"), {id});
        if (q.next())
            content = q.textOrEmpty("Content");
        if (q.ok())
            return content;
    }
    if (TellDamage(cn, QStringLiteral("工作日志读取失败"), true).isEmpty())
        svc().prompter->msgBox(QStringLiteral("读取工作日志内容失败 ") + AdoErrorList(cn), AppTitle());
    return {};
}
