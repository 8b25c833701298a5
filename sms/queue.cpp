/*
 * Stores the SMS that wait for the modem cards as rows of SjDxStack and counts in SjDxHaveSend the
 * parts each card sent in a day. A row enters with intSendFlag 0, is offered by
 * GetSjDxStackFromMdb while that flag stays 0, and leaves by a delete. Before queuing, DxMayQueue
 * looks for rows of the same recipient and occasion, and DelSjDxStackOf removes such rows through
 * the same search. Texts compared with stored ones are first cut the way the insert cuts them.
 */
#include "queue.h"

#include "routes.h"

#include "core/database.h"
#include "core/housekeeping.h"
#include "core/station.h"

#include "platform/services.h"

namespace {

// Values enter at the widths of their columns, as the queue row holds them,
// so an over-long name is cut instead of refused.
SjDxStackRow rowTexts(const QString& computer, const QString& type, const QString& time, const QString& birthType,
                      const QString& title, const QString& tel)
{
    // The insert and the probes both pass their texts through this row. A probe with the full,
    // over-long name would otherwise miss the row that was stored with the cut one.
    SjDxStackRow r;
    r.strComputer = computer;
    r.strType = type;
    r.Time = time;
    r.strBirthType = birthType;
    r.strTitle = title;
    r.strTel = tel;
    return r;
}

QString rowColumns()
{
    // readRow fetches these columns by name, so a column it reads must be listed here too.
    return QStringLiteral("StackId, BirthId, CzDxId, strComputer, datSendTime, strType, StartDate, Time, "
                          "strBirthType, strTitle, strTel, strContent, CsId");
}

void readRow(Query& q, SjDxStackRow& row)
{
    // Read errors are not reported here; the caller has to ask q.ok() afterwards before it uses
    // the row.
    row.StackId = int32_t(q.integer("StackId"));
    row.BirthId = int32_t(q.integer("BirthId"));
    row.CzDxId = int32_t(q.integer("CzDxId"));
    row.strComputer = q.textOrEmpty("strComputer");
    row.datSendTime = DbParseDateTime(q.textOrEmpty("datSendTime"));
    row.strType = q.textOrEmpty("strType");
    row.StartDate = DbParseDate(q.textOrEmpty("StartDate"));
    row.Time = q.textOrEmpty("Time");
    row.strBirthType = q.textOrEmpty("strBirthType");
    row.strTitle = q.textOrEmpty("strTitle");
    row.strTel = q.textOrEmpty("strTel");
    row.strContent = q.textOrEmpty("strContent");
    row.CsId = int32_t(q.integer("CsId"));
}

}  // namespace

bool PutSjDxStack(int32_t BirthId, int32_t CzDxId, const QString& strComputer, const QString& strType,
                  const QDate& StartDate, const QString& Time, const QString& strBirthType,
                  const QString& strTitle, const QString& strTel, const QString& strContent, int32_t CsId)
{
    return AddSjDxStackToMdb(BirthId, CzDxId, strComputer, DxToSecond(svc().clock->now()), strType, StartDate, Time, strBirthType, strTitle,
                             strTel, strContent, CsId);
}

bool AddSjDxStackToMdb(int32_t BirthId, int32_t CzDxId, const QString& strComputer, const QDateTime& datSendTime,
                       const QString& strType, const QDate& StartDate, const QString& Time,
                       const QString& strBirthType, const QString& strTitle, const QString& strTel,
                       const QString& strContent, int32_t CsId)
{
    // No look for an equal row is made here: a second call with the same values asks for a second
    // insert, so a caller that wants one row must probe first.
    const SjDxStackRow t = rowTexts(strComputer, strType, Time, strBirthType, strTitle, strTel);
    return g().gCnWork->exec(
        QStringLiteral("INSERT INTO SjDxStack (BirthId, CzDxId, strComputer, datSendTime, strType, StartDate, "
                       "Time, strBirthType, strTitle, strTel, strContent, CsId, intSendFlag) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
        {BirthId, CzDxId, t.strComputer.str(), datSendTime, t.strType.str(), StartDate, t.Time.str(),
         t.strBirthType.str(), t.strTitle.str(), t.strTel.str(), strContent, CsId});
}

bool MySjDxStackHave(int32_t BirthId, int32_t CzDxId, const QString& strComputer, const QString& strType,
                     const QDate& StartDate, const QString& Time, const QString& strBirthType,
                     const QString& strTitle, const QString& strTel, const QString& strContent)
{
    const SjDxStackRow t = rowTexts(strComputer, strType, Time, strBirthType, strTitle, strTel);
    // Neither CsId, datSendTime nor intSendFlag is compared. The content is compared in full, so
    // the same occasion with a changed text counts as not queued; DxMayQueue is the test that
    // ignores the text.
    Query q(*g().gCnWork,
            QStringLiteral("SELECT StackId FROM SjDxStack WHERE BirthId = ? AND CzDxId = ? AND strComputer = ? "
                           "AND strType = ? AND date(StartDate) = date(?) AND Time = ? AND strBirthType = ? "
                           "AND strTitle = ? AND strTel = ? AND strContent = ? LIMIT 1"),
            {BirthId, CzDxId, t.strComputer.str(), t.strType.str(), StartDate, t.Time.str(), t.strBirthType.str(),
             t.strTitle.str(), t.strTel.str(), strContent});
    return q.next() && q.ok();
}

namespace {

// The rows queued for a recipient's occasion, whatever their text (but those
// a person asked for, with `composersOnly`): 1 with their StackIds, -1
// unreadable. A note's are those of its station, time and day, and of a day
// more than DxClockAheadDays ahead that a clock gone wrong for a start took
// for that day (DxDayOfNearYear): they go on a day of this year.
int occasionRows(Db& db, const DxRecipient& r, bool composersOnly, QList<qint64>& ids)
{
    // Title and birth type stay empty because the search does not use them.
    const SjDxStackRow t = rowTexts(r.station, r.kind, r.Time, QString(), QString(), r.tel);
    QString where = QStringLiteral("SELECT StackId, StartDate FROM SjDxStack WHERE strType = ? AND BirthId = ? AND "
                                   "CzDxId = ? AND strTel = ?");
    QVariantList params{t.strType.str(), r.SrId, r.JsId, t.strTel.str()};
    // A recipient with a station is taken as a note's. For the others type, ids and number decide
    // alone, whatever the day of the row.
    const bool note = !r.station.isEmpty();
    const QDate today = ClockToday();
    if (note) {
        where += QStringLiteral(" AND strComputer = ? AND Time = ? AND (date(StartDate) = date(?) OR StartDate > ?)");
        // The values must follow the order of the question marks. The second date condition only
        // gathers candidates far ahead; the loop below decides which of them belong to this day.
        params << t.strComputer.str() << t.Time.str() << r.StartDate << DbDateText(today.addDays(DxClockAheadDays));
    }
    // Without coalesce a row whose CsId is NULL would drop out, since NULL <> -2 is not true in
    // SQL; it counts as a composer's.
    if (composersOnly) {
        where += QStringLiteral(" AND coalesce(CsId, -1) <> ?");
        params << DxQueuedByHand;
    }
    Query q(db, where, params);
    while (q.next()) {
        const QDate day = DbParseDate(q.textOrEmpty(1));
        if (!note || day == r.StartDate || DxDayOfNearYear(day, today) == r.StartDate)
            ids << q.integer(0);
    }
    // On -1 the list may already hold some of the ids, so callers test the result before they use
    // it.
    return q.ok() ? 1 : -1;
}

}  // namespace

bool DxMayQueue(const DxRecipient& r)
{
    Db& db = *g().gCnWork;
    if (!DxMaySend(DxOccasionOf(db, r)))
        return false;
    QList<qint64> ids;
    // Rows a person asked for block as well, since composersOnly is false. A failed read gives -1
    // and so refuses, rather than risk a second SMS.
    return occasionRows(db, r, false, ids) == 1 && ids.isEmpty();
}

bool DelSjDxStackOf(Db& db, const DxRecipient& r, bool composersOnly)
{
    QList<qint64> ids;
    if (occasionRows(db, r, composersOnly, ids) < 0)
        return false;
    // The ids were gathered before the first delete, so no row is removed under an open query.
    // When the second of three deletes fails, the first has already been carried out and the third
    // is not tried. No rows at all is a success.
    for (const qint64 id : ids)
        if (!db.exec(QStringLiteral("DELETE FROM SjDxStack WHERE StackId = ?"), {id}))
            return false;
    return true;
}

bool GetSjDxStackFromMdb(SjDxStackRow& row)
{
    // Taking a row does not mark it: the same one comes back at the next call until its flag is
    // changed or it is deleted.
    Query q(g().gCnLocal,
            QStringLiteral("SELECT ") + rowColumns() +
                QStringLiteral(" FROM SjDxStack WHERE intSendFlag = 0 ORDER BY StackId LIMIT 1"));
    if (!q.next())
        return false;
    // Read into a local row first, so the caller's row stays untouched when the read fails.
    SjDxStackRow r;
    readRow(q, r);
    if (!q.ok())
        return false;
    row = r;
    return true;
}

bool SetSjDxStackSendFlag(const SjDxStackRow& row, int flag)
{
    return g().gCnLocal.exec(QStringLiteral("UPDATE SjDxStack SET intSendFlag = ? WHERE StackId = ?"),
                             {flag, row.StackId});
}

bool ResetAllSjDxStackSendFlag()
{
    // Puts taken rows back to waiting too, so one being sent at that moment would be offered
    // again.
    return g().gCnLocal.exec(QStringLiteral("UPDATE SjDxStack SET intSendFlag = 0"));
}

bool DelSjDxStackFromMdb(const SjDxStackRow& row)
{
    return g().gCnLocal.exec(QStringLiteral("DELETE FROM SjDxStack WHERE StackId = ?"), {row.StackId});
}

// Rows already taken go as well, whatever their flag.
bool DelAllSjDxStackFromMdb() { return g().gCnWork->exec(QStringLiteral("DELETE FROM SjDxStack")); }

bool ClearSjDxStack() { return DelAllSjDxStackFromMdb(); }

int32_t GetSjDxStackCount()
{
    Query q(*g().gCnWork, QStringLiteral("SELECT count(*) FROM SjDxStack"));
    if (!q.next())
        return 0;
    // Since a failed read also answers 0, a count of 0 does not prove that the queue is empty.
    const qint64 n = q.integer(0);
    return q.ok() ? int32_t(n) : 0;
}

int32_t GetSjDxHaveSend(int16_t card, const QDate& day)
{
    Query q(*g().gCnWork, QStringLiteral("SELECT datDay, lngNums FROM SjDxHaveSend WHERE Id = ?"), {card});
    if (!q.next())
        return 0;
    const QDate d = DbParseDate(q.textOrEmpty("datDay"));
    const qint64 n = q.isNull("lngNums") ? 0 : q.integer("lngNums");
    // The stored count is not reset here: a row with 40 parts of yesterday answers 0 for today and
    // keeps its 40 until AddSjDxHaveSend writes the new day.
    if (!q.ok() || d != day)
        return 0;
    return int32_t(n);
}

bool AddSjDxHaveSend(int16_t card, const QDate& day)
{
    // In an UPDATE the right-hand sides see the old values, so the CASE still compares with the
    // previous datDay although the same statement replaces it. A count of 7 becomes 8 on the same
    // day and 1 on another; an empty date also gives 1.
    Db& db = g().gCnLocal;
    // One statement: a new day starts at 1, the same day counts on.
    const bool ok = db.exec(QStringLiteral("UPDATE SjDxHaveSend SET lngNums = CASE WHEN date(datDay) = date(?1) "
                                           "THEN coalesce(lngNums, 0) + 1 ELSE 1 END, datDay = ?1 WHERE Id = ?2"),
                            {day, card});
    // An UPDATE that finds no row is no SQL error, so the number of changed rows has to be checked
    // as well.
    if (ok && db.changes() == 1)
        return true;
    // The statement itself left no error in this case; one is recorded so that the message below
    // can tell the cause.
    if (ok)
        db.recordError(0, QStringLiteral("SjDxHaveSend has no row ") + QString::number(card));
    svc().prompter->msgBox(QStringLiteral("更新生日数据库手机短信已发送条数失败 ") + AdoErrorList(db),
                           QStringLiteral("云雀生日提醒v5.0"), MsgIcon::None, MsgButtons::Ok, MsgOk);
    return false;
}
