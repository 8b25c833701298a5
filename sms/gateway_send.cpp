#include "gateway_send.h"

#include "history.h"
#include "routes.h"
#include "send_journal.h"

#include "core/helpers.h"
#include "core/station.h"

#include "platform/sms_gateway.h"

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

bool SendWlDx(const QString& strComputer, const QString& strType, int32_t SrId, int32_t JsId,
              const QDate& StartDate, const QString& Time, const QString& strBirthType, const QString& strTitle,
              const QString& strTel, int intTelNum, const QString& strContent, const QString& strYyDate,
              const DxSettle& settle)
{
    Station& s = g();
    const QString account = s.gDxSetup.DxUser.trimmed();
    if (strContent.trimmed().isEmpty())
        return false;
    SetPanel(3, QString());

    const QString signature = DxSignature();
    const QStringList parts = DxParts(strContent, signature);
    const int n = int(parts.size());
    const bool scheduled = !strYyDate.isEmpty();
    Db& db = s.gCnLocal;
    // Called on its own, the call is a run of its own.
    DxRun run(db);
    SendJournal journal(db,
                        SendJournalKey({strComputer, strType, SrId, JsId, StartDate, Time, strBirthType, strTitle,
                                        strTel, intTelNum, strContent, signature}),
                        n);

    // The history row names the parts that went out since the last row (all
    // parts, 0 units, when none did); an accepted SMS is written together with
    // the caller's bookkeeping and the end of its journal, or not at all, at
    // the end of the run.
    auto finish = [&](const Outcome& o) {
        const bool success = o.status == DxStatusOk();
        QList<int> out = journal.unrecorded();
        int units = int(out.size()) * intTelNum;
        const bool alone = !success && out.isEmpty();  // a history row alone
        if (out.isEmpty()) {
            for (int k = 0; k < n; ++k)
                out << k;
            units = success ? n * intTelNum : 0;
        }
        QString recorded;
        for (int k : out)
            recorded += parts.at(k);
        auto hist = [=, status = o.status, reason = o.reason] {
            return SaveDxHist(strComputer, strType, SrId, JsId, StartDate, Time, strBirthType, strTitle, strTel,
                              intTelNum, recorded, units, account, strYyDate, status, reason);
        };
        SetPanel(3, QLatin1Char('[') + strType + QLatin1Char(']') + o.panel);
        if (alone) {
            DxRun::later(db, [hist] {
                hist();
                return true;
            });
            return false;
        }
        auto landed = std::make_shared<bool>(false);
        const bool queued = DxRun::keeper(db) != nullptr;
        DxRun::later(db, [&db, hist, success, settle, journal, landed] {
            SendJournal j = journal;
            *landed = DxAtomically(db, [&] { return hist() && (success ? (!settle || settle()) && j.settle() : j.recorded()); });
            // Else the parts stay counted as gone out, for the next run to record.
            return *landed || SendJournal(journal).keep();
        });
        journal.afterRun(success);
        if (run.keeps())
            return run.finish() && success && *landed;
        if (queued)
            return success;  // written at the end of the caller's run
        return success && *landed;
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

    // Every missing part is handed over, whatever the answers before it.
    const QString sendTime = scheduled ? YySendTime(strYyDate) : QString();
    int code = 1;
    for (int k : missing) {
        journal.handing(k);
        const int c = scheduled ? lib.SendScheSMS(account, strTel, parts.at(k), sendTime)
                                : lib.SendSMS(account, strTel, parts.at(k));
        if (c != 1) {
            journal.refused(k);
            if (code == 1)
                code = c;
        }
    }
    return finish(code == 1 ? accepted : sendOutcome(code, scheduled));
}
