/*
 * Reads the notes whose span touches a window of days and turns each into one record per day on
 * which its repeat rule falls. The query only narrows the rows by start and end date; JsRuleDays
 * then works out the days, and a note with none is dropped. Text fields are cut to set widths on
 * the way into the record.
 */
#include "js_due.h"

#include "js_recurrence.h"

#include "core/database.h"
#include "core/fixed_text.h"
#include "core/station.h"
#include "platform/services.h"

namespace {

// A recipient list field of an occurrence: its blanks become TABs.
QString tabbed(const QString& s, int width) { return CutToWidth(QString(s).replace(QLatin1Char(' '), QLatin1Char('\t')), width); }

}  // namespace

bool GetJsTxDue(const QDate& from, const QDate& to, std::vector<JsTxOccRec>& list)
{
    list.clear();
    Db& cn = g().gCnLocal;
    std::vector<QDate> days;
    {
        // Two spans overlap when each starts no later than the other ends, hence the order `to`,
        // `from` for the two placeholders.
        Query q(cn,
                QStringLiteral("SELECT ID,strTitle,datStart,datEnd,strTime,strStyle,intNum1,intNum2,strOpt,"
                               "strCaption,strSrId,strType,strNichen,strChenhu,strTel,strContent,strProcDate "
                               "FROM JsTx WHERE datStart<=? AND datEnd>=?"),
                {to, from});
        while (q.next()) {
            JsRule rule;
            rule.start = DbParseDate(q.textOrEmpty(2));
            rule.end = DbParseDate(q.textOrEmpty(3));
            rule.style = q.textOrEmpty(5);
            rule.num1 = q.isNull(6) ? 0 : int(q.integer(6));
            rule.num2 = q.isNull(7) ? 0 : int(q.integer(7));
            days.clear();
            JsRuleDays(rule, from, to, days);
            if (days.empty())
                continue;
            JsTxOccRec occ;
            occ.Id = int32_t(q.integer(0));
            occ.strTitle = CutToWidth(q.textOrEmpty(1), 100);
            occ.strTime = CutToWidth(q.textOrEmpty(4), 5);
            occ.strOpt = CutToWidth(q.textOrEmpty(8), 1);
            occ.strCaption = tabbed(q.textOrEmpty(9), 85);
            occ.strSrId = tabbed(q.textOrEmpty(10), 55);
            occ.strType = tabbed(q.textOrEmpty(11), 55);
            occ.strNichen = tabbed(q.textOrEmpty(12), 85);
            occ.strChenhu = tabbed(q.textOrEmpty(13), 35);
            occ.strTel = tabbed(q.textOrEmpty(14), 60);
            occ.strContent = CutToWidth(q.textOrEmpty(15), 100);
            occ.strProcDate = CutToWidth(q.textOrEmpty(16), 14);
            // The record is filled once and copied for each day, with OccDate alone changing.
            for (const QDate& d : days) {
                occ.OccDate = d;
                list.push_back(occ);
            }
        }
        // The loop also ends when reading fails, so ok() must be asked before an empty list may
        // mean that nothing is due.
        if (q.ok())
            return !list.empty();
    }
    if (TellDamage(cn, QStringLiteral("记事提醒读取失败"), true).isEmpty())
        svc().prompter->msgBox(QStringLiteral("读取生日数据库失败 ") + AdoErrorList(cn), AppTitle(), MsgIcon::None,
                               MsgButtons::Ok);
    return false;
}
