// Extra-date greetings: up to eight named dates per contact, one template for all.
#include "gateway_send.h"
#include "greeting_frame.h"
#include "greetings.h"
#include "queue.h"
#include "routes.h"

#include "calendar/anniversaries.h"
#include "send_run.h"

#include "core/station.h"

#include <optional>

#include "platform/services.h"

// One run can give a contact up to eight texts, one per extra date. A date has to pass the window,
// the contact's switch, its own sent flag and the blank checks before its text is filled in; the
// text is then queued for the modem or given to the gateway with a schedule.
void ProcFjDx()
{
    Station& s = g();
    if (!s.gBirthHave || s.gBirth.empty())
        return;
    const DxSetupRec& d = s.gDxSetup;
    const QDateTime now = svc().clock->now();
    const QDate today = now.date();
    const bool modem = IsModemMode();
    const int span = modem ? EarlySpan(today) : 0;
    const bool timeCome = SendTimeCome(now);
    const int lim = d.intSjHourLim;
    const int L = d.DxTxTqDays[20];
    const QString tpl = d.DxTxContent[20].trimmed();
    // Returning here spares the work on the date arrays, as nothing could be composed without a
    // template.
    if (tpl.isEmpty())
        return;
    AnnivArrays a = MakeAnnivArrays();
    GetDatesOf(today.year(), TodayLunarYear(today), a, AnnivOnly::Extra);
    std::optional<DxRun> run;  // begun with the first write

    for (size_t i = 0; i < s.gBirth.size(); ++i) {
        const BirthRec& b = s.gBirth[i];
        for (size_t k = 0; k < 8; ++k) {
            // The window first: it needs none of the contact's texts.
            int found = -1;
            // The rows of FjDates go in pairs per extra date: k = 3 uses row 6 for this year and
            // row 7 for the next. The second index is the contact's place in gBirth, so both must
            // keep the same order.
            for (int y = 0; y < 2; ++y)
                if (InDxWindow(today, a.FjDates[2 * k + size_t(y)][i], lim))
                    found = y;  // next year's wins when both qualify
            if (found < 0)
                continue;
            if (!DxOn(b.Duanxin) || b.DxSendFj[k] != QStringLiteral("0") || DxBlank(b.AboutFj[k]) ||
                DxBlank(b.strSrFj[k]))
                continue;
            const QString fjName = b.AboutFj[k].trimmed(), fjDate = b.strSrFj[k].trimmed();
            const QDate when = a.FjDates[2 * k + size_t(found)][i];
            const int years = a.FjAges[2 * k + size_t(found)][i];
            const int days = int(today.daysTo(when));
            // For the gateway c is how many days from now the text goes out; in modem mode it is
            // just 0 for due today and 1 for not today.
            const int c = modem ? (DueTodayModem(days, L, span) ? 0 : 1) : GatewayOffset(days, L);
            // The days left are counted from the sending day: with days 5 and c 2 the text says 3.
            // The month-and-day form keeps the first two characters and those from index 7 on,
            // dropping the five between.
            const QString text =
                FillTemplate(tpl, {{QStringLiteral("{姓名}"), b.About.trimmed()},
                                   {QStringLiteral("{昵称}"), b.Nichen.trimmed()},
                                   {QStringLiteral("{称谓}"), b.Chenhu.trimmed()},
                                   {QStringLiteral("{提醒名称}"), fjName},
                                   {QStringLiteral("{提醒日期}"), fjDate},
                                   {QStringLiteral("{提醒月日}"), fjDate.left(2) + fjDate.mid(7)},
                                   {QStringLiteral("{年}"), QString::number(years)},
                                   {QStringLiteral("{剩下天数}"), QString::number(days - c)}});
            if (text.isEmpty())
                continue;
            const int32_t id = b.Id;
            const int n = int(k) + 1;
            const QString label = QStringLiteral("附加提醒") + QString::number(n) + QLatin1Char(':') + fjName;
            const QString type = b.Type.trimmed(), name = b.About.trimmed(), tel = b.Tel.trimmed();
            if (!run)
                run.emplace(s.gCnLocal);
            // The occasion is the extra date, whatever its text says today.
            DxRecipient r = DxRecipient::greeting(DxKindFj(), id, n, tel);
            r.due = when;
            if (modem) {
                // The row is queued without a start date, so it is written only on its due day and
                // once the sending time has come; until then the date is left to a later run.
                if (c != 0 || !timeCome)
                    continue;
                // Taken before the attempts, so that TellGreetingHeld gets the count as it stood
                // then. If DxMayQueue refuses, PutSjDxStack is not called.
                const qint64 held = s.gCnWork->heldCount();
                if (!DxMayQueue(r) ||
                    !PutSjDxStack(id, n, s.gComputer, DxKindFj(), NoneDate(), label, type, name, tel, text, -1))
                    TellGreetingHeld(held, DxKindFj());
                continue;
            }
            // The gateway can hold a text until its day, so the c days go into the schedule
            // instead of being waited out here.
            DxCompose({s.gComputer, DxKindFj(), id, n, NoneDate(), label, type, name, tel, 1, text, GreetYyDate(now, c),
                        {r}, 0, false});
        }
    }
}
