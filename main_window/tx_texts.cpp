/*
 * Collects the contacts' coming dates and the coming festivals and words them for the reminders.
 * CollectTxItems filters the cached contacts into TxItems, FormatTxItems sorts and joins them, and
 * GetJrTxStr does the same for festivals straight from the calendar. BuildTxTexts ties these
 * together: it collects once, formats the items in both forms and cuts the balloon and ticker from
 * the results. It passes one date through every step, so a run across midnight cannot mix two
 * days.
 */
#include "tx_texts.h"

#include "calendar/anniversaries.h"
#include "core/date_text.h"
#include "core/helpers.h"
#include "core/lunar.h"
#include "core/station.h"

#include "platform/services.h"

#include <array>
#include <map>

namespace {

// The word of each kind after the name, made once: the reminders look at
// every contact at each start and each day.
const QString& kindWord(TxKind k)
{
    // Indexed by TxKind, so the order must match the enum. The last word is empty because an Fj
    // item carries the name of its own extra date.
    static const std::array<QString, 7> kWords = {QStringLiteral("生日"), QStringLiteral("婚日"),
                                                  QStringLiteral("满月"), QStringLiteral("百天"),
                                                  QStringLiteral("半岁"), QStringLiteral("访日"), QString()};
    return kWords[size_t(k)];
}

bool blank(const QString& s) { return s.trimmed().isEmpty(); }

// Early in a solar year the lunar year is still the previous one: 15 January 2024 lies in lunar
// 2023. If the conversion fails, the solar year is used.
int lunarYearOf(const QDate& d)
{
    NlDate nl;
    return GlToNlDate(d, nl) ? nl.year : d.year();
}

// The solar birth date of a stored date text, solar or lunar.
QString solarBirthText(const QString& sr)
{
    return IsNlDateText(sr) ? NlToGl(sr) : sr;
}

// In the short form, id 12, a name ending in 生日 and 3 days give "12|…生日还有3天[type,class,tel,30岁]".
// Only Sr, Hr and Fj show a number; the other kinds close the bracket after the phone.
QString formatItem(const TxItem& it, bool longForm)
{
    QString s;
    if (!longForm)
        s += QString::number(it.id) + QLatin1Char('|');
    if (it.days > 0)
        s += it.name + QStringLiteral("还有") + QString::number(it.days) + QStringLiteral("天");
    else
        s += QStringLiteral("今天是") + it.name;
    s += QLatin1Char('[') + it.type + QLatin1Char(',') + it.cls + QLatin1Char(',') + it.tel;
    switch (it.kind) {
    case TxKind::Sr: s += QLatin1Char(',') + QString::number(it.number) + QStringLiteral("岁]"); break;
    case TxKind::Hr:
    case TxKind::Fj: s += QLatin1Char(',') + QString::number(it.number) + QStringLiteral("年]"); break;
    default: s += QLatin1Char(']'); break;
    }
    return s;
}

// The separator appears only between two non-empty parts, so a day with festivals alone does not
// start with a blank or an empty line.
QString joinTwo(const QString& a, const QString& b, QChar sep)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + sep + b;
}

}  // namespace

std::vector<TxItem> CollectTxItems(const QDate& day)
{
    std::vector<TxItem> items;
    const Station& s = g();
    if (!s.gBirthHave || s.gBirth.empty())
        return items;

    // One pass fills the arrays for all contacts; they are read with the index of gBirth, so the
    // cache must not change order or size during the loop.
    AnnivArrays a = MakeAnnivArrays();
    GetDatesAll(day.year(), lunarYearOf(day), a);
    const bool child = s.gSetup.intManyue == 1;

    for (size_t i = 0; i < s.gBirth.size(); ++i) {
        const BirthRec& r = s.gBirth[i];
        // The record's markers tell which kinds of date it has; the texts
        // themselves are only read for a contact that has an item.
        const QString& flags = r.Flags.str();
        // A marker text that is too short counts as not having the kind.
        auto has = [&](int k) { return flags.size() > k && flags.at(k) == QLatin1Char('1'); };
        const int lead = r.intNums;
        QString about;
        // The common filter: a date is kept from today up to the contact's own lead, both
        // included. With a lead of 3, dates 0 to 3 days ahead pass, while past and invalid ones
        // are dropped.
        auto take = [&](TxKind kind, const QDate& date, int number, const QString& word) {
            if (!date.isValid())
                return;
            const qint64 d = day.daysTo(date);
            if (d < 0 || d > lead)
                return;
            if (about.isNull())
                about = r.About.trimmed();
            items.push_back({r.Id, about + word, kind, int(d), r.Tel.trimmed(), r.Type.trimmed(), r.Class.trimmed(),
                             number});
        };

        // Both this year's and next year's dates are offered, so the turn of the year is covered:
        // on 30 December with a lead of 7, a 2 January birthday is past in the first but 3 days
        // ahead in the second.
        if (has(0)) {
            take(TxKind::Sr, a.SrThis[i], a.SrAgeThis[i], kindWord(TxKind::Sr));
            take(TxKind::Sr, a.SrNext[i], a.SrAgeNext[i], kindWord(TxKind::Sr));
        }
        if (has(2)) {
            take(TxKind::Hr, a.HrThis[i], a.HrAgeThis[i], kindWord(TxKind::Hr));
            take(TxKind::Hr, a.HrNext[i], a.HrAgeNext[i], kindWord(TxKind::Hr));
        }
        // Only a child born within the last half year has occasions; the
        // year of the text rules out everyone else without a conversion.
        if (child && has(1) && QStringView(r.strSr.str()).mid(2, 4).toInt() >= day.year() - 1) {
            const QString sr = r.strSr.str();
            const QString solar = solarBirthText(sr);
            const QDate birth = GlTextToDate(solar);
            if (birth.isValid()) {
                // The age ranges only limit which date is worked out; take still decides by the
                // exact date and the lead. They do not overlap, so an age of 90 days tries Bai
                // alone, and a very long lead cannot list it before day 84.
                const qint64 age = birth.daysTo(day);
                if (age >= 12 && age < 34)
                    take(TxKind::My, GetMyDate(IsGlDateText(sr), sr), 0, kindWord(TxKind::My));
                if (age >= 84 && age < 101)
                    take(TxKind::Bai, Get100Date(solar), 0, kindWord(TxKind::Bai));
                if (age >= 164 && age < 181)
                    take(TxKind::Bs, GetBsDate(solar), 0, kindWord(TxKind::Bs));
            }
        }
        // A return visit is listed on its day only, whatever the days ahead.
        if (has(5) && GlTextToDate(r.strHfr.str()) == day)
            take(TxKind::Hf, day, 0, kindWord(TxKind::Hf));
        if (has(3)) {
            // Each extra date has two rows in the arrays: k = 3 reads rows 6 and 7. An entry
            // lacking its name or its date is skipped.
            for (size_t k = 0; k < 8; ++k) {
                if (blank(r.AboutFj[k]) || blank(r.strSrFj[k]))
                    continue;
                const QString name = r.AboutFj[k].trimmed();
                take(TxKind::Fj, a.FjDates[2 * k][i], a.FjAges[2 * k][i], name);
                take(TxKind::Fj, a.FjDates[2 * k + 1][i], a.FjAges[2 * k + 1][i], name);
            }
        }
    }
    return items;
}

QString FormatTxItems(const std::vector<TxItem>& items, bool longForm)
{
    if (items.empty())
        return {};
    // Buckets by days ahead, then kind; each keeps the order of collection.
    std::map<std::pair<int, int>, QString> buckets;
    const QChar sep = longForm ? QChar(13) : QChar(' ');
    // The map sorts by its key, so (0, Hr) comes before (0, Hf) and both before (1, Sr). Each item
    // ends with a separator, and the last one is chopped below.
    for (const TxItem& it : items)
        buckets[{it.days, int(it.kind)}] += formatItem(it, longForm) + sep;
    QString out;
    for (const auto& [key, text] : buckets)
        out += text;
    out.chop(1);
    return out;
}

QString GetTxText(bool longForm) { return FormatTxItems(CollectTxItems(ClockToday()), longForm); }

QString GetJrTxStr(bool longForm) { return GetJrTxStr(longForm, ClockToday()); }

QString GetJrTxStr(bool longForm, const QDate& day)
{
    const SetupRec& st = g().gSetup;
    struct Fest {
        const char* name;
        uint8_t SetupRec::*on;
    };
    static const Fest kFest[] = {
        {"春节", &SetupRec::intCj},   {"元宵节", &SetupRec::intYx}, {"清明节", &SetupRec::intQm},
        {"端午节", &SetupRec::intDw}, {"中秋节", &SetupRec::intZq}, {"重阳节", &SetupRec::intCy},
        {"教师节", &SetupRec::intJs}, {"母亲节", &SetupRec::intMq}, {"父亲节", &SetupRec::intFq},
        {"妇女节", &SetupRec::intFl}, {"儿童节", &SetupRec::intEt}, {"劳动节", &SetupRec::intLd},
        {"国庆节", &SetupRec::intGq}, {"七夕节", &SetupRec::intQx}, {"情人节", &SetupRec::intQr},
        {"圣诞节", &SetupRec::intSd},
    };
    const QChar sep = longForm ? QChar(13) : QChar(' ');
    QString out;
    // The limit is inclusive: 0 looks at today only, 7 at today and the seven days after it.
    for (int i = 0; i <= int(st.intNums); ++i) {
        QString sx, dayName, term, monthSize, fest;
        GlToNl(day.addDays(i), sx, dayName, term, monthSize, fest);
        if (fest.isEmpty())
            continue;
        // A day can carry several festivals, one per line. Splitting lets contains compare whole
        // lines, so a name inside a longer one does not match.
        const QStringList lines = fest.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (const Fest& f : kFest) {
            const QString name = QString::fromUtf8(f.name);
            if (st.*f.on == 0 || !lines.contains(name))
                continue;
            if (i == 0)
                out += QStringLiteral("今天是") + name + sep;
            else
                out += name + QStringLiteral("还有") + QString::number(i) + QStringLiteral("天") + sep;
        }
    }
    // Removes the final separator; on an empty text chop does nothing.
    out.chop(1);
    return out;
}

QString TxDateLine(const QDate& day)
{
    // Starts with Sunday because Qt numbers Monday 1 to Sunday 7, and 7 % 7 is 0.
    static const char* const kWeek[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    QString sx, dayName, term, monthSize, fest;
    GlToNl(day, sx, dayName, term, monthSize, fest);
    sx.remove(QLatin1Char(' '));
    return QStringLiteral("公历") + day.toString(QStringLiteral("yyyy")) + QStringLiteral("年") +
           day.toString(QStringLiteral("MM")) + QStringLiteral("月") + day.toString(QStringLiteral("dd")) +
           QStringLiteral("日") + QLatin1Char('(') + QString::fromUtf8(kWeek[day.dayOfWeek() % 7]) +
           QStringLiteral(") ") + sx + QLatin1Char(' ') + term;
}

TxTexts BuildTxTexts() { return BuildTxTexts(ClockToday()); }

TxTexts BuildTxTexts(const QDate& day)
{
    const std::vector<TxItem> items = CollectTxItems(day);
    TxTexts t;
    // Contacts come before festivals, so the cut texts below show festivals only when the contacts
    // leave room.
    t.longText = joinTwo(FormatTxItems(items, true), GetJrTxStr(true, day), QChar(13));
    t.shortText = joinTwo(FormatTxItems(items, false), GetJrTxStr(false, day), QChar(' '));
    t.dateLine = TxDateLine(day);
    t.balloon = MyTxShortText(t.longText, true, false);
    t.ticker = MyTxShortText(t.shortText, false, false);
    return t;
}
