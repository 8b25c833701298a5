/*
 * Turns card changes into finished texts and hands each one to the route that fits this station.
 * SendJfDx and SendTcJfDx cut comma-separated rows into fields, fill a template slot with them and
 * pass each non-empty result to SendByRoute. That function reads the station's role, connection
 * and modem mode from g() afresh for each text. None of the three returns a result, so a caller
 * cannot learn from them whether a text went out.
 */
#include "card_sms.h"

#include "gateway_send.h"
#include "greeting_frame.h"
#include "queue.h"
#include "relay_waiting.h"
#include "routes.h"

#include "core/helpers.h"
#include "core/station.h"

#include "platform/db.h"

namespace {

// A row with too few fields gives an empty string, so its placeholder is filled with nothing
// instead of reading past the list; i must not be negative.
QString field(const QStringList& f, int i) { return i < f.size() ? f.at(i).trimmed() : QString(); }

QString unsigned_(const QString& change)
{
    // Trimming first lets a sign behind blanks be found. One sign at most is removed: "+50" and
    // "-50" both give "50", while "--5" gives "-5".
    QString t = change.trimmed();
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')))
        t.remove(0, 1);
    return t;
}

// k is not checked against the size of DxTxContent; the callers here pass 22 to 25.
QString tpl(int k) { return g().gDxSetup.DxTxContent[size_t(k)].trimmed(); }

}  // namespace

void SendByRoute(const QString& kind, const QString& strBirthType, const QString& strTitle, const QString& strTel,
                 const QString& text)
{
    Station& s = g();
    // The order of the branches decides the route: a connected slave whose work database is not
    // its local one relays even in modem mode, and passes that mode along in r.queued. Modem mode
    // counts only after that, and a slave left over after both writes a request row itself.
    if (!s.isMaster() && s.gOnLine && s.gCnWork != &s.gCnLocal) {
        // On the main window's thread, right after a card save: a master's
        // file another station holds is not waited for; what it did not take
        // is kept here and handed over later.
        ShortBusyWait quick(*s.gCnWork);
        DxWaitingRequest r;
        r.queued = IsModemMode();
        r.strComputer = s.gComputer;
        r.strType = kind;
        r.strBirthType = strBirthType;
        r.strTitle = strTitle;
        r.strTel = strTel;
        r.strContent = text;
        r.StartDate = NoneDate();
        r.Flag = QStringLiteral("0");
        QString why;
        if (!DxRelayOrKeep(r, &why))
            SetPanel(3, QLatin1Char('[') + kind + QStringLiteral("]发送失败:短信请求无法保存(") + why + QLatin1Char(')'));
    } else if (IsModemMode())
        PutSjDxStack(-1, -1, s.gComputer, kind, NoneDate(), QString(), strBirthType, strTitle, strTel, text, -1);
    else if (!s.isMaster())
        AddCsJsdxToMdb(s.gComputer, kind, strBirthType, strTitle, strTel, 1, text, QString(), -1, -1, NoneDate(),
                       QString(), QStringLiteral("0"));
    else
        SendWlDx(s.gComputer, kind, -1, -1, NoneDate(), QString(), strBirthType, strTitle, strTel, 1, text, QString());
}

void SendJfDx(const QString& strBirthType, const QString& strTitle, const QString& strTel, const QString& nickname,
              const QString& salutation, const QString& cardNo, const QString& cardType, const QStringList& AddRows,
              const QStringList& SubRows, const QString& balance, bool xfDx, bool dhDx)
{
    // The match is exact after trimming, so a blank or unknown card type is handled as a
    // stored-value card.
    const bool points = cardType.trimmed() == QStringLiteral("积分卡");
    const QString kind = points ? QStringLiteral("积分短信") : QStringLiteral("储值短信");
    const Placeholders common{{QStringLiteral("{姓名}"), strTitle.trimmed()},
                              {QStringLiteral("{昵称}"), nickname.trimmed()},
                              {QStringLiteral("{称谓}"), salutation.trimmed()},
                              {QStringLiteral("{会员卡号}"), cardNo.trimmed()}};
    auto sendRows = [&](const QStringList& rows, bool added) {
        const QString t = tpl(points ? (added ? 22 : 23) : (added ? 24 : 25));
        for (const QString& row : rows) {
            QStringList f;
            SplitComma(row, f);
            Placeholders v = common;
            // On a points card the added row "t,100,,+10" gives an amount of 100 and a change of
            // 10; the placeholder itself says gained or deducted, so no sign is needed. The
            // balance is one argument for the whole call, so two rows of one save show the same
            // total, not a running one.
            const QString change = unsigned_(field(f, 3));
            if (points && added)
                v.insert(v.end(), {{QStringLiteral("{消费金额}"), field(f, 1)},
                                   {QStringLiteral("{增加积分}"), change},
                                   {QStringLiteral("{累计积分}"), balance.trimmed()}});
            else if (points)
                v.insert(v.end(), {{QStringLiteral("{兑换礼物}"), field(f, 2)},
                                   {QStringLiteral("{减少积分}"), change},
                                   {QStringLiteral("{累计积分}"), balance.trimmed()}});
            else if (added)
                v.insert(v.end(), {{QStringLiteral("{充值金额}"), change}, {QStringLiteral("{当前金额}"), balance.trimmed()}});
            else
                v.insert(v.end(), {{QStringLiteral("{减值金额}"), change}, {QStringLiteral("{当前金额}"), balance.trimmed()}});
            const QString text = FillTemplate(t, v);
            if (!text.isEmpty())
                SendByRoute(kind, strBirthType, strTitle, strTel, text);
        }
    };
    if (xfDx)
        sendRows(AddRows, true);
    if (dhDx)
        sendRows(SubRows, false);
}

void SendTcJfDx(const QStringList& gTcDx, bool xfDx)
{
    if (!xfDx || gTcDx.isEmpty())
        return;
    for (const QString& entry : gTcDx) {
        QStringList f;
        SplitComma(entry, f);
        // Shares the slot of points gained by a purchase, with the word 提成 standing where the
        // amount would be. Field 6 goes in as it is: unlike in SendJfDx, a leading sign stays.
        const QString text = FillTemplate(tpl(22), {{QStringLiteral("{姓名}"), field(f, 1)},
                                                    {QStringLiteral("{昵称}"), field(f, 3)},
                                                    {QStringLiteral("{称谓}"), field(f, 4)},
                                                    {QStringLiteral("{会员卡号}"), field(f, 5)},
                                                    {QStringLiteral("{消费金额}"), QStringLiteral("提成")},
                                                    {QStringLiteral("{增加积分}"), field(f, 6)},
                                                    {QStringLiteral("{累计积分}"), field(f, 7)}});
        if (!text.isEmpty())
            SendByRoute(QStringLiteral("积分短信"), field(f, 0), field(f, 1), field(f, 2), text);
    }
}
