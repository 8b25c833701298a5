#include "modem_store.h"

#include "core/station.h"
#include "platform/db.h"
#include "platform/services.h"

namespace modem {

namespace {

Db& local() { return g().gCnLocal; }
QString Now() { return DbDateTimeText(svc().clock->now()); }

// The schedule text "YYYY年MM月DD日HH时MM分" as stored, "" for none.
QString YyDateText(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return QString();
    return t.mid(0, 4) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.mid(8, 2) + QLatin1Char(' ') +
           t.mid(11, 2) + QLatin1Char(':') + t.mid(14, 2) + QLatin1String(":00");
}

}  // namespace

bool ModemStore::GetSjDxStackFromMdb(SjDxStackRow& row)
{
    Query q(local(),
            QStringLiteral("SELECT StackId, BirthId, CzDxId, strComputer, datSendTime, strType, StartDate, Time, "
                           "strBirthType, strTitle, strTel, strContent, CsId FROM SjDxStack "
                           "WHERE intSendFlag = 0 ORDER BY StackId LIMIT 1"));
    if (!q.next())
        return false;
    row.StackId = int32_t(q.integer(0));
    row.BirthId = q.isNull(1) ? -1 : int32_t(q.integer(1));
    row.CzDxId = q.isNull(2) ? -1 : int32_t(q.integer(2));
    row.strComputer = q.textOrEmpty(3);
    row.datSendTime = DbParseDateTime(q.textOrEmpty(4));
    row.strType = q.textOrEmpty(5);
    row.StartDate = DbParseDate(q.textOrEmpty(6));
    row.Time = q.textOrEmpty(7);
    row.strBirthType = q.textOrEmpty(8);
    row.strTitle = q.textOrEmpty(9);
    row.strTel = q.textOrEmpty(10);
    row.strContent = q.textOrEmpty(11);
    row.CsId = q.isNull(12) ? -1 : int32_t(q.integer(12));
    return q.ok();
}

bool ModemStore::SetSjDxStackSendFlag(const SjDxStackRow& row, int flag)
{
    return local().exec(QStringLiteral("UPDATE SjDxStack SET intSendFlag = ? WHERE StackId = ?"), {flag, row.StackId});
}

bool ModemStore::SetSjDxStackPartOut(const SjDxStackRow& row, int part)
{
    // A row cleared from the queue meanwhile is no error: the card finishes.
    return local().exec(QStringLiteral("UPDATE SjDxStack SET CsId = ? WHERE StackId = ?"), {part, row.StackId});
}

bool ModemStore::DelSjDxStackFromMdb(const SjDxStackRow& row)
{
    return local().exec(QStringLiteral("DELETE FROM SjDxStack WHERE StackId = ?"), {row.StackId});
}

int32_t ModemStore::GetSjDxHaveSend(int card, const QDate& day)
{
    Query q(local(), QStringLiteral("SELECT datDay, lngNums FROM SjDxHaveSend WHERE Id = ?"), {card});
    if (!q.next())
        return 0;
    if (DbParseDate(q.textOrEmpty(0)) != day || q.isNull(1))
        return 0;
    return int32_t(q.integer(1));
}

bool ModemStore::AddSjDxHaveSend(int card, const QDate& day)
{
    const QString d = DbDateText(day);
    return local().exec(QStringLiteral("UPDATE SjDxHaveSend SET lngNums = CASE WHEN datDay = ? THEN lngNums + 1 "
                                       "ELSE 1 END, datDay = ? WHERE Id = ?"),
                        {d, d, card}) &&
           local().changes() == 1;
}

bool ModemStore::SaveDxHist(const DxHist& h)
{
    const QString yy = YyDateText(h.strYyDate);
    const QVariantList key = {h.strComputer,      h.strType.trimmed(),  h.BirthId,
                              h.CzId,             DbDateText(h.StartDate), h.Time,
                              h.strBirthType.trimmed(), h.strTitle.trimmed(), h.strTel.trimmed(),
                              h.intTelNum,        h.strContent.trimmed(), h.intDxNum,
                              h.strDxUser.trimmed(), yy};
    Query q(local(),
            QStringLiteral("SELECT ID FROM dxhistory WHERE strComputer = ? AND strType = ? AND BirthId = ? AND "
                           "CzId = ? AND substr(StartDate, 1, 10) = ? AND Time = ? AND strBirthType = ? AND "
                           "strTitle = ? AND strTel = ? AND intTelNum = ? AND strContent = ? AND intDxNum = ? AND "
                           "strDxUser = ? AND strYyDate = ? AND strStatus <> '发送成功' LIMIT 1"),
            key);
    if (q.next() && q.ok()) {
        const qint64 id = q.integer(0);
        if (local().exec(QStringLiteral("UPDATE dxhistory SET datSdDate = ?, strStatus = ?, strFor = ? WHERE ID = ?"),
                         {Now(), h.strStatus, h.strFor, id}))
            return true;
        SetPanel(3, QStringLiteral("短信发送记录修改失败"));
        return false;
    }
    QVariantList values = {Now()};
    values += key;
    values << h.strStatus << h.strFor;
    if (local().exec(QStringLiteral("INSERT INTO dxhistory (datSdDate, strComputer, strType, BirthId, CzId, StartDate, "
                                    "Time, strBirthType, strTitle, strTel, intTelNum, strContent, intDxNum, "
                                    "strDxUser, strYyDate, strStatus, strFor) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     values))
        return true;
    SetPanel(3, QStringLiteral("短信发送记录新增失败"));
    return false;
}

bool ModemStore::SetSentFlag(const SjDxStackRow& row)
{
    const QString kind = row.strType.trimmed();
    const int32_t id = row.BirthId;
    static const QList<QPair<QString, QString>> kColumns = {
        {QStringLiteral("生日短信"), QStringLiteral("DxSend")},   {QStringLiteral("婚日短信"), QStringLiteral("DxSendHr")},
        {QStringLiteral("满月短信"), QStringLiteral("DxSendMy")}, {QStringLiteral("百天短信"), QStringLiteral("DxSend100")},
        {QStringLiteral("半岁短信"), QStringLiteral("DxSendBs")}};
    for (const auto& c : kColumns)
        if (kind == c.first) {
            // These setters swallow their errors: only the growth day decides.
            local().exec(QStringLiteral("UPDATE birthday SET %1 = '1' WHERE ID = ?").arg(c.second), {id});
            return true;
        }
    if (kind == QStringLiteral("成长短信"))
        return local().exec(QStringLiteral("UPDATE birthday SET DxSendCz = ? WHERE ID = ?"), {row.CzDxId, id});
    if (kind == QStringLiteral("附加短信")) {
        const int n = row.CzDxId - 1;
        if (n >= 0 && n < 8)
            local().exec(QStringLiteral("UPDATE birthday SET DxSendFj%1 = '1' WHERE ID = ?").arg(n), {id});
        return true;
    }
    if (kind == QStringLiteral("记事短信"))
        return local().exec(QStringLiteral("INSERT INTO JsTxFlag (strComputer, JsId, StartDate, Time, SrId) "
                                           "VALUES (?, ?, ?, ?, ?)"),
                            {row.strComputer.trimmed(), row.CzDxId, DbDateText(row.StartDate), row.Time.trimmed(),
                             row.BirthId});
    return true;
}

int ModemStore::GetTypeAboutByTel(const QString& tel, QString& type, QString& about)
{
    type.clear();
    about.clear();
    Query q(local(), QStringLiteral("SELECT Type, About FROM birthday WHERE Tel = ? LIMIT 1"), {tel});
    if (!q.next())
        return q.ok() ? 0 : -1;
    type = q.textOrEmpty(0);
    about = q.textOrEmpty(1);
    return q.ok() ? 1 : -1;
}

bool ModemStore::AddDxRcvToMdb(const QDateTime& when, const QString& type, const QString& about, const QString& tel,
                               const QString& content, const QString& dxUser)
{
    return local().exec(QStringLiteral("INSERT INTO DxRcvHist (datRcvDate, strBirthType, strTitle, strTel, strContent, "
                                       "strDxUser) VALUES (?, ?, ?, ?, ?, ?)"),
                        {DbDateTimeText(when), type, about, tel, content, dxUser});
}

}  // namespace modem
