// The child occasions: 满月, 百天 and 半岁, one template slot each.
#include "greeting_frame.h"
#include "greetings.h"

#include "calendar/anniversaries.h"
#include "core/date_text.h"
#include "send_run.h"

#include "core/station.h"

#include "platform/services.h"

namespace {

struct Occasion {
    QString kind;
    int slot;
    FixedText<1> BirthRec::*flag;  // its sent flag in the cache
    int minAge, maxAge;  // days from the birth to today
    QDate (*date)(const QString& strSr, const QDate& solarBirth);
};

QDate myDate(const QString& strSr, const QDate&) { return GetMyDate(IsGlDateText(strSr), strSr); }
QDate hundredDate(const QString&, const QDate& birth) { return Get100Date(GlDateText(birth)); }
QDate halfYearDate(const QString&, const QDate& birth) { return GetBsDate(GlDateText(birth)); }

void procChild(const Occasion& o)
{
    Station& s = g();
    if (!s.gBirthHave || s.gBirth.empty())
        return;
    const QDate today = ClockToday();
    const int lim = s.gDxSetup.intSjHourLim;
    std::vector<GreetCand> cands;
    for (size_t i = 0; i < s.gBirth.size(); ++i) {
        const BirthRec& b = s.gBirth[i];
        // The age first: the birth date is kept from earlier runs, and it turns
        // most contacts away without reading any of their texts.
        const QDate birth = SolarBirthDate(b.strSr);  // null for a blank text
        if (!birth.isValid())
            continue;
        const qint64 age = birth.daysTo(today);
        if (age < o.minAge || age > o.maxAge)
            continue;
        if (b.*o.flag != QStringLiteral("0") || !DxOn(b.Duanxin) || DxBlank(b.strSr) || DxBlank(b.Tel))
            continue;
        const QDate when = o.date(b.strSr.trimmed(), birth);
        if (InDxWindow(today, when, lim))
            cands.push_back({i, o.slot, int(today.daysTo(when)), QString()});
    }
    if (cands.empty())
        return;
    DxRun run(s.gCnLocal);
    WorkGreetSlots(o.kind, QString(), o.slot, o.slot, cands);
}

}  // namespace

void ProcMyDx()
{
    procChild({DxKindMy(), 16, &BirthRec::DxSendMy, 12, 33, myDate});
}

void Proc100Dx()
{
    procChild({DxKind100(), 17, &BirthRec::DxSend100, 84, 100, hundredDate});
}

void ProcBsDx()
{
    procChild({DxKindBs(), 18, &BirthRec::DxSendBs, 164, 180, halfYearDate});
}
