/*
 * Date arithmetic for when a greeting falls due, and the loop that turns candidate contacts into
 * queued or gateway SMS. WorkGreetSlots reads the clock once and takes the template slots in
 * order. In modem mode it waits for the daily send time and queues one filled text per due
 * contact. In gateway mode it hands texts over ahead of their day with a schedule text, singly
 * when the template holds a placeholder, else in batches per send day. Candidates point into
 * gBirth by position, so that list must keep its order during a call.
 */
#include "greeting_frame.h"

#include "gateway_send.h"
#include "send_run.h"
#include "queue.h"
#include "routes.h"

#include "core/date_text.h"
#include "core/lunar.h"
#include "core/schema_upgrade.h"
#include "core/station.h"
#include "core/tab_type.h"

#include "platform/services.h"

#include <QHash>
#include <QStringList>

namespace {

QTime sendTime()
{
    // Only the first two and last two characters count, so "08:30" and "0830" both give 08:30.
    // Text that is no number reads as 0, and an hour or minute out of range falls back to
    // midnight.
    const QString t = g().gDxSetup.DxSendTime.trimmed();
    const QTime v(t.left(2).toInt(), t.right(2).toInt());
    return v.isValid() ? v : QTime(0, 0);
}

// "YYYY-MM-DD" of one half of the holiday span: blanks removed, the
// calendar's name dropped, then YYYY年MM月DD日.
QDate spanDate(QString half)
{
    half.remove(QLatin1Char(' '));
    half = half.mid(2);
    bool y = false, m = false, d = false;
    // The positions are fixed, so month and day need two digits: "2024年01月05日" gives 2024, 1 and
    // 5, while "2024年1月5日" yields "1月" for the month, which is no number, and so a null date.
    const int year = half.mid(0, 4).toInt(&y);
    const int month = half.mid(5, 2).toInt(&m);
    const int day = half.mid(8, 2).toInt(&d);
    return y && m && d ? QDate(year, month, day) : QDate();
}

}  // namespace

int TodayLunarYear(const QDate& today) { return GlToNl(today).mid(2, 4).toInt(); }

bool InDxWindow(const QDate& today, const QDate& d, int lim)
{
    // daysTo gives 0 for a null date, which would otherwise pass as today.
    if (!d.isValid())
        return false;
    const qint64 days = today.daysTo(d);
    return days >= -lim && days <= 14;
}

QDate SolarBirthDate(const QString& strSr)
{
    // Four composers convert every birth date on every run: the dates of the
    // texts already seen are kept (a text always names the same day). A text
    // with a buffer of its own is found by the buffer's address, without
    // reading it: the kept copy holds the buffer, so while it is kept no other
    // text can have that address and the text in it cannot change.
    struct Kept {
        QString text;
        QDate date;
    };
    static QHash<const QChar*, Kept> byBuffer;
    static QHash<QString, QDate> byText;
    if (strSr.isEmpty())
        return {};
    // A string over a literal or raw data has no counted buffer that a copy could hold, so its
    // address proves nothing and it is looked up by its text instead.
    const bool owned = strSr.data_ptr().isMutable();
    if (owned) {
        const auto it = byBuffer.constFind(strSr.constData());
        if (it != byBuffer.constEnd() && it->text.size() == strSr.size())
            return it->date;
    } else {
        const auto it = byText.constFind(strSr);
        if (it != byText.constEnd())
            return *it;
    }
    const QString t = strSr.trimmed();
    const QDate d = t.isEmpty() ? QDate() : GlTextToDate(IsGlDateText(t) ? t : NlToGl(t));
    if (owned) {
        // Dropping the kept copies together with their addresses keeps the rule that an address in
        // the table belongs to a live buffer.
        if (byBuffer.size() > 100000)
            byBuffer.clear();
        byBuffer.insert(strSr.constData(), {strSr, d});
    } else {
        if (byText.size() > 100000)
            byText.clear();
        byText.insert(strSr, d);
    }
    return d;
}

int EarlySpan(const QDate& today)
{
    const DxSetupRec& d = g().gDxSetup;
    int holiday = 0;
    const QString range = d.DxTxContent[19].trimmed();
    const qsizetype dash = range.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        const QDate first = spanDate(range.left(dash));
        const QDate last = spanDate(range.mid(dash + 1));
        // The span counts both ends and applies only on the eve: for 1 to 7 October, 30 September
        // gives 6 + 1 = 7, and any other day gives 0.
        if (first.isValid() && last.isValid() && today == first.addDays(-1))
            holiday = int(first.daysTo(last)) + 1;
    }
    const int weekend = today.dayOfWeek() == Qt::Friday && d.DxTxTqDays[19] > 0 ? 2 : 0;
    // The weekend value is at least 0, so a span whose end lies before its start cannot make the
    // result negative.
    return qMax(holiday, weekend);
}

// Read off the clock faces: a local time made into a point of time costs a
// time-zone look-up, and the send passes take several per SMS.
qint64 MinutesBetween(const QDateTime& from, const QDateTime& to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    const QTime a = from.time(), b = to.time();
    // From 23:50 to 00:10 the next day: 1440 + 10 - 1430 = 20. Seconds are ignored, and the result
    // is negative when `to` is earlier.
    return from.date().daysTo(to.date()) * 1440 + (b.hour() * 60 + b.minute()) - (a.hour() * 60 + a.minute());
}

qint64 HoursBetween(const QDateTime& from, const QDateTime& to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    return from.date().daysTo(to.date()) * 24 + to.time().hour() - from.time().hour();
}

bool SendTimeCome(const QDateTime& now) { return MinutesBetween(QDateTime(now.date(), sendTime()), now) >= 0; }

QString GreetYyDate(const QDateTime& now, int offset)
{
    const QString t = g().gDxSetup.DxSendTime.trimmed();
    const QDate day = now.date().addDays(offset);
    // With a send time of 09:00, 08:43 is still 17 minutes ahead and gets a schedule text; from
    // 08:44 on, and after 09:00 where the difference is negative, the greeting goes at once.
    if (offset <= 0 && MinutesBetween(now, QDateTime(day, sendTime())) < 17)
        return QString();
    return day.toString(QStringLiteral("yyyy年MM月dd日")) + t.left(2) + QStringLiteral("时") + t.right(2) +
           QStringLiteral("分");
}

QString FillTemplate(QString text, const Placeholders& values)
{
    // The codes are replaced one after another in the same text, so a value that contains a later
    // code has that code filled in too; the order of `values` matters.
    for (const auto& [code, value] : values)
        text.replace(code, value);
    return text;
}

void TellGreetingHeld(qint64 heldBefore, const QString& kind)
{
    const Db& db = *g().gCnWork;
    // An unchanged count means the greeting was held back for another reason, such as an empty
    // text, and the panel is left alone.
    if (db.heldCount() != heldBefore)
        TellGreetingWait(DxGreetingWaitPanel(kind, UpgradeFailure(db.errors())));
}

void WorkGreetSlots(const QString& kind, const QString& numberPlaceholder, int first, int last,
                    const std::vector<GreetCand>& cands)
{
    Station& s = g();
    const DxSetupRec& d = s.gDxSetup;
    const QDateTime now = svc().clock->now();
    const bool modem = IsModemMode();
    const int span = modem ? EarlySpan(now.date()) : 0;
    const bool timeCome = SendTimeCome(now);
    const QString computer = s.gComputer;
    QStringList personal{QStringLiteral("{姓名}"), QStringLiteral("{昵称}"), QStringLiteral("{称谓}")};
    if (!numberPlaceholder.isEmpty())
        personal << numberPlaceholder;
    // Both the occasion checks and the sends build their recipient here, so they refer to the same
    // occasion. `due` is the day of the occasion itself, not the day the SMS goes out.
    auto recipient = [&](const GreetCand& c) {
        const BirthRec& b = s.gBirth[c.pos];
        DxRecipient r = DxRecipient::greeting(kind, b.Id, -1, b.Tel.trimmed());
        r.due = now.date().addDays(c.days);
        return r;
    };
    // One contact's greeting through the gateway, on its own (not when its
    // occasion's outcome is unknown or it is being sent, SendWlDxAs).
    auto sendOne = [&](const GreetCand& c, const QString& text, const QString& yy) {
        const BirthRec& b = s.gBirth[c.pos];
        DxCompose({computer, kind, b.Id, -1, NoneDate(), QString(), b.Type.trimmed(), b.About.trimmed(),
                    b.Tel.trimmed(), 1, text, yy, {recipient(c)}, 0, false});
    };

    for (int k = first; k <= last; ++k) {
        const QString tpl = d.DxTxContent[size_t(k)].trimmed();
        if (d.DxTxFlags[size_t(k)] != "1" || tpl.isEmpty())
            continue;
        const int L = d.DxTxTqDays[size_t(k)];
        auto fill = [&](const GreetCand& c) {
            const BirthRec& b = s.gBirth[c.pos];
            Placeholders v{{QStringLiteral("{姓名}"), b.About.trimmed()},
                           {QStringLiteral("{昵称}"), b.Nichen.trimmed()},
                           {QStringLiteral("{称谓}"), b.Chenhu.trimmed()}};
            if (!numberPlaceholder.isEmpty())
                v.push_back({numberPlaceholder, c.number});
            return FillTemplate(tpl, v);
        };

        if (modem) {
            if (!timeCome)
                continue;
            for (const GreetCand& c : cands) {
                // With 3 lead days a date 2 days off is due and one 4 days off is not. The early
                // span counts only for a slot without lead days: a span of 7 then takes a date 5
                // days off.
                if (c.slot != k || !DueTodayModem(c.days, L, span))
                    continue;
                const BirthRec& b = s.gBirth[c.pos];
                const QString text = fill(c);
                // Taken before the occasion check and the queueing, so that a held file met in
                // either shows as a difference afterwards.
                const qint64 held = s.gCnWork->heldCount();
                // The order matters: the row is written by the last operand, reached only when the
                // text is not empty and the occasion may be queued.
                if (text.isEmpty() || !DxMayQueue(recipient(c)) ||
                    !PutSjDxStack(b.Id, -1, computer, kind, NoneDate(), QString(), b.Type.trimmed(),
                                  b.About.trimmed(), b.Tel.trimmed(), text, -1))
                    TellGreetingHeld(held, kind);
            }
            continue;
        }

        // Decided on the unfilled template: one placeholder makes the texts differ between
        // contacts, which rules out a shared batch.
        bool isPersonal = false;
        for (const QString& p : personal)
            isPersonal = isPersonal || tpl.contains(p);
        if (isPersonal) {
            for (const GreetCand& c : cands) {
                if (c.slot != k)
                    continue;
                const QString text = fill(c);
                if (!text.isEmpty())
                    sendOne(c, text, GreetYyDate(now, GatewayOffset(c.days, L)));
            }
            continue;
        }
        // A batch has a single schedule text, so contacts are grouped by days until sending. 10
        // days off with 3 lead days lands in offset 7; a date already inside its lead days lands
        // in 0.
        for (int offset = 14; offset >= 0; --offset) {
            // A batch greets those whose occasion keeps nothing; one partly
            // sent goes on alone with its own text.
            std::vector<const GreetCand*> group;
            for (const GreetCand& c : cands) {
                if (c.slot != k || GatewayOffset(c.days, L) != offset)
                    continue;
                // None goes whose occasion's outcome is unknown or being sent.
                const DxOccasion o = DxOccasionOf(s.gCnLocal, recipient(c));
                // The template holds no placeholder here, so it goes out as it stands. An occasion
                // in any state other than these two is passed over.
                if (o == DxOccasion::Partial)
                    sendOne(c, tpl, GreetYyDate(now, offset));
                else if (o == DxOccasion::Free)
                    group.push_back(&c);
            }
            // 23 contacts make batches of 10, 10 and 3.
            for (size_t at = 0; at < group.size(); at += 10) {
                const size_t end = qMin(group.size(), at + 10);
                QStringList names, tels;
                QList<DxRecipient> recipients;
                for (size_t i = at; i < end; ++i) {
                    const BirthRec& b = s.gBirth[group[i]->pos];
                    names << b.About.trimmed();
                    tels << b.Tel.trimmed();
                    recipients << recipient(*group[i]);
                }
                const QString firstType = s.gBirth[group[at]->pos].Type.trimmed();
                const QString type = s.gBirth[group[end - 1]->pos].Type.trimmed() == firstType ? firstType : QString();
                // A batch has no single contact, hence -1 for the id. Names and numbers are joined
                // in the same order, and the recipients list carries the contacts whose sent flags
                // are booked.
                DxCompose({computer, kind, -1, -1, NoneDate(), QString(), type, names.join(QLatin1Char(',')),
                            tels.join(QLatin1Char(',')), int(recipients.size()), tpl, GreetYyDate(now, offset),
                            recipients, 0, false});
            }
        }
    }
}
