#include "housekeeping.h"

#include "station.h"

#include "platform/db.h"
#include "platform/services.h"

#include <QDateTime>

QDate DxHistCutOff(int retryNums, const QDate& today)
{
    switch (retryNums) {
    case 1: return today.addYears(-1);
    case 2: return today.addMonths(-6);
    case 3: return today.addMonths(-3);
    case 4: return today.addMonths(-1);
    default: return {};
    }
}

bool DelOldDxHist()
{
    Station& s = g();
    // Only the master purges: its own file is the shared one.
    if (!s.isMaster())
        return false;
    const int keep = s.gDxSetup.DxTxRetryNums;
    if (keep == 0)
        return false;
    Db& cn = s.gCnLocal;
    // A clock gone far ahead for a start (a year typed wrong) would take the
    // whole history with it: the rows' own newest day is then today.
    QDate today = ClockToday();
    {
        Query q(cn, QStringLiteral("SELECT datSdDate FROM dxhistory ORDER BY ID DESC LIMIT 1"));
        const QDate newest = q.next() ? DbParseDateTime(q.textOrEmpty(0)).date() : QDate();
        if (!q.ok())
            return false;
        if (newest.isValid() && newest.daysTo(today) > DxClockAheadDays)
            today = newest;
    }
    const QDate cut = DxHistCutOff(keep, today);
    if (!cut.isValid())
        return true;  // an unknown keep period deletes nothing
    // Stored as "YYYY-MM-DD HH:MM:SS": the text order is the time order.
    const QString midnight = DbDateTimeText(QDateTime(cut, QTime(0, 0)));
    if (!cn.exec(QStringLiteral("DELETE FROM dxhistory WHERE datSdDate <= ?"), {midnight}))
        return false;
    return cn.exec(QStringLiteral("DELETE FROM DxRcvHist WHERE datRcvDate <= ?"), {midnight});
}

QDate DxDayOfNearYear(const QDate& day, const QDate& today)
{
    if (!day.isValid() || !today.isValid() || today.daysTo(day) <= DxClockAheadDays)
        return day;
    // From the day itself by whole years, so that 29 February stays itself
    // in a leap year.
    int years = qMax(0, day.year() - today.year() - 1);
    while (today.daysTo(day.addYears(-years)) > DxClockAheadDays)
        ++years;
    return day.addYears(-years);
}

bool DelOldJsTxFlag()
{
    Station& s = g();
    if (!s.isMaster())
        return false;
    // A mark is looked for by whichever station's clock says its occurrence
    // is due: a slave's clock behind, or this one's back from ahead (a clerk
    // looking at next month, a wrong year), would send the note again. So
    // the day alone never lets a mark go, as a master started once with its
    // clock years ahead would purge them all: it goes only when its note
    // has gone to the same contact a year of times since, which no start
    // with a wrong clock brings about. A date column ("YYYY-MM-DD"): before the cut is earlier.
    Db& cn = s.gCnLocal;
    Transaction t(cn);
    if (!t.ok())
        return false;
    QList<qint64> gone;
    {
        Query q(cn,
                QStringLiteral("SELECT rowid, upper(strComputer), JsId, SrId, coalesce(StartDate < ?, 0) FROM JsTxFlag "
                               "ORDER BY upper(strComputer), JsId, SrId, StartDate DESC, Time DESC"),
                {DbDateText(ClockToday().addDays(-DxNoteMarkDays))});
        QVariantList whom;
        int newer = 0;  // marks of the same note to the same contact before this one
        while (q.next()) {
            const QVariantList same{q.value(1), q.value(2), q.value(3)};
            newer = same == whom ? newer + 1 : 0;
            whom = same;
            if (newer >= DxNoteMarkDays && q.integer(4) != 0)
                gone << q.integer(0);
        }
        if (!q.ok())
            return false;
    }
    for (const qint64 row : gone)
        if (!cn.exec(QStringLiteral("DELETE FROM JsTxFlag WHERE rowid = ?"), {row}))
            return false;
    return t.commit();
}
