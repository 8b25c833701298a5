#include "gateway_send.h"

#include "history.h"
#include "routes.h"
#include "send_journal.h"

#include "core/helpers.h"
#include "core/station.h"

#include "platform/sms_gateway.h"

#include <QUuid>

#include <memory>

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

DxOutgoing PrepareWlDx(DxGatewaySms sms)
{
    DxOutgoing o;
    const QString signature = DxSignature();
    o.parts = DxParts(sms.strContent, signature);
    o.recomposed = !sms.own && DxRecomposed(sms.strType);
    o.continued = o.recomposed || !sms.request.isEmpty();
    o.key = SendJournalKey({sms.strComputer, sms.strType, sms.SrId, sms.JsId, sms.StartDate, sms.Time,
                            sms.strBirthType, sms.strTitle, sms.strTel, sms.intTelNum, sms.strContent, signature});
    if (!sms.request.isEmpty())
        o.key += QChar(0x1f) + sms.request;
    else if (!o.recomposed)
        o.key += QChar(0x1f) + QUuid::createUuid().toString(QUuid::WithoutBraces);
    o.sms = std::move(sms);
    return o;
}

namespace {

DxHistNote histNote(const DxOutgoing& o)
{
    const DxGatewaySms& m = o.sms;
    return {m.strComputer, m.strType,  m.SrId,      m.JsId,    m.StartDate,
            m.Time,        m.strBirthType, m.strTitle, m.strTel, m.intTelNum,
            o.parts.join(QString()), g().gDxSetup.DxUser.trimmed(), m.strYyDate, o.continued};
}

}  // namespace

void ExpectWlDx(const DxOutgoing& o)
{
    DxRun* keeper = DxRun::keeper(g().gCnLocal);
    if (keeper && !o.sms.strContent.trimmed().isEmpty())
        keeper->expect(o.key, int(o.parts.size()), histNote(o).toText());
}

DxSent SendWlDxAs(DxGatewaySms sms) { return SendWlDxAs(PrepareWlDx(std::move(sms))); }

DxSent SendWlDxAs(const DxOutgoing& o)
{
    Station& s = g();
    const DxGatewaySms& m = o.sms;
    const QString account = s.gDxSetup.DxUser.trimmed();
    if (m.strContent.trimmed().isEmpty())
        return DxSent::NotSent;

    const QStringList& parts = o.parts;
    const int n = int(parts.size());
    const QString text = parts.join(QString());
    const bool scheduled = !m.strYyDate.isEmpty();
    Db& db = s.gCnLocal;
    // Called on its own, the call is a run of its own.
    DxRun run(db);
    const bool recomposed = o.recomposed;
    const bool continued = o.continued;
    SendJournal journal(db, o.key, n, continued);
    journal.setHistNote(histNote(o));
    const QString strComputer = m.strComputer, strType = m.strType, Time = m.Time, strBirthType = m.strBirthType,
                  strTitle = m.strTitle, strTel = m.strTel, strYyDate = m.strYyDate;
    const int32_t SrId = m.SrId, JsId = m.JsId;
    const QDate StartDate = m.StartDate;
    const int intTelNum = m.intTelNum;
    const DxSettle& settle = m.settle;

    auto record = [=](const QString& status, const QString& reason, int units) {
        return SaveDxHist(strComputer, strType, SrId, JsId, StartDate, Time, strBirthType, strTitle, strTel,
                          intTelNum, text, units, account, strYyDate, status, reason);
    };
    const QString tag = QLatin1Char('[') + strType + QLatin1Char(']');

    // An earlier call handed a part over and no answer came: the SMS may have
    // reached its recipient, so nothing goes out again by itself.
    if (journal.has(DxPart::Unknown))
        return DxSent::Unknown;
    if (journal.has(DxPart::InFlight)) {
        SetPanel(3, tag + DxStatusUnknown());
        journal.unknownNow();
        DxRun::later(db, [&db, record, journal, tag] {
            SendJournal j = journal;
            DxAtomically(db, [&] { return record(DxStatusUnknown(), DxReasonBroken(), 0) && j.keep(); });
            SetPanel(3, tag + DxStatusUnknown());
            return true;
        });
        journal.afterRun(false);
        return DxSent::Unknown;
    }
    SetPanel(3, QString());

    // The outcome goes to panel 3, to the history (a success together with
    // the caller's bookkeeping and the end of the journal, or not at all) at
    // the end of the run, then to panel 3 again over what the history writer
    // may have put there.
    auto finish = [&](const Outcome& o) {
        SetPanel(3, tag + o.panel);
        const bool success = o.status == DxStatusOk();
        const bool recorded = success && journal.has(DxPart::Recorded);  // by the run that found it sent
        const int units = success ? n * intTelNum : 0;
        auto landed = std::make_shared<bool>(false);
        const bool queued = DxRun::keeper(db) != nullptr;
        if (!success && journal.untouched()) {  // nothing went out, now or before: the history row alone
            DxRun::later(db, [record, o, tag, landed] {
                *landed = record(o.status, o.reason, 0);
                SetPanel(3, tag + o.panel);
                return true;
            });
            if (run.keeps())
                run.finish();
            return DxSent::NotSent;
        }
        DxRun::later(db, [&db, record, o, success, recorded, units, settle, journal, recomposed, continued, landed,
                          tag] {
            SendJournal j = journal;
            *landed = DxAtomically(db, [&] {
                if (!recorded && !record(o.status, o.reason, units))
                    return false;
                if (success)
                    return (!settle || settle()) && j.settle();
                // Only a greeting or note is sent again with its missing parts.
                return recomposed ? j.keep() : j.settle();
            });
            SetPanel(3, tag + o.panel);
            // Else the parts stay as they went, for the next call to record.
            return *landed || !continued || SendJournal(journal).keep();
        });
        journal.afterRun(success || !recomposed);
        const DxSent ok = success ? DxSent::Accepted : DxSent::NotSent;
        if (run.keeps())
            return run.finish() && *landed ? ok : DxSent::NotSent;
        if (queued)
            return ok;  // written at the end of the caller's run
        return *landed ? ok : DxSent::NotSent;
    };

    const Outcome accepted{DxStatusOk(), QString(), QStringLiteral("发送成功")};
    if (journal.complete())  // every part went out before; only the bookkeeping is missing
        return finish(accepted);

    EUCPComm& lib = gateway();
    DxRun::checkpoint(db);
    QString balance;
    const int bcode = lib.GetBalance(account, balance);
    if (bcode != 1)
        return finish(balanceOutcome(bcode));
    const QList<int> missing = journal.missing();
    if (BalanceUnits(balance) < qint64(missing.size()) * intTelNum) {
        s.gTxStatus[2] = QStringLiteral("<网络短信帐号余额不足>");
        return finish(failed(QStringLiteral("余额不足")));
    }
    s.gTxStatus[2].clear();

    // Every missing part is handed over, whatever the answers before it; a
    // part whose mark did not reach the disk is not, nor any after it.
    const QString sendTime = scheduled ? YySendTime(strYyDate) : QString();
    int code = 1;
    bool unnoted = false;
    for (int k : missing) {
        if (!journal.handing(k)) {
            unnoted = true;
            break;
        }
        const int c = scheduled ? lib.SendScheSMS(account, strTel, parts.at(k), sendTime)
                                : lib.SendSMS(account, strTel, parts.at(k));
        if (c == 1) {
            journal.accepted(k);
        } else {
            journal.refused(k);
            if (code == 1)
                code = c;
        }
    }
    if (code != 1)
        return finish(sendOutcome(code, scheduled));
    if (unnoted)
        return finish(failed(QStringLiteral("发送状态保存失败")));
    return finish(accepted);
}

bool SendWlDx(const QString& strComputer, const QString& strType, int32_t SrId, int32_t JsId,
              const QDate& StartDate, const QString& Time, const QString& strBirthType, const QString& strTitle,
              const QString& strTel, int intTelNum, const QString& strContent, const QString& strYyDate,
              const DxSettle& settle)
{
    return SendWlDxAs(DxGatewaySms{strComputer, strType, SrId, JsId, StartDate, Time, strBirthType, strTitle, strTel,
                                   intTelNum, strContent, strYyDate, settle, QString(), false}) == DxSent::Accepted;
}

void DxGatewayList::add(DxGatewaySms sms, std::function<void(DxSent)> done)
{
    list_.emplace_back(PrepareWlDx(std::move(sms)), std::move(done));
}

void DxGatewayList::send()
{
    if (list_.empty())
        return;
    DxRun run(g().gCnLocal);  // the caller's run, else one of its own for them all
    for (const auto& [o, done] : list_)
        ExpectWlDx(o);
    for (const auto& [o, done] : list_) {
        const DxSent r = SendWlDxAs(o);
        if (done)
            done(r);
    }
    list_.clear();
}
