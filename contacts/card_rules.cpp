/*
 * Turns card histories between comma-joined text and rows, checks them, and works out gifts,
 * points and commission. JfSplitRows makes the rows, JfReadChange reads each signed change and
 * JfSum adds them up; JifenProcValid chains these with JfParseStamp to judge a stored history. The
 * functions share no state, so each result depends on its arguments alone, the commission walk
 * also on what its callback answers.
 */
#include "card_rules.h"

#include "core/cz_dx.h"
#include "platform/db.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const QChar kComma = QLatin1Char(',');

}  // namespace

QString JfStampText(const QDateTime& moment)
{
    // The hour is written apart from the minutes and seconds because Qt's time format pads it only
    // with a zero, while a stamp needs a blank to stay eight characters wide.
    const QTime t = moment.time();
    return moment.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(t.hour(), 2, 10, QLatin1Char(' ')) +
           t.toString(QStringLiteral(":mm:ss"));
}

QDateTime JfParseStamp(const QString& stamp)
{
    // Skipping empty parts swallows the double blank before a one-digit hour: "2024-05-03
    // 9:05:03" still gives exactly two parts.
    const QStringList parts = stamp.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return {};
    static const QRegularExpression dateRe(QStringLiteral("^\\d{4}[-/.]\\d{1,2}[-/.]\\d{1,2}$"));
    static const QRegularExpression timeRe(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})$"));
    if (!dateRe.match(parts[0]).hasMatch())
        return {};
    const QDate d = DbParseDate(parts[0]);
    const QRegularExpressionMatch m = timeRe.match(parts[1]);
    if (!d.isValid() || !m.hasMatch())
        return {};
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!t.isValid())
        return {};
    return QDateTime(d, t);
}

bool JfSplitRows(const QString& proc, QList<JfRow>& rows)
{
    rows.clear();
    if (proc.isEmpty())
        return true;
    // Fields are not escaped, so none may contain a comma: one extra comma breaks the multiple of
    // 4.
    const QStringList items = proc.split(kComma);
    if (items.size() % 4 != 0)
        return false;
    for (qsizetype i = 0; i < items.size(); i += 4)
        rows.append({items[i], items[i + 1], items[i + 2], items[i + 3]});
    return true;
}

QString JfRowText(const JfRow& r)
{
    return r.stamp + kComma + r.amount + kComma + r.gift + kComma + r.change;
}

QString JfJoinRows(const QList<JfRow>& rows)
{
    QStringList out;
    for (const JfRow& r : rows)
        out << JfRowText(r);
    return out.join(kComma);
}

bool JfReadChange(const QString& change, qint64& value)
{
    // Zero in either form, "+0" or "-0", is refused, and the 8-digit limit means the conversion
    // below cannot overflow. On failure `value` keeps what it had.
    static const QRegularExpression re(QStringLiteral("^[+-][1-9][0-9]{0,7}$"));
    if (!re.match(change).hasMatch())
        return false;
    value = change.mid(1).toLongLong();
    if (change.at(0) == QLatin1Char('-'))
        value = -value;
    return true;
}

QString JfChangeText(qint64 value)
{
    return (value < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(value < 0 ? -value : value);
}

bool JfSum(const QList<JfRow>& rows, qint64& sum)
{
    qint64 s = 0;
    for (const JfRow& r : rows) {
        qint64 v = 0;
        if (!JfReadChange(r.change, v))
            return false;
        s += v;
    }
    sum = s;
    return true;
}

bool JifenProcValid(const QString& proc, qint64 jifen)
{
    if (jifen < 0 || jifen > kJifenMax)
        return false;
    QList<JfRow> rows;
    if (!JfSplitRows(proc, rows))
        return false;
    for (const JfRow& r : rows)
        if (!JfParseStamp(r.stamp).isValid())
            return false;
    if (!rows.isEmpty() && !rows.first().change.startsWith(QLatin1Char('+')))
        return false;
    qint64 sum = 0;
    return JfSum(rows, sum) && sum == jifen;
}

QDateTime NextStamp(const QString& lastStamp, const QDateTime& now)
{
    QDateTime moment = now;
    // Stamps hold whole seconds, so the milliseconds must go before comparing. Otherwise
    // 10:00:05.400 would count as later than a last stamp of 10:00:05, and the new row would
    // repeat that stamp.
    moment.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const QDateTime last = JfParseStamp(lastStamp);
    if (last.isValid() && last >= moment)
        return last.addSecs(1);
    return moment;
}

QList<JfGift> JfGiftList(const QString& strJfLw)
{
    QList<JfGift> gifts;
    for (const auto& [points, gift] : JfLwPairs(strJfLw))
        gifts.append({points.toLongLong(), gift});
    return gifts;
}

QList<JfGift> JfGiftsOnOffer(const QString& strJfLw, qint64 balance)
{
    QList<JfGift> offer;
    for (const JfGift& g : JfGiftList(strJfLw)) {
        // Stopping here instead of skipping makes the list order matter: gifts at 100, 500 and 300
        // points with a balance of 400 offer only the first.
        if (g.points > balance)
            break;
        offer.append(g);
    }
    return offer;
}

bool JfCanExchange(const QString& strJfLw, qint64 balance)
{
    const QList<JfGift> gifts = JfGiftList(strJfLw);
    return balance > 0 && !gifts.isEmpty() && gifts.first().points <= balance;
}

qint64 JfPointsFor(qint64 amount, int yuanPerPoint)
{
    if (yuanPerPoint <= 0 || amount <= 0)
        return 0;
    return amount / yuanPerPoint;
}

bool JfFitsBalance(qint64 balance, qint64 add) { return balance + add <= kJifenMax; }

qint64 TcBase(bool pointsCard, bool introducerAtOpen, bool introducerNow, const QList<JfRow>& rows, int firstNew)
{
    if (!pointsCard || !introducerNow)
        return 0;
    qint64 base = 0;
    // A card that already had its introducer at opening counts only the rows added since; one that
    // has just got an introducer counts its whole history. With +100, +50, -30 and firstNew 1, the
    // base is 50 in the first case and 150 in the second. Reductions and unreadable changes add
    // nothing.
    for (qsizetype i = introducerAtOpen ? qMax(0, firstNew) : 0; i < rows.size(); ++i) {
        qint64 v = 0;
        if (JfReadChange(rows[i].change, v) && v > 0)
            base += v;
    }
    return base;
}

qint64 JfCommission(qint64 base, int percent)
{
    if (base <= 0 || percent <= 0)
        return 0;
    const qint64 q = base * percent;
    qint64 whole = q / 100;
    const qint64 rest = q % 100;
    // Base 150 at 5 percent gives 750, so whole 7 and rest 50: 7 is odd and becomes 8. Base 170
    // gives 850, and the even 8 stays.
    if (rest > 50 || (rest == 50 && whole % 2 != 0))
        ++whole;
    return whole;
}

int JfCommissionWalk(qint64 base, int percent, const QString& savedCard, const QString& introducer,
                     const JfCreditFn& credit)
{
    QSet<QString> met;
    if (!savedCard.trimmed().isEmpty())
        met.insert(savedCard.trimmed());
    qint64 amount = JfCommission(base, percent);
    QString card = introducer;
    // Imported data may link introducers in a loop: a card met before ends it.
    while (!card.trimmed().isEmpty() && amount > 0 && !met.contains(card.trimmed())) {
        met.insert(card.trimmed());
        QString next;
        const int r = credit(card, amount, next);
        if (r == -1 || r == -2)
            return r;
        if (r != 1)
            break;
        // Each level earns its percentage of the credit below it, not of the base: 1000 at 10
        // percent credits 100, 10 and 1, then the amount falls to 0 and the walk ends.
        amount = JfCommission(amount, percent);
        card = next;
    }
    return 1;
}
