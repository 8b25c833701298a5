// Birthday and wedding-day greetings: one template slot per category tab.
#include "greeting_frame.h"
#include "greetings.h"

#include "calendar/anniversaries.h"
#include "send_run.h"

#include "core/station.h"
#include "core/tab_type.h"

#include "platform/services.h"

namespace {

enum class Yearly { Birthday, Wedding };

// Both greetings share this path; `which` picks the dates, ages, send flag, text fields and slot
// range. GetDatesOf's arrays are read with the same index as gBirth.
void procYearly(Yearly which)
{
    Station& s = g();
    if (!s.gBirthHave || s.gBirth.empty())
        return;
    const QDate today = ClockToday();
    const bool birthday = which == Yearly::Birthday;
    AnnivArrays a = MakeAnnivArrays();
    const AnnivOnly only = birthday ? AnnivOnly::Birthday : AnnivOnly::Wedding;
    GetDatesOf(today.year(), TodayLunarYear(today), a, only);
    const int lim = s.gDxSetup.intSjHourLim;

    std::vector<GreetCand> cands;
    for (size_t i = 0; i < s.gBirth.size(); ++i) {
        const BirthRec& b = s.gBirth[i];
        // The window first: it needs none of the contact's texts.
        const QDate dates[2] = {birthday ? a.SrThis[i] : a.HrThis[i], birthday ? a.SrNext[i] : a.HrNext[i]};
        // The second date counts only when the first lies outside the window. y then selects both
        // the day distance and the age, and -1 drops the contact.
        const int y = InDxWindow(today, dates[0], lim) ? 0 : InDxWindow(today, dates[1], lim) ? 1 : -1;
        if (y < 0)
            continue;
        const FixedText<1>& flag = birthday ? b.DxSend : b.DxSendHr;
        if (flag != QStringLiteral("0") || !DxOn(b.Duanxin) || DxBlank(birthday ? b.strSr : b.strHr))
            continue;
        const int ages[2] = {birthday ? a.SrAgeThis[i] : a.HrAgeThis[i], birthday ? a.SrAgeNext[i] : a.HrAgeNext[i]};
        const int tab = GetTypeIndex(b.Type.trimmed());
        // Birthdays take slots 0 to 7 and weddings 8 to 15, so a tab index of 3 gives slot 2 or
        // slot 10. These bounds must match the ranges handed to WorkGreetSlots below.
        cands.push_back({i, tab - 1 + (birthday ? 0 : 8), int(today.daysTo(dates[y])), QString::number(ages[y])});
    }
    if (cands.empty())
        return;
    // Created only once there is a candidate, and kept in scope until the slots are worked.
    DxRun run(s.gCnLocal);
    if (birthday)
        WorkGreetSlots(DxKindSr(), QStringLiteral("{岁}"), 0, 7, cands);
    else
        WorkGreetSlots(DxKindHr(), QStringLiteral("{年}"), 8, 15, cands);
}

}  // namespace

void ProcSrDx() { procYearly(Yearly::Birthday); }

void ProcHrDx() { procYearly(Yearly::Wedding); }
