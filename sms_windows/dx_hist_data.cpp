/*
 * Reads and deletes the rows of the sent and received SMS history and supplies the window's lists,
 * cells and messages. A query turns each record into a row of ready texts whose positions must
 * agree with the headers and with the DxHistCol and DxRcvCol numbers. Database calls use the
 * shared working connection and return 1, or the code Fail takes from that connection, which the
 * text functions turn into a message. Fail therefore has to be called before anything else uses
 * the connection.
 */
#include "dx_hist_data.h"

#include "core/database.h"
#include "core/helpers.h"
#include "core/station.h"
#include "platform/db.h"

namespace {

// A stored StartDate of this day means that there is none, and its cell is left empty.
const QString kDxHistDataNoDate = QStringLiteral("2012-01-01");

QString DateTimeCell(Query& q, const char* name)
{
    const QString raw = q.textOrEmpty(name);
    const QDateTime t = DbParseDateTime(raw);
    // A value that does not parse is shown trimmed as it stands, so that an odd record stays
    // visible.
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : TrimBlanks(raw);
}

QString HistCell(Query& q, const char* name) { return TrimBlanks(q.value(name).toString()); }

int16_t Fail(Db& cn) { return int16_t(AdoErrorCode(cn)); }

int16_t DeleteIds(const char* table, const QList<qint64>& ids)
{
    Db& cn = *g().gCnWork;
    // Nothing to delete counts as done; going on would open a transaction for no statement.
    if (ids.isEmpty())
        return 1;
    // One statement unless the list outgrows what a statement may bind.
    const int chunk = qMax(1, qMin(500, cn.maxParams()));
    // All groups of ids share this transaction, so the deletes are committed together or, after a
    // failure, not committed at all.
    Transaction tx(cn);
    if (!tx.ok())
        return Fail(cn);
    // With 1200 ids and room for at least 500 parameters the groups are 500, 500 and 200; a lower
    // limit of the connection gives smaller groups.
    for (int at = 0; at < ids.size(); at += chunk) {
        QVariantList params;
        QStringList marks;
        for (int i = at; i < qMin(at + chunk, int(ids.size())); ++i) {
            params << ids.at(i);
            marks << QStringLiteral("?");
        }
        // The ids are bound as parameters, but the table name goes into the statement as text, so
        // it must remain a constant given by this code.
        if (!cn.exec(QStringLiteral("delete from %1 where ID in (%2)").arg(QLatin1String(table), marks.join(u',')),
                     params))
            return Fail(cn);
    }
    return tx.commit() ? 1 : Fail(cn);
}

}  // namespace

QStringList DxHistHeaders()
{
    // The order is that of the cells built in GetandDispDxHist: the status heading is at index 13,
    // as is DxHistCol::Status. A column moved here must be moved in all three places.
    return {QStringLiteral("发送日期"), QStringLiteral("站点名称"), QStringLiteral("短信类型"),
            QStringLiteral("类别"),     QStringLiteral("姓名"),     QStringLiteral("移动电话"),
            QStringLiteral("号码数量"), QStringLiteral("短信内容"), QStringLiteral("短信数量"),
            QStringLiteral("记事提醒日期"), QStringLiteral("记事提醒时间/附加提醒内容"),
            QStringLiteral("短信账号"), QStringLiteral("预约时间"), QStringLiteral("发送状态"),
            QStringLiteral("原因")};
}

QStringList DxRcvHeaders()
{
    return {QStringLiteral("接收日期"), QStringLiteral("移动电话"), QStringLiteral("类别"),
            QStringLiteral("姓名"),     QStringLiteral("短信内容"), QStringLiteral("短信账号")};
}

QStringList DxTypeEntries()
{
    // The first entry stands for no filter. The others are compared with strType for equality, so
    // they must be spelled exactly as the records store them.
    return {QStringLiteral("所有"),     QStringLiteral("生日短信"), QStringLiteral("婚日短信"),
            QStringLiteral("满月短信"), QStringLiteral("百天短信"), QStringLiteral("半岁短信"),
            QStringLiteral("成长短信"), QStringLiteral("附加短信"), QStringLiteral("记事短信"),
            QStringLiteral("积分短信"), QStringLiteral("储值短信"), QStringLiteral("群发短信")};
}

QStringList DxStatusEntries()
{
    return {QStringLiteral("所有"),     QStringLiteral("发送成功"), QStringLiteral("发送失败"),
            QStringLiteral("网络故障"), QStringLiteral("取消发送"), QStringLiteral("发送结果未知")};
}

QStringList DxComputerEntries() { return {QStringLiteral("所有站点"), QStringLiteral("本站")}; }

DxHistRange MakeDxHistRange(const QString& chosenStart, const QString& chosenEnd, const QDate& today)
{
    const QString start = chosenStart.isEmpty() ? QStringLiteral("2011-01-01") : chosenStart;
    // Tomorrow's midnight takes in all of today: for 2024-05-03 the range ends at 2024-05-04
    // 00:00:00. A chosen end of 2024-05-03 ends at the start of that day.
    const QString end = chosenEnd.isEmpty() ? DbDateText(today.addDays(1)) : chosenEnd;
    return {start + QStringLiteral(" 00:00:00"), end + QStringLiteral(" 00:00:00")};
}

QString DxChosenDate(const QString& pickerText)
{
    QString t = pickerText;
    // "公历2024年 05月03日" loses its blank and its two-character prefix and becomes "2024年05月03日". The
    // year is then at 0, the month at 5 and the day at 8, which holds only for a four-digit year
    // and a two-digit month.
    t.remove(u' ');
    if (t.startsWith(QStringLiteral("公历")))
        t = t.mid(2);
    if (t.isEmpty())
        return {};
    return t.mid(0, 4) + u'-' + t.mid(5, 2) + u'-' + t.mid(8, 2);
}

QString DxContentCell(const QString& content)
{
    const QString t = TrimBlanks(content);
    // 130 characters stay whole; 131 become 130 and three dots. The cell is for display, and
    // GetHistDxContent gives the full text.
    return t.size() > 130 ? t.left(130) + QStringLiteral("...") : t;
}

int16_t GetandDispDxHist(const DxHistRange& range, const DxHistFilter& filter, QList<DxHistRow>& rows)
{
    Db& cn = *g().gCnWork;
    // Each filter is bound twice: the first value switches its condition off when empty, the
    // second is compared with the column. The parameters must keep the order of the question
    // marks.
    Query q(cn,
            QStringLiteral("select * from dxhistory where datSdDate >= ? and datSdDate <= ?"
                           " and (? = '' or strComputer = ?) and (? = '' or strType = ?)"
                           " and (? = '' or strStatus = ?) order by datSdDate"),
            {range.from, range.to, filter.computer, filter.computer, filter.type, filter.type, filter.status,
             filter.status});
    while (q.next()) {
        DxHistRow r;
        r.id = q.integer("ID");
        const QString start = HistCell(q, "StartDate");
        const QDate startDate = DbParseDate(start);
        // Three cases: text that is no date is shown as it stands, the no-date day gives an empty
        // cell, and any other day is written as yyyy-MM-dd.
        const QString startCell = !startDate.isValid() ? start
                                  : startDate == DbParseDate(kDxHistDataNoDate)
                                      ? QString()
                                      : startDate.toString(QStringLiteral("yyyy-MM-dd"));
        r.cells = {DateTimeCell(q, "datSdDate"), HistCell(q, "strComputer"), HistCell(q, "strType"),
                   HistCell(q, "strBirthType"),      HistCell(q, "strTitle"),    HistCell(q, "strTel"),
                   HistCell(q, "intTelNum"),         DxContentCell(q.textOrEmpty("strContent")),
                   HistCell(q, "intDxNum"),          startCell,              HistCell(q, "Time"),
                   HistCell(q, "strDxUser"),         HistCell(q, "strYyDate"),   HistCell(q, "strStatus"),
                   HistCell(q, "strFor")};
        r.sent = r.cells.at(13) == QStringLiteral("发送成功");
        rows.append(r);
    }
    // next() ends the loop both at the last row and on an error, so ok() has to tell them apart.
    return q.ok() ? 1 : Fail(cn);
}

int16_t GetandDispDxRcv(const DxHistRange& range, QList<DxRcvRow>& rows)
{
    Db& cn = *g().gCnWork;
    // Newest first, while the sent list runs from oldest to newest.
    Query q(cn,
            QStringLiteral("select * from DxRcvHist where datRcvDate >= ? and datRcvDate <= ?"
                           " order by datRcvDate desc"),
            {range.from, range.to});
    while (q.next()) {
        DxRcvRow r;
        r.id = q.integer("ID");
        r.cells = {DateTimeCell(q, "datRcvDate"), HistCell(q, "strTel"),
                   HistCell(q, "strBirthType"),       HistCell(q, "strTitle"),
                   DxContentCell(q.textOrEmpty("strContent")), HistCell(q, "strDxUser")};
        rows.append(r);
    }
    return q.ok() ? 1 : Fail(cn);
}

int16_t DelDxHistFromMdb(const QList<qint64>& ids) { return DeleteIds("dxhistory", ids); }
int16_t DelDxRcvFromMdb(const QList<qint64>& ids) { return DeleteIds("DxRcvHist", ids); }

int16_t ClearDxHistTable(int tab)
{
    Db& cn = *g().gCnWork;
    // Any tab other than 1 empties the received table, so callers must pass a valid tab.
    const bool ok = cn.exec(tab == 1 ? QStringLiteral("delete from dxhistory") : QStringLiteral("delete from DxRcvHist"));
    return ok ? 1 : Fail(cn);
}

int16_t GetHistDxContent(qint64 id, QString& text, DxHistOccasion* occasion)
{
    Db& cn = *g().gCnWork;
    Query q(cn, QStringLiteral("select strContent, BirthId, CzId, StartDate, Time, datSdDate from dxhistory where ID = ?"),
            {id});
    // A false result may mean no such row or a failed read, so the error is tested before 0 is
    // returned. In both cases text and occasion stay untouched.
    const bool found = q.next();
    if (!q.ok())
        return Fail(cn);
    if (!found)
        return 0;
    text = q.textOrEmpty("strContent");
    if (occasion) {
        // A null id becomes -1, the value DxHistOccasion starts with, so that it is not taken for
        // a record numbered 0.
        occasion->BirthId = q.isNull("BirthId") ? -1 : int32_t(q.integer("BirthId"));
        occasion->CzId = q.isNull("CzId") ? -1 : int32_t(q.integer("CzId"));
        // Missing or unreadable text gives an invalid date, which the caller has to handle; ReSend
        // puts its no-date day there.
        occasion->StartDate = DbParseDate(q.textOrEmpty("StartDate"));
        occasion->Time = q.textOrEmpty("Time");
        occasion->written = DbParseDateTime(q.textOrEmpty("datSdDate"));
    }
    return q.ok() ? 1 : Fail(cn);
}

QString DxQueryResultText(int tab, int code)
{
    const QString what = tab == 1 ? QStringLiteral("查询短信发送历史记录") : QStringLiteral("查询短信接收历史记录");
    if (code == 1)
        return what + QStringLiteral("成功!");
    // Every code other than 1 and -2 is worded as a sharing conflict.
    return (code == -2 ? QStringLiteral("网络故障,") : QStringLiteral("共享冲突,")) + what + QStringLiteral("失败!");
}

QString DxRowKey(qint64 id) { return QStringLiteral("R") + QString::number(id); }
// Drops the first character without looking at it, so "R42" gives 42; a remainder that is no
// number gives 0.
qint64 DxRowId(const QString& key) { return key.mid(1).toLongLong(); }

namespace {
QString DelWord(int tab) { return tab == 1 ? QStringLiteral("发送短信记录") : QStringLiteral("接收短信记录"); }
QString ClearWord(int tab) { return tab == 1 ? QStringLiteral("短信发送记录") : QStringLiteral("短信接收记录"); }
}  // namespace

QString DxDelAskText(int tab, int n)
{
    if (n == 1)
        return QStringLiteral("确认删除此条") + DelWord(tab);
    return QStringLiteral("确认删除所选择的") + QString::number(n) + QStringLiteral("条") + DelWord(tab);
}

QString DxDelProgressText(int tab) { return DelWord(tab) + QStringLiteral("删除进行中，请稍候..."); }

QString DxDelDoneText(int tab)
{
    return tab == 1 ? QStringLiteral("删除短信发送记录成功!") : QStringLiteral("删除短信接收记录成功!");
}

QString DxDelFailText(int tab, int code)
{
    // Meant for failures alone: a code of 1 would also be worded as a conflict, so callers test
    // for success first.
    return (code == -2 ? QStringLiteral("网络故障,") : QStringLiteral("生日数据库共享访问冲突,")) + DelWord(tab) +
           QStringLiteral("删除失败!");
}

QString DxClearAskText(int tab) { return QStringLiteral("确认清空%1吗?").arg(ClearWord(tab)); }
QString DxClearDoneText(int tab) { return QStringLiteral("成功清空%1!").arg(ClearWord(tab)); }

QString DxClearFailText(int tab, int code)
{
    return (code == -2 ? QStringLiteral("网络故障,清空") : QStringLiteral("共享冲突,清空")) + ClearWord(tab) +
           QStringLiteral("失败!");
}
