// Growth SMS: the entry of the growth list that falls due for a child, a
// personal text each, sent ahead through the gateway or queued on (or after)
// its day for the modems.
#include "gateway_send.h"
#include "greeting_frame.h"
#include "greetings.h"
#include "queue.h"
#include "routes.h"

#include "send_run.h"

#include "core/station.h"

#include <optional>

#include "platform/services.h"

namespace {

// The first entry whose day lies in [age - before .. age + after] seen from
// the entry: CzDxDay - before <= age <= CzDxDay + after.
const CzDxRec* firstDue(qint64 age, int before, int after)
{
    const Station& s = g();
    if (!s.gCzDxHave)
        return nullptr;
    for (const CzDxRec& e : s.gCzDx)
        if (e.CzDxDay - before <= age && age <= e.CzDxDay + after)
            return &e;
    return nullptr;
}

Placeholders personal(const QString& name, const QString& nick, const QString& chenhu)
{
    return {{QStringLiteral("{姓名}"), name}, {QStringLiteral("{昵称}"), nick}, {QStringLiteral("{称谓}"), chenhu}};
}

}  // namespace

bool GetCzDxDue(const QDate& today, const QDate& solarBirth, int lastSent, int daysAhead, int& day, int& daysUntil, QString& text)
{
    const qint64 age = solarBirth.daysTo(today);
    const CzDxRec* e = firstDue(age, daysAhead, 0);
    if (!e || e->CzDxDay == lastSent)
        return false;
    day = e->CzDxDay;
    daysUntil = int(e->CzDxDay - age);
    text = e->CzDxContent.trimmed();
    return true;
}

bool GetCzDxDueSj(const QDate& today, int32_t id, const QDate& solarBirth, int lastSent, const QString&, const QString& name,
                  const QString& nick, const QString& chenhu, const QString& tel, int& day, QString& text)
{
    const qint64 age = solarBirth.daysTo(today);
    const CzDxRec* e = firstDue(age, 0, 14);
    if (!e || e->CzDxDay == lastSent)
        return false;
    const QString filled = FillTemplate(e->CzDxContent.trimmed(), personal(name, nick, chenhu));
    if (!DxMayQueue(DxRecipient::greeting(DxKindCz(), id, e->CzDxDay, tel)))
        return false;
    day = e->CzDxDay;
    text = filled;
    return true;
}

void ProcCzDx()
{
    Station& s = g();
    if (!s.gBirthHave || s.gBirth.empty())
        return;
    const QDateTime now = svc().clock->now();
    const QDate today = now.date();
    const bool modem = IsModemMode();
    std::optional<DxRun> run;  // begun with the first write
    for (const BirthRec& b : s.gBirth) {
        // The age first (no text read): most contacts have no entry due.
        const QDate birth = SolarBirthDate(b.strSr);  // null for a blank text
        if (!birth.isValid())
            continue;
        const CzDxRec* due = modem ? firstDue(birth.daysTo(today), 0, 14) : firstDue(birth.daysTo(today), 14, 0);
        if (!due || due->CzDxDay == b.DxSendCz)
            continue;
        if (!DxOn(b.Duanxin) || DxBlank(b.strSr) || DxBlank(b.Tel))
            continue;
        const QString type = b.Type.trimmed(), name = b.About.trimmed(), nick = b.Nichen.trimmed(),
                      chenhu = b.Chenhu.trimmed(), tel = b.Tel.trimmed();
        int day = 0;
        QString text;
        if (modem) {
            const qint64 held = s.gCnWork->heldCount();
            bool queued = false;
            if (GetCzDxDueSj(today, b.Id, birth, b.DxSendCz, type, name, nick, chenhu, tel, day, text) &&
                !text.isEmpty()) {
                if (!run)
                    run.emplace(s.gCnLocal);
                queued = PutSjDxStack(b.Id, day, s.gComputer, DxKindCz(), NoneDate(), QString(), type, name, tel,
                                      text, -1);
            }
            if (!queued)
                TellGreetingHeld(held, DxKindCz());
            continue;
        }
        int until = 0;
        if (!GetCzDxDue(today, birth, b.DxSendCz, 14, day, until, text))
            continue;
        text = FillTemplate(text, personal(name, nick, chenhu));
        if (text.isEmpty())
            continue;
        if (!run)
            run.emplace(s.gCnLocal);
        DxCompose({s.gComputer, DxKindCz(), b.Id, day, NoneDate(), QString(), type, name, tel, 1, text,
                    GreetYyDate(now, until), {DxRecipient::greeting(DxKindCz(), b.Id, day, tel)}, 0, false});
    }
}
