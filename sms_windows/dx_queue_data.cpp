/*
 * Builds what the queue view shows: the rows of the modem send queue as text cells, and one line
 * per card with its count for the day. The queue is read over the working connection, while the
 * card lines touch no database and get their counts through a callback. Cells are filled in the
 * order of the headers, so the two lists have to change together.
 */
#include "dx_queue_data.h"

#include "core/database.h"
#include "core/dx_setup.h"
#include "core/helpers.h"
#include "core/station.h"
#include "platform/db.h"

QStringList DxQueueHeaders()
{
    return {QStringLiteral("发送日期"), QStringLiteral("发送站点"),     QStringLiteral("短信类型"),
            QStringLiteral("类别"),     QStringLiteral("姓名"),         QStringLiteral("移动电话"),
            QStringLiteral("短信内容"), QStringLiteral("记事提醒日期"), QStringLiteral("记事提醒时间/附加提醒内容")};
}

namespace {

QString QueueCell(Query& q, const char* name) { return TrimBlanks(q.value(name).toString()); }

// The general date-and-time form: the date alone at midnight.
QString GeneralDateTime(const QString& raw)
{
    const QDateTime t = DbParseDateTime(raw);
    // Text that does not parse as a date is shown as stored, trimmed, so the cell does not go
    // blank.
    if (!t.isValid())
        return TrimBlanks(raw);
    return t.time() == QTime(0, 0) ? t.toString(QStringLiteral("yyyy-MM-dd"))
                                   : t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

int16_t GetSjDxStackRows(QList<DxQueueRow>& rows)
{
    Db& cn = *g().gCnWork;
    Query q(cn, QStringLiteral("select * from SjDxStack order by StackId"));
    while (q.next()) {
        DxQueueRow r;
        r.stackId = q.integer("StackId");
        const QDate start = DbParseDate(q.textOrEmpty("StartDate"));
        // 2012-01-01 counts as no start date and leaves the cell empty, as an unreadable date
        // does.
        const QString startCell =
            !start.isValid() || start == QDate(2012, 1, 1) ? QString() : start.toString(QStringLiteral("yyyy-MM-dd"));
        r.cells = {GeneralDateTime(q.textOrEmpty("datSendTime")), QueueCell(q, "strComputer"), QueueCell(q, "strType"),
                   QueueCell(q, "strBirthType"), QueueCell(q, "strTitle"), QueueCell(q, "strTel"), QueueCell(q, "strContent"),
                   startCell, QueueCell(q, "Time")};
        rows.append(r);
    }
    // An error can end the loop just as the last row does, so the query's state decides the
    // result.
    return q.ok() ? 1 : int16_t(AdoErrorCode(cn));
}

QString DxQueueResultText(int code)
{
    if (code == 1)
        return QStringLiteral("获取手机短信发送堆栈成功!");
    return code == -2 ? QStringLiteral("网络故障,从站获取手机短信发送堆栈失败!")
                      : QStringLiteral("共享冲突,从站获取手机短信发送堆栈失败!");
}

DxCardCounts SjHaveLines(const QString& dxUserFlag, const QString& dxUser, const QString& dxUserCom, bool master,
                         int dayLimit, const QDate& today, const std::function<int32_t(int, const QDate&)>& countOf)
{
    DxCardCounts out;
    if (dxUserFlag != QStringLiteral("1") || TrimBlanks(dxUserCom).isEmpty())
        return out;
    QStringList ports;
    SplitBlank(TrimBlanks(dxUserCom), ports);
    const QStringList cards = SplitCardList(dxUser, int(ports.size()));
    for (int i = 0; i < cards.size(); ++i) {
        // The callback takes the index from 0, the line shows it from 1: index 0 with 12 sent and
        // a limit of 200 gives "卡1(200):12" on the master, "卡1:12" elsewhere.
        const int32_t n = countOf(i, today);
        out.total += n;
        out.lines << (master ? QStringLiteral("卡%1(%2):%3").arg(i + 1).arg(dayLimit).arg(n)
                             : QStringLiteral("卡%1:%2").arg(i + 1).arg(n));
    }
    return out;
}

QString SjHaveToolTip(bool master)
{
    return master ? QStringLiteral("卡号(每天限量):今天已发送短信量") : QStringLiteral("卡号:今天已发送短信量");
}
