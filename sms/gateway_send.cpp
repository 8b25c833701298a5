#include "gateway_send.h"

#include "history.h"
#include "routes.h"
#include "send_run.h"

#include "core/helpers.h"
#include "core/schema_upgrade.h"
#include "core/station.h"

#include "platform/db.h"
#include "platform/sms_gateway.h"

namespace {

struct Outcome {
    QString status;
    QString reason;
    QString panel;  // after "[" + kind + "]"
};

Outcome failed(const QString& reason)
{
    return {DxStatusFailed(), reason, QStringLiteral("发送失败:") + reason};
}

Outcome balanceOutcome(int code)
{
    if (code == 101)
        return {DxStatusNetErr(), QString(), QStringLiteral("网络故障:帐号余额获取时")};
    if (code == 12)
        return failed(QStringLiteral("获取余额失败"));
    return failed(QStringLiteral("获取余额其他错误值:") + QString::number(code));
}

Outcome sendOutcome(int code, bool scheduled)
{
    if (code == 101)
        return {DxStatusNetErr(), QString(), QStringLiteral("网络故障")};
    if (code == 17)
        return failed(QStringLiteral("短信账号未注册或余额不足"));
    if (code == 18 && scheduled)
        return failed(QStringLiteral("预约时间不合适"));
    return failed(QStringLiteral("其他错误值:") + QString::number(code));
}

}  // namespace

QString DxNotYetPanel(const QString& kind, const QString& why)
{
    return QLatin1Char('[') + kind + QStringLiteral("]暂未发送:") + why;
}

QString DxGreetingWaitPanel(const QString& kind, const QString& why)
{
    return DxNotYetPanel(kind, why == HeldFileCause() ? QStringLiteral("数据库被其他站点占用") : why);
}

QString DxCancelledPanel(const QString& kind, const QString& why, int count)
{
    return QLatin1Char('[') + kind + QLatin1Char(']') + DxStatusCancelled() + QLatin1Char(':') + why +
           (count > 1 ? QStringLiteral("(共%1条)").arg(count) : QString());
}

qint64 BalanceUnits(const QString& balance)
{
    const QString t = RTrimNull(balance);
    qsizetype i = 0;
    while (i < t.size() && (t.at(i) == QLatin1Char(' ') || t.at(i) == QChar(0)))
        ++i;
    if (i < t.size() && t.at(i) == QLatin1Char('+'))
        ++i;
    qint64 units = 0;
    for (; i < t.size() && t.at(i).unicode() >= '0' && t.at(i).unicode() <= '9'; ++i) {
        if (units < qint64(1) << 50)
            units = units * 10 + (t.at(i).unicode() - '0');
    }
    units *= 10;
    if (i + 1 < t.size() && t.at(i) == QLatin1Char('.') && t.at(i + 1).unicode() >= '0' &&
        t.at(i + 1).unicode() <= '9')
        units += t.at(i + 1).unicode() - '0';
    return units;
}

QStringList DxJournalKeys(const DxGatewaySms& m)
{
    QStringList keys;
    if (!m.byHand && !m.recipients.isEmpty()) {
        for (const DxRecipient& r : m.recipients)
            keys << r.key();
    } else if (m.request != 0) {
        keys << DxRequestKey(m.request);
    }
    return keys;
}

bool DxComposed(const DxGatewaySms& m)
{
    return !m.byHand && m.request == 0 && !m.recipients.isEmpty() && DxRecomposed(m.strType);
}

namespace {

// The journal the call continues: what is kept under its one key. A batch
// (several keys) is new: its composer sends none whose occasion keeps
// anything. What a recipient's key keeps of another occasion counts for
// nothing. 1, 0 refused (such a batch), -1 unreadable.
int journalOf(Db& db, const QStringList& keys, const DxGatewaySms& m, const QStringList& parts, SendJournal& j)
{
    j = SendJournal(keys, parts);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString& key = keys.at(i);
        SendJournal kept;
        int found = DxJournalOf(db, key, kept);
        if (found < 0)
            return -1;
        if (found == 1 && !m.byHand && i < m.recipients.size() && !DxOfOccasion(kept, m.recipients.at(i)))
            found = 0;
        if (found == 1 && keys.size() > 1 && !kept.untouched())
            return 0;
        if (found == 1 && keys.size() == 1)
            j = kept;
    }
    return 1;
}

}  // namespace

namespace {

// What keeps an SMS from being handed over now, once looked at.
enum class Look {
    Go,          // its missing parts go
    Blank,       // nothing to send
    NoRun,       // no run keeps the file
    Unreadable,  // what went out of it before cannot be read
    Refused,     // a composer's batch one of whose occasions keeps anything
    Unknown,     // a part went without answer before: not sent again by itself
    Accepted,    // accepted whole before
    HeldBack,    // a composers' run whose marks were lost may have sent it today
};

// Looks at `sms` as it would go (`m`, its journal `j`) in the run that keeps
// the master's file.
Look look(const DxGatewaySms& sms, DxGatewaySms& m, SendJournal& j)
{
    m = sms;
    if (sms.strContent.trimmed().isEmpty())
        return Look::Blank;
    Db& db = g().gCnLocal;
    DxRun* run = DxRun::keeper(db);
    if (!run)
        return Look::NoRun;
    if (m.byHand) {
        m.named = sms.recipients;
        if (DxResentOccasions(db, sms.recipients, m.recipients) < 0)
            return Look::Unreadable;
    }
    const int continued = journalOf(db, DxJournalKeys(m), m, DxParts(m.strContent, DxSignature()), j);
    if (continued < 0)
        return Look::Unreadable;
    if (continued == 0)
        return Look::Refused;
    if (j.has(DxPart::Unknown) || j.has(DxPart::InFlight))
        return Look::Unknown;
    if (j.complete())
        return Look::Accepted;
    return run->holdsBack(m) ? Look::HeldBack : Look::Go;
}

}  // namespace

bool DxHandsOver(const DxGatewaySms& sms, SendJournal& j, DxSmsNote& note)
{
    DxGatewaySms m;
    if (look(sms, m, j) != Look::Go)
        return false;
    note = {m, g().gDxSetup.DxUser.trimmed(), j.segs(), j.keys()};
    return true;
}

DxSent SendWlDxAs(const DxGatewaySms& sms)
{
    Station& s = g();
    const QString account = s.gDxSetup.DxUser.trimmed();
    if (sms.strContent.trimmed().isEmpty())
        return DxSent::NotSent;
    Db& db = s.gCnLocal;
    // Called on its own, the call is a run of its own.
    DxRun own(db);
    DxRun* run = DxRun::keeper(db);
    DxGatewaySms m = sms;
    const QString tag = QLatin1Char('[') + m.strType + QLatin1Char(']');
    // Nothing goes while what went out of it before cannot be read, nor while
    // no part could be marked nor the SMS booked (no run keeps the file).
    auto notYet = [&](const QString& why) {
        if (why == HeldFileCause() && DxComposed(m))
            TellGreetingWait(DxGreetingWaitPanel(m.strType, why));
        else
            SetPanel(3, DxNotYetPanel(m.strType, why));
        return DxSent::NotYet;
    };
    SendJournal j;
    const Look seen = look(sms, m, j);
    auto requestDone = [&db, request = m.request] {
        if (request != 0)
            DxRun::later(db, [&db, request] { return DxRequestDone(db, request); });
    };
    switch (seen) {
    case Look::Blank:
        return DxSent::NotSent;
    case Look::NoRun:
        return notYet(own.whyNot().isEmpty() ? QStringLiteral("发送状态保存失败") : own.whyNot());
    case Look::Unreadable:
        return notYet(QStringLiteral("短信发送状态读取失败"));
    case Look::Refused:
        return DxSent::NotSent;  // tried again by a later call
    case Look::Unknown:
        // An earlier call handed a part over and no answer came: the SMS may
        // have reached its recipient, so nothing goes out again by itself.
        requestDone();
        return DxSent::Unknown;
    case Look::Accepted:  // accepted whole before, booked by the run that knew it
        requestDone();
        return DxSent::Accepted;
    case Look::HeldBack:
    case Look::Go:
        break;
    }

    const DxSmsNote note{m, account, j.segs(), j.keys()};
    // A run of the composers whose marks were lost may have sent it today:
    // of unknown outcome, it is not sent again by itself.
    if (seen == Look::HeldBack) {
        for (int k : j.missing())
            j.set(k, DxPart::Unknown);
        DxRun::ended(db, note, j, {DxStatusUnknown(), DxReasonMarksLost(), DxStatusUnknown()}, 0);
        SetPanel(3, tag + DxStatusUnknown());
        if (own.keeps())
            own.finish();
        return DxSent::Unknown;
    }
    qint64 row = 0;  // its marks row
    auto finish = [&](const DxSmsEnd& end) {
        SetPanel(3, tag + end.panel);
        DxRun::ended(db, note, j, end, row);
        if (own.keeps())
            own.finish();
        return end.status == DxStatusOk() ? DxSent::Accepted : DxSent::NotSent;
    };
    auto failure = [](const Outcome& o) { return DxSmsEnd{o.status, o.reason, o.panel}; };
    SetPanel(3, QString());

    EUCPComm& lib = gateway();
    DxRun::checkpoint(db);
    QString balance;
    // A refusal of an SMS tried once is marked with how it ends before it is
    // booked: should the booking never land, the next run books it so and
    // nothing goes again (a mark that did not land leaves it to its sender).
    // Others are tried again anyway.
    auto refusedBy = [&](const DxSmsEnd& end) {
        if (m.once)
            run->mark(row, j, note, end);
        return finish(end);
    };
    const int bcode = lib.GetBalance(account, balance);
    if (bcode != 1)
        return refusedBy(failure(balanceOutcome(bcode)));
    const QList<int> missing = j.missing();
    if (BalanceUnits(balance) < qint64(missing.size()) * m.intTelNum) {
        s.gTxStatus[2] = QStringLiteral("<网络短信帐号余额不足>");
        return refusedBy(failure(failed(QStringLiteral("余额不足"))));
    }
    s.gTxStatus[2].clear();

    // Every missing part is handed over, whatever the answers before it; a
    // part whose leaving could not be marked on the disk is not, nor any
    // after it, nor any after an answer that could not be.
    const bool scheduled = !m.strYyDate.isEmpty();
    const QString sendTime = scheduled ? YySendTime(m.strYyDate) : QString();
    int code = 1;
    DxSmsEnd refused;  // how it ends once a part was refused, marked with the answer
    bool unmarked = false;
    for (int k : missing) {
        j.set(k, DxPart::InFlight);
        if (!run->mark(row, j, note, refused)) {
            j.set(k, DxPart::Missing);
            unmarked = true;
            break;
        }
        const QString& part = j.segs().at(k);
        const int c = scheduled ? lib.SendScheSMS(account, m.strTel, part, sendTime)
                                : lib.SendSMS(account, m.strTel, part);
        j.set(k, c == 1 ? DxPart::Accepted : DxPart::Missing);
        if (c != 1 && code == 1) {
            code = c;
            refused = failure(sendOutcome(code, scheduled));
        }
        if (!run->mark(row, j, note, refused))
            break;
    }
    if (j.complete())
        return finish({DxStatusOk(), QString(), QStringLiteral("发送成功")});
    if (code != 1)
        return finish(refused);
    // Nobody refused it: nothing of it went, as no leaving could be marked.
    if (unmarked && j.untouched())
        return notYet(run->beginFailure().isEmpty() ? QStringLiteral("发送状态保存失败") : run->beginFailure());
    return finish(failure(failed(QStringLiteral("发送状态保存失败"))));
}

bool SendWlDx(const QString& strComputer, const QString& strType, int32_t SrId, int32_t JsId,
              const QDate& StartDate, const QString& Time, const QString& strBirthType, const QString& strTitle,
              const QString& strTel, int intTelNum, const QString& strContent, const QString& strYyDate)
{
    DxGatewaySms sms{strComputer, strType, SrId,      JsId,       StartDate, Time, strBirthType,
                     strTitle,    strTel,  intTelNum, strContent, strYyDate, {},   0,
                     true};
    return SendWlDxAs(sms) == DxSent::Accepted;
}
