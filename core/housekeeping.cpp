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
    const QDate cut = DxHistCutOff(keep, ClockToday());
    if (!cut.isValid())
        return true;  // an unknown keep period deletes nothing
    // Stored as "YYYY-MM-DD HH:MM:SS": the text order is the time order.
    const QString midnight = DbDateTimeText(QDateTime(cut, QTime(0, 0)));
    Db& cn = s.gCnLocal;
    if (!cn.exec(QStringLiteral("DELETE FROM dxhistory WHERE datSdDate <= ?"), {midnight}))
        return false;
    return cn.exec(QStringLiteral("DELETE FROM DxRcvHist WHERE datRcvDate <= ?"), {midnight});
}

bool DelOldJsTxFlag()
{
    Station& s = g();
    if (!s.isMaster())
        return false;
    // A mark is looked for by whichever station's clock says its occurrence
    // is due: a slave's clock behind, or this one's back from ahead (a clerk
    // looking at next month, a wrong year), would send the note again. A
    // date column ("YYYY-MM-DD"): before the cut is earlier.
    return s.gCnLocal.exec(QStringLiteral("DELETE FROM JsTxFlag WHERE StartDate < ?"),
                           {DbDateText(ClockToday().addDays(-DxNoteMarkDays))});
}
