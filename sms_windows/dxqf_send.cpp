#include "dxqf_send.h"

#include "dx_send_rules.h"

#include "core/database.h"
#include "core/dx_setup.h"
#include "core/helpers.h"
#include "core/station.h"
#include "platform/db.h"
#include "platform/sms_gateway.h"
#include "sms/gateway_send.h"
#include "sms/queue.h"
#include "sms/sms_engine.h"

namespace {

const QString kKind = QStringLiteral("群发短信");
constexpr int kBatch = 10;

bool hasPlaceholder(const QString& text)
{
    for (const QString& code : GroupPlaceholders())
        if (text.contains(code))
            return true;
    return false;
}

// The text each recipient gets; a recipient whose text would be blank (an
// extra number, or a row without the values the placeholders name) is left out.
struct Personal {
    const DxqfRecipient* to;
    QString text;
};

QList<Personal> personalTexts(const QList<DxqfRecipient>& recipients, const QString& text)
{
    QList<Personal> out;
    for (const DxqfRecipient& r : recipients) {
        const QString filled = FillPlaceholders(text, r.values);
        if (!TrimBlanks(filled).isEmpty())
            out.append({&r, filled});
    }
    return out;
}

QString modemSend(const QList<Personal>& sms)
{
    const Station& s = g();
    // A file another station holds is not waited for on the main window: the
    // user is told to send the rest later.
    ShortBusyWait quick(*s.gCnWork);
    const qint64 heldBefore = s.gCnWork->heldCount();
    int n = 0;
    for (const Personal& p : sms) {
        if (!smsEngine().PutSjDxStack(-1, -1, s.gComputer, kKind, NoneDate(), QString(), p.to->category, p.to->name,
                                      p.to->tel, p.text, -1))
            return (s.gCnWork->heldCount() != heldBefore ? HeldMasterFileText()
                                                          : QStringLiteral("共享冲突或网络故障")) +
                   QStringLiteral(",短信群发中断,只有") + QString::number(n) +
                   QStringLiteral("条短信已发送至手机/短信猫短信发送队列,请通过短信记录窗口查看短信发送结果");
        ++n;
    }
    return QString::number(n) + QStringLiteral("条短信已发送至手机/短信猫短信发送队列,请通过短信记录窗口查看短信发送结果");
}

// Why a request could not be written to the master's file, by the errors the
// working connection reported: a full disk and a file another station holds
// are told as such, anything else as a sharing conflict.
QString relayCause(int code)
{
    if (code != -1)
        return QStringLiteral("网络故障");
    for (const DbError& e : g().gCnWork->errors()) {
        if ((e.code & 0xff) == 13)  // SQLITE_FULL
            return QStringLiteral("主站磁盘已满,数据库文件无法写入");
        if ((e.code & 0xff) == 5 || (e.code & 0xff) == 6)  // SQLITE_BUSY, SQLITE_LOCKED
            return HeldMasterFileText();
    }
    return QStringLiteral("共享冲突");
}

DxqfSendResult relaySend(const QList<Personal>& sms, const QString& schedule)
{
    const Station& s = g();
    DxqfSendResult r;
    const QString tail = QStringLiteral("条短信已投放到主站(由主站代理发送),稍候请通过发送记录窗口查看短信发送结果");
    // A file another station holds is not waited for on the main window: the
    // user is told to send the rest later.
    ShortBusyWait quick(*s.gCnWork);
    int n = 0;
    for (const Personal& p : sms) {
        const int code = smsEngine().AddCsJsdxToMdb(s.gComputer, kKind, p.to->category, p.to->name, p.to->tel, 1,
                                                    p.text, schedule, -1, -1, NoneDate(), QString(),
                                                    QStringLiteral("0"));
        if (code != 1) {
            r.message = relayCause(code) + QStringLiteral(",短信群发中断,只有") + QString::number(n) + tail;
            r.offline = code != -1;
            return r;
        }
        ++n;
    }
    r.message = QString::number(n) + tail;
    return r;
}

// The balance check before any gateway send: "" when the balance buys every
// part, else the refusal.
QString balanceRefusal(const QString& account, const QString& text, int mobiles)
{
    const QString check = QStringLiteral("请联系云雀生日提醒v5.2,确认帐号") + account + QStringLiteral("是否有效?");
    QString buffer = QString(10, QLatin1Char(' '));
    const int code = gateway().GetBalance(account, buffer);
    if (code == 101)
        return QStringLiteral("获取网络短信帐号余额时网络故障,短信发送失败");
    if (code == 12)
        return QStringLiteral("帐号余额获得失败,短信发送失败。\r\n") + check;
    if (code != 1)
        return QStringLiteral("帐号余额获得其他错误值:") + QString::number(code) +
               QStringLiteral(",短信发送失败。\r\n") + check;
    const qsizetype per = 70 - DxSignature(g().gDxSetup.DxTail.str()).size();
    const qint64 parts = (text.size() + per - 1) / per;
    if (qint64(mobiles) * parts > BalanceUnits(buffer))
        return account + QStringLiteral("当前余额:") + RTrimNull(buffer) +
               QStringLiteral("元,不足以支持本次短信群发,短信发送失败!");
    return {};
}

}  // namespace

QList<DxqfRecipient> DxqfRecipients(const DxqfHost& host, const QStringList& extra)
{
    QList<DxqfRecipient> out;
    for (int list = 0; list < 8; ++list)
        for (int row = 0; row < host.rowCount(list); ++row) {
            if (!host.ticked(list, row))
                continue;
            auto cell = [&](int col) { return TrimBlanks(host.cell(list, row, col)); };
            out.append({cell(1), cell(0), cell(3), {cell(0), cell(15), cell(16), cell(8), cell(10)}});
        }
    for (const QString& tel : extra)
        out.append({QString(), QString(), tel, {}});
    return out;
}

DxqfSendResult DxqfSend(const QList<DxqfRecipient>& recipients, const DxqfSendInput& in, const QDateTime& now)
{
    const Station& s = g();
    DxqfSendResult r;
    const QList<Personal> sms = personalTexts(recipients, in.text);
    if (CurrentDxRoute(s.gDxSetup.DxUserCom.str(), s.gSetup.strC_S.str()) == DxRoute::Modem) {
        r.message = modemSend(sms);
        return r;
    }

    QString schedule;
    if (in.scheduled) {
        if (in.glText.isEmpty()) {
            r.panel3 = QStringLiteral("定时发送的发送时间必须指定！");
            return r;
        }
        if (!ChkYyTime(in.glText, in.hour, in.minute, now)) {
            r.message = QStringLiteral("预约发送的时间必须在当前时间的15分钟之后和半年之内,,短信发送失败");
            return r;
        }
        schedule = GroupScheduleText(in.glText, in.hour, in.minute);
    }
    if (!s.isMaster())
        return relaySend(sms, schedule);

    int mobiles = 0;
    for (const DxqfRecipient& to : recipients)
        mobiles += to.tel.startsWith(QLatin1Char('1')) ? 1 : 0;
    r.message = balanceRefusal(in.account, in.text, mobiles);
    if (!r.message.isEmpty())
        return r;

    // A file another station holds is not waited for on the main window: a
    // group that could not be marked goes to nobody and counts as failed,
    // panel 3 telling why.
    ShortBusyWait quick(g().gCnLocal);
    int ok = 0, failed = 0;
    auto count = [&](bool sent) { (sent ? ok : failed) += 1; };
    if (!hasPlaceholder(in.text)) {
        for (qsizetype first = 0; first < sms.size(); first += kBatch) {
            const QList<Personal> batch = sms.mid(first, kBatch);
            QStringList names, tels;
            QString category = batch.front().to->category;
            for (const Personal& p : batch) {
                names << p.to->name;
                tels << p.to->tel;
                if (p.to->category != category)
                    category.clear();
            }
            count(smsEngine().SendWlDx(s.gComputer, kKind, -1, -1, NoneDate(), QString(), category,
                                       names.join(QLatin1Char(',')), tels.join(QLatin1Char(',')), int(batch.size()),
                                       in.text, schedule));
        }
    } else {
        for (const Personal& p : sms)
            count(smsEngine().SendWlDx(s.gComputer, kKind, -1, -1, NoneDate(), QString(), p.to->category, p.to->name,
                                       p.to->tel, 1, p.text, schedule));
    }
    if (failed == 0 && ok == 0)
        return r;
    if (failed == 0) {
        r.message = QStringLiteral("短信发送成功!");
        r.sent = true;
        r.clearSchedule = in.scheduled;
        return r;
    }
    r.message = QStringLiteral("短信共分") + QString::number(ok + failed) + QStringLiteral("组发送,\r\n其中") +
                QString::number(ok) + QStringLiteral("组发送成功,") + QString::number(failed) +
                QStringLiteral("组发送失败.");
    return r;
}
