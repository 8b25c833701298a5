/*
 * Writes and looks up SMS records: outcomes in dxhistory, received messages in DxRcvHist, sent
 * marks of notes in JsTxFlag. SaveDxHist is the way in for an outcome: it looks for an earlier row
 * of the same SMS with FindDxHistId, then updates that row or adds a new one. Lookup and insert
 * take their values from the same HistKey, so both cut texts alike and a stored row can be found
 * again. MyJsTxFlagHave answers from the marks, and turns to the history through DxNoteGivenFar
 * for marks that lie far ahead.
 */
#include "history.h"

#include "routes.h"

#include "core/fixed_text.h"
#include "core/housekeeping.h"
#include "core/station.h"

#include "platform/services.h"


namespace {

// The fourteen values that tell one SMS from another, at their column widths.
struct HistKey {
    // The order is that of the conditions in FindDxHistId and of the columns in AddDxHistToMdb, so
    // a change here needs both statements changed. Texts are cut before they are compared, because
    // the row holds the cut text: a title wider than 255 would otherwise never equal its stored
    // form. strContent goes in whole.
    QVariantList values(const QString& strComputer, const QString& strType, int32_t BirthId, int32_t CzId,
                        const QDate& StartDate, const QString& Time, const QString& strBirthType,
                        const QString& strTitle, const QString& strTel, int intTelNum, const QString& strContent,
                        int intDxNum, const QString& strDxUser, const QString& strYyDate)
    {
        return {CutToWidth(strComputer, 64), CutToWidth(strType, 10), BirthId, CzId, StartDate,
                CutToWidth(Time, 22), CutToWidth(strBirthType, 10), CutToWidth(strTitle, 255),
                CutToWidth(strTel, 255), intTelNum, strContent, intDxNum, CutToWidth(strDxUser, 544),
                HistYyDate(strYyDate)};
    }
};

QDateTime nowToSecond()
{
    return DxToSecond(svc().clock->now());
}

}  // namespace

// Picks the digits by position and ignores the separators: "2024年03月05日08时30分" gives "2024/03/05
// 08:30:00". Month, day, hour and minute must therefore have two digits each. The fixed width
// makes text order the same as time order, which DxNoteGivenFar relies on.
QString HistYyDate(const QString& s)
{
    if (s.trimmed().isEmpty())
        return QString();
    return s.mid(0, 4) + QLatin1Char('/') + s.mid(5, 2) + QLatin1Char('/') + s.mid(8, 2) + QLatin1Char(' ') +
           s.mid(11, 2) + QLatin1Char(':') + s.mid(14, 2) + QStringLiteral(":00");
}

bool SaveDxHist(const QString& strComputer, const QString& strType, int32_t BirthId, int32_t CzId,
                const QDate& StartDate, const QString& Time, const QString& strBirthType, const QString& strTitle,
                const QString& strTel, int intTelNum, const QString& strContent, int intDxNum,
                const QString& strDxUser, const QString& strYyDate, const QString& strStatus, const QString& strFor)
{
    // Trimmed once for both paths, so that the row added now matches the lookup made for the next
    // outcome of this SMS.
    const QString type = strType.trimmed(), birthType = strBirthType.trimmed(), title = strTitle.trimmed(),
                  tel = strTel.trimmed(), content = strContent.trimmed(), user = strDxUser.trimmed();
    int32_t id = 0;
    // A lookup that fails on an error also ends in the insert below, so the outcome is still
    // recorded.
    if (FindDxHistId(strComputer, type, BirthId, CzId, StartDate, Time, birthType, title, tel, intTelNum, content,
                     intDxNum, user, strYyDate, id)) {
        if (EditDxHistToMdb(id, strStatus, strFor))
            return true;
        SetPanel(3, QStringLiteral("短信发送记录修改失败"));
        return false;
    }
    if (AddDxHistToMdb(strComputer, type, BirthId, CzId, StartDate, Time, birthType, title, tel, intTelNum, content,
                       intDxNum, user, strYyDate, strStatus, strFor))
        return true;
    SetPanel(3, QStringLiteral("短信发送记录新增失败"));
    return false;
}

bool FindDxHistId(const QString& strComputer, const QString& strType, int32_t BirthId, int32_t CzId,
                  const QDate& StartDate, const QString& Time, const QString& strBirthType, const QString& strTitle,
                  const QString& strTel, int intTelNum, const QString& strContent, int intDxNum,
                  const QString& strDxUser, const QString& strYyDate, int32_t& id)
{
    QVariantList p = HistKey().values(strComputer, strType, BirthId, CzId, StartDate, Time, strBirthType, strTitle,
                                      strTel, intTelNum, strContent, intDxNum, strDxUser, strYyDate);
    // An outcome that may have reached the recipient stays on record.
    p << DxStatusOk() << DxStatusUnknown();
    // The two statuses excluded at the end are bound after the fourteen key values. An SMS that
    // went out and is sent again thus gets a second row, while a failed one has its row rewritten.
    // StartDate is compared by day alone, through date() on both sides.
    Query q(*g().gCnWork,
            QStringLiteral("SELECT ID FROM dxhistory WHERE strComputer = ? AND strType = ? AND BirthId = ? "
                           "AND CzId = ? AND date(StartDate) = date(?) AND Time = ? AND strBirthType = ? "
                           "AND strTitle = ? AND strTel = ? AND intTelNum = ? AND strContent = ? "
                           "AND intDxNum = ? AND strDxUser = ? AND strYyDate = ? AND strStatus NOT IN (?, ?) LIMIT 1"),
            p);
    if (!q.next())
        return false;
    const qint64 v = q.integer("ID");
    // Checked after the column is read, so `id` stays untouched when the read fails.
    if (!q.ok())
        return false;
    id = int32_t(v);
    return true;
}

bool EditDxHistToMdb(int32_t id, const QString& strStatus, const QString& strFor)
{
    Db& db = *g().gCnWork;
    // An UPDATE that matches no row is no error to the database, so the count of changed rows is
    // what shows that the row was still there. The send time moves to this latest attempt.
    return db.exec(QStringLiteral("UPDATE dxhistory SET datSdDate = ?, strStatus = ?, strFor = ? WHERE ID = ?"),
                   {nowToSecond(), CutToWidth(strStatus, 10), CutToWidth(strFor, 50), id}) &&
           db.changes() == 1;
}

bool AddDxHistToMdb(const QString& strComputer, const QString& strType, int32_t BirthId, int32_t CzId,
                    const QDate& StartDate, const QString& Time, const QString& strBirthType,
                    const QString& strTitle, const QString& strTel, int intTelNum, const QString& strContent,
                    int intDxNum, const QString& strDxUser, const QString& strYyDate, const QString& strStatus,
                    const QString& strFor)
{
    // Bound in column order: the send time, the fourteen key values, then status and reason,
    // seventeen in all.
    QVariantList p{nowToSecond()};
    p << HistKey().values(strComputer, strType, BirthId, CzId, StartDate, Time, strBirthType, strTitle, strTel,
                          intTelNum, strContent, intDxNum, strDxUser, strYyDate);
    p << CutToWidth(strStatus, 10) << CutToWidth(strFor, 50);
    return g().gCnWork->exec(
        QStringLiteral("INSERT INTO dxhistory (datSdDate, strComputer, strType, BirthId, CzId, StartDate, Time, "
                       "strBirthType, strTitle, strTel, intTelNum, strContent, intDxNum, strDxUser, strYyDate, "
                       "strStatus, strFor) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        p);
}

bool AddDxRcvToMdb(const QDateTime& datRcvDate, const QString& strBirthType, const QString& strTitle,
                   const QString& strTel, const QString& strContent, const QString& strDxUser)
{
    return g().gCnLocal.exec(QStringLiteral("INSERT INTO DxRcvHist (datRcvDate, strBirthType, strTitle, strTel, "
                                            "strContent, strDxUser) VALUES (?, ?, ?, ?, ?, ?)"),
                             {datRcvDate, CutToWidth(strBirthType, 10), CutToWidth(strTitle, 16),
                              CutToWidth(strTel, 20), strContent, CutToWidth(strDxUser, 544)});
}

int GetTypeAboutByTel(const QString& tel, QString& strBirthType, QString& strTitle)
{
    Query q(g().gCnLocal, QStringLiteral("SELECT Type, About FROM birthday WHERE Tel = ? LIMIT 1"), {tel});
    // next() is false both for no row and for an error; ok() tells them apart.
    if (!q.next())
        return q.ok() ? 0 : -1;
    const QString type = q.textOrEmpty("Type");
    const QString about = q.textOrEmpty("About");
    if (!q.ok())
        return -1;
    // The caller's strings are set just on success; with 0 or -1 they keep what they held.
    strBirthType = type;
    strTitle = about;
    return 1;
}

bool AddJsTxFlagToMdb(const QString& strComputer, int32_t JsId, const QDate& StartDate, const QString& Time,
                      int32_t SrId)
{
    return g().gCnWork->exec(
        QStringLiteral("INSERT INTO JsTxFlag (strComputer, JsId, StartDate, Time, SrId) VALUES (?, ?, ?, ?, ?)"),
        {CutToWidth(strComputer, 64), JsId, StartDate, CutToWidth(Time, 5), SrId});
}

int DxNoteGivenFar(Db& db, const QString& strComputer, int32_t JsId, const QDate& StartDate, const QString& Time,
                   int32_t SrId, const QDate& today)
{
    // By the schedule alone: the master that gave a slave's request to the
    // gateway wrote the row by its own clock, which may have been right.
    const QDate far = today.addDays(DxClockAheadDays + 1);
    // The note's JsId is stored as CzId and its SrId as BirthId. strYyDate is compared as text, so
    // the limit goes through HistYyDate too: with a DxClockAheadDays of 2 and today 2024-03-05 it
    // would be "2024/03/08 00:00:00".
    Query q(db,
            QStringLiteral("SELECT 1 FROM dxhistory WHERE CzId = ? AND BirthId = ? AND strType = ? AND "
                           "strComputer = ? COLLATE NOCASE AND date(StartDate) = date(?) AND Time = ? AND "
                           "strYyDate >= ? LIMIT 1"),
            {JsId, SrId, QStringLiteral("记事短信"), CutToWidth(strComputer, 64), StartDate, CutToWidth(Time, 22),
             HistYyDate(far.toString(QStringLiteral("yyyy年MM月dd日00时00分")))});
    const bool found = q.next();
    return q.ok() ? int(found) : -1;
}

int MyJsTxFlagHave(const QString& strComputer, int32_t JsId, const QDate& StartDate, const QString& Time,
                   int32_t SrId)
{
    Db& db = *g().gCnWork;
    const QDate today = ClockToday();
    // The occurrence's own mark, and those of days a clock gone wrong for a
    // start took for today or the next days (DxDayOfNearYear): such an SMS
    // went on a day of this year, for this year's occurrence, unless the
    // gateway was given it for its time that far ahead.
    QList<QDate> far;
    {
        Query q(db,
                QStringLiteral("SELECT StartDate FROM JsTxFlag WHERE strComputer = ? COLLATE NOCASE AND JsId = ? AND "
                               "Time = ? AND SrId = ? AND (date(StartDate) = date(?) OR StartDate > ?)"),
                {CutToWidth(strComputer, 64), JsId, CutToWidth(Time, 5), SrId, StartDate,
                 DbDateText(today.addDays(DxClockAheadDays))});
        while (q.next()) {
            const QDate day = DbParseDate(q.textOrEmpty(0));
            // A mark of the very day settles it, whatever far marks there are.
            if (day == StartDate)
                return q.ok() ? 1 : -1;
            // For example, with today and StartDate both 2024-03-05, a mark of 2031-03-05 falls on
            // StartDate once moved to the nearest year, and is kept for the check below.
            if (DxDayOfNearYear(day, today) == StartDate)
                far << day;
        }
        if (!q.ok())
            return -1;
    }
    for (const QDate& day : far) {
        const int given = DxNoteGivenFar(db, strComputer, JsId, day, Time, SrId, today);
        // 0 means the history shows no SMS scheduled that far ahead, so the mark counts for
        // StartDate and the answer is 1. With 1 the mark belongs to its own far day, and the next
        // one is tried. An unreadable history gives -1 rather than a guess.
        if (given <= 0)
            return given < 0 ? -1 : 1;
    }
    return 0;
}
