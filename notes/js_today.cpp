/*
 * Builds the two occurrence lists in the station's NotesState and derives the reminder from
 * today's list. ProcJsNotify is made for repeated calls: it measures each occurrence against the
 * present minute, rewrites both texts and compares them with what the previous call left in
 * lastNotify and lastStatus, so an unchanged state raises no new alert. GetJsTxToday must have run
 * once before, since a null todayBuiltFor keeps ProcJsNotify from rebuilding.
 */
#include "js_today.h"

#include "js_due.h"
#include "js_recurrence.h"
#include "js_state.h"

#include "core/date_text.h"
#include "core/js_line.h"
#include "core/station.h"
#include "platform/services.h"

#include <algorithm>

namespace {

bool syncs()
{
    const Station& s = g();
    return s.isMaster() || s.gOnLine;
}

QString timeTitle(const JsTxOccRec& occ)
{
    return QLatin1Char('[') + occ.strTime.trimmed() + QLatin1Char(']') + occ.strTitle.trimmed();
}

// Minutes of the due span: 0 means the rest of the occurrence's day.
int dueSpan(const QString& setting)
{
    const QString t = setting.trimmed();
    if (t == QStringLiteral("15分钟"))
        return 15;
    if (t == QStringLiteral("半小时"))
        return 30;
    if (t == QStringLiteral("1小时"))
        return 60;
    if (t == QStringLiteral("2小时"))
        return 120;
    if (t == QStringLiteral("3小时"))
        return 180;
    return 0;
}

// One running count over all days, so differences hold across midnight: 23:50 and 00:10 of the
// next day are 20 apart.
qint64 minuteIndex(const QDate& d, int minutes) { return d.toJulianDay() * 1440 + minutes; }

}  // namespace

bool JsProcessedOn(const QString& strProcDate, const QDate& day)
{
    const QString t = QString(strProcDate).remove(QLatin1Char(' '));
    if (t.isEmpty())
        return false;
    const QDate done = GlTextToDate(t);
    // A note processed on the 10th counts as done for the 10th and earlier days, but is open again
    // for the 11th.
    return done.isValid() && done >= day;
}

void GetJsTxToday()
{
    NotesState& st = js();
    const QDate d = ClockToday();
    st.todayBuiltFor = d;
    st.gJsTxTodayHave = GetJsTxDue(d, d, st.gJsTxToday);
    if (st.gJsTxTodayHave)
        SortJsTx(st.gJsTxToday);
}

void GetJsDxList()
{
    NotesState& st = js();
    const QDate d = ClockToday();
    const int ahead = std::clamp<int>(g().gDxSetup.DxTxTqDays[21], 0, 14);
    st.gJsTxDxHave = GetJsTxDue(d, d.addDays(ahead), st.gJsTxDx);
    if (st.gJsTxDxHave)
        SortJsTx(st.gJsTxDx);
}

void ProcJsNotify()
{
    Station& s = g();
    NotesState& st = js();
    const QDateTime now = svc().clock->now();
    const QDate day = now.date();

    // A tick that came late after midnight must not lose the new day.
    if (st.todayBuiltFor.isValid() && st.todayBuiltFor != day && now.time() >= QTime(0, 1)) {
        if (syncs())
            GetJsDxList();
        // Also moves todayBuiltFor to the new day, which keeps the following calls out of this
        // branch.
        GetJsTxToday();
    }

    s.gJsNotify.clear();
    st.gJsToday.clear();
    const int span = dueSpan(s.gSetup.strFdTxTime);
    const qint64 nowMin = minuteIndex(day, now.time().hour() * 60 + now.time().minute());
    bool fresh = false;
    if (st.gJsTxTodayHave) {
        QStringList items, ticker;
        for (const JsTxOccRec& occ : st.gJsTxToday) {
            items << WnlJsLine(occ);
            // Negative while the note is still ahead. With a span of 30, a 09:00 note is due from
            // 09:00 through 09:30; with 0 it stays due until its day ends.
            const qint64 passed = nowMin - minuteIndex(occ.OccDate, JsTimeMinutes(occ.strTime));
            const bool due = passed >= 0 && !JsProcessedOn(occ.strProcDate, day) &&
                             (span == 0 ? occ.OccDate == day : passed <= span);
            if (!due)
                continue;
            ticker << WnlJsTitle(occ);
            // Works only while the ticker item contains exactly this "[time]title" text; a
            // different format there would make a due note look new on each call.
            if (!st.lastNotify.contains(timeTitle(occ)))
                fresh = true;
        }
        st.gJsToday = items.join(QLatin1Char(' '));
        s.gJsNotify = ticker.join(QLatin1Char(' '));
        st.lastNotify = s.gJsNotify;
    }
    // Only a change from empty to filled counts as new; a status text replaced by another raises
    // nothing.
    for (int i = 0; i < 3; ++i)
        if (st.lastStatus[i].isEmpty() && !s.gTxStatus[i].isEmpty())
            fresh = true;
    st.lastStatus = s.gTxStatus;

    if (!fresh)
        return;
    if (s.gModal == 0 && s.ui.showFloating)
        s.ui.showFloating();
    if (s.gSetup.intMusic == 1 && s.gSetup.intMcTx == 1) {
        svc().music->play(s.gSetup.strMcFile1.trimmed());
        s.gMusicOn = true;
    }
}
