/*
 * Computes the card statistics from two sources. The counts, card list, introducer tree and
 * balance ranges come from the contact cache of the shared station object, and stay empty while
 * gBirthHave is false. The date statistics instead query the stored histories and split them into
 * rows with the card rules' functions. FdTj first calls GetJfCardNums, whose highest balance fixes
 * how many ranges there are.
 */
#include "card_stats.h"

#include "card_rules.h"

#include "core/database.h"
#include "core/date_text.h"
#include "core/helpers.h"
#include "core/station.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// A contact counts as a card holder by its number alone; the type only decides which kind of card
// it is.
bool hasCard(const BirthRec& b) { return !b.No.trimmed().isEmpty(); }
bool isPoints(const BirthRec& b) { return b.NoType.trimmed() == JfPointsCardText(); }

}  // namespace

JfCardNums GetJfCardNums()
{
    JfCardNums n;
    const Station& s = g();
    if (!s.gBirthHave)
        return n;
    for (const BirthRec& b : s.gBirth) {
        if (!hasCard(b))
            continue;
        // Whatever is not a points card lands in the stored-value group, a blank type included, so
        // the two counts always add up to the total.
        if (isPoints(b)) {
            ++n.points;
            n.maxPoints = qMax<qint64>(n.maxPoints, b.Jifen);
        } else {
            ++n.value;
            n.valueSum += b.Jifen;
        }
    }
    n.total = n.points + n.value;
    return n;
}

QList<JfListLine> MyDisplayJfList(int filter)
{
    QList<JfListLine> out;
    const Station& s = g();
    if (!s.gBirthHave)
        return out;
    for (const BirthRec& b : s.gBirth) {
        const QString type = b.NoType.trimmed();
        // Here the type decides and the number is not looked at, so a contact with neither card
        // type is left out under each filter. A filter other than 1 or 2 takes both types.
        const bool take = filter == 1   ? type == JfPointsCardText()
                          : filter == 2 ? type == JfValueCardText()
                                        : type == JfPointsCardText() || type == JfValueCardText();
        if (!take)
            continue;
        QString remark = b.Beizhu.str();
        // Only trailing blanks go; leading blanks and line breaks of the remark are kept, unlike
        // in the trimmed fields.
        while (remark.endsWith(QLatin1Char(' ')))
            remark.chop(1);
        out.append({QStringLiteral("R%1").arg(b.Id),
                    {b.About.trimmed(), b.Type.trimmed(), b.Class.trimmed(), b.No.trimmed(), type,
                     QString::number(b.Jifen), b.jsNo.trimmed(), b.Tel.trimmed(), b.gdTel.trimmed(),
                     b.SfzNo.trimmed(), b.Company.trimmed(), b.Address.trimmed(), remark}});
    }
    return out;
}

QList<JfTreeNode> MyDisplayJfTree()
{
    QList<JfTreeNode> nodes{{QStringLiteral("R"), QString(), QStringLiteral("所有积分卡"), 1}};
    struct Card {
        QString name, no, js;
        bool placed = false;
    };
    QList<Card> cards;
    const Station& s = g();
    if (s.gBirthHave)
        for (const BirthRec& b : s.gBirth)
            if (isPoints(b))
                cards.append({b.About.trimmed(), b.No.trimmed(), b.jsNo.trimmed()});
    if (cards.isEmpty())
        return nodes;
    // `numbers` tells whether an introducer is among the points cards at all, `placedNos` whether
    // it already has a node. Apart from the cards put under the root, a card waits for its
    // introducer's node, so a parent stands before its children in the result.
    QSet<QString> numbers, placedNos;
    for (const Card& c : cards)
        numbers.insert(c.no);
    auto place = [&](Card& c, const QString& parent) {
        nodes.append({QStringLiteral("[") + c.no, parent, c.no + QLatin1Char('[') + c.name + QLatin1Char(']'), 2});
        c.placed = true;
        placedNos.insert(c.no);
    };
    // Cards without an introducer, or whose introducer is not a points card in the cache, start
    // the tree.
    for (Card& c : cards)
        if (c.js.isEmpty() || !numbers.contains(c.js))
            place(c, QStringLiteral("R"));
    // Each sweep hangs the cards whose introducer is already placed. If A introduced B and B
    // introduced C, and the cache holds C, B, A, then A is placed above, B in the first sweep and
    // C in the second.
    for (;;) {
        bool any = false, left = false;
        for (Card& c : cards) {
            if (c.placed)
                continue;
            if (placedNos.contains(c.js)) {
                place(c, QStringLiteral("[") + c.js);
                any = true;
            } else {
                left = true;
            }
        }
        if (!left)
            break;
        // A sweep without progress means the remaining cards wait for each other. Placing one of
        // them lets the next sweep go on, so the loop ends.
        if (!any)  // a cycle: its first card goes under the root
            for (Card& c : cards)
                if (!c.placed) {
                    place(c, QStringLiteral("R"));
                    break;
                }
    }
    return nodes;
}

bool FdTjStartValid(const QString& start)
{
    static const QRegularExpression re(QStringLiteral("^(0|[1-9][0-9]{0,7})$"));
    return re.match(start.trimmed()).hasMatch();
}

bool ChkFdTjInput(const QString& start, const QString& interval)
{
    static const QRegularExpression re(QStringLiteral("^[1-9][0-9]{0,7}$"));
    return FdTjStartValid(start) && re.match(interval.trimmed()).hasMatch();
}

// `interval` must be above 0 because it is a divisor; ChkFdTjInput refuses text that would give 0.
QString FdTj(qint64 start, qint64 interval, QList<JfRange>& ranges)
{
    ranges.clear();
    const JfCardNums n = GetJfCardNums();
    if (n.points == 0)
        return QStringLiteral("没有发放任何积分卡!");
    const qint64 m = n.maxPoints;
    if (m < start)
        return QStringLiteral("超过") + QString::number(start) + QStringLiteral("会员卡不存在!");
    // Index of the range holding the highest balance. Start 0, interval 100 and a highest balance
    // of 250 give 2, hence the ranges 0-99, 100-199 and 200-250, the last one cut at the highest
    // balance.
    const qint64 last = (m - start) / interval;
    // Tested before the counters are allocated, so a tiny interval cannot ask for a huge list.
    if (last + 1 > kFdTjMaxRanges)
        return QStringLiteral("积分区间太多,请加大积分间隔!");
    QList<qint64> counts(last + 1, 0);
    // The same two tests as in GetJfCardNums keep the index within `last`, since no card counted
    // here exceeds the highest balance found there. Cards below `start` are in no range.
    for (const BirthRec& b : g().gBirth)
        if (hasCard(b) && isPoints(b) && b.Jifen >= start)
            ++counts[(b.Jifen - start) / interval];
    for (qint64 j = 0; j <= last; ++j) {
        const qint64 lo = start + interval * j;
        const qint64 hi = j == last ? m : start + interval * (j + 1) - 1;
        ranges.append({QStringLiteral("R%1").arg(j), QString::number(lo) + QLatin1Char('-') + QString::number(hi),
                       counts[j]});
    }
    return {};
}

JfStatTexts JfStatTextsOf(JfStatKind kind)
{
    switch (kind) {
    case JfStatKind::Purchases:
        return {QStringLiteral("消费统计截止日期不能早于起始日期！"), QStringLiteral("消费统计查询开始,请稍候..."),
                QStringLiteral("消费统计查询结束!"), QStringLiteral("网络中断导致消费统计查询失败!"),
                QStringLiteral("网络共享冲突导致消费统计查询失败!")};
    case JfStatKind::Gifts:
        return {QStringLiteral("礼物统计截止日期不能早于起始日期！"), QStringLiteral("礼物统计查询开始,请稍候..."),
                QStringLiteral("礼物统计查询结束!"), QStringLiteral("网络中断导致礼物查询失败!"),
                QStringLiteral("网络共享冲突导致礼物查询失败!")};
    case JfStatKind::StoredValue:
        break;
    }
    return {QStringLiteral("储值统计截止日期不能早于起始日期！"), QStringLiteral("储值统计查询开始,请稍候..."),
            QStringLiteral("储值统计查询结束!"), QStringLiteral("网络中断导致储值统计查询失败!"),
            QStringLiteral("网络共享冲突导致储值统计查询失败!")};
}

QDate JfBoxDate(const QString& text) { return GlTextToDate(text); }

int JfDateStat(JfStatKind kind, const QDate& start, const QDate& end, JfStatResult& out)
{
    out = JfStatResult{};
    const QDateTime from(start, QTime(0, 0));
    const QDateTime to(end.addDays(1), QTime(0, 0));
    const QString type = kind == JfStatKind::StoredValue ? JfValueCardText() : JfPointsCardText();
    Db& cn = *g().gCnWork;
    Query q(cn, QStringLiteral("SELECT JifenProc FROM birthday WHERE NoType=?"), {type});
    // Maps a gift to its place in out.gifts, so repeats are found quickly while the list keeps its
    // order.
    QHash<QString, qsizetype> giftAt;
    while (q.next()) {
        const QString proc = q.textOrEmpty("JifenProc");
        QList<JfRow> rows;
        // A history that does not split into rows of four is passed over, whereas an unreadable
        // stamp further down stops the whole statistic.
        if (proc.isEmpty() || !JfSplitRows(proc, rows))
            continue;
        for (const JfRow& r : rows) {
            const QDateTime at = JfParseStamp(r.stamp);
            if (!at.isValid()) {
                cn.recordError(DbCode::Error, QStringLiteral("unreadable time stamp"));
                return -1;
            }
            if (at < from || at > to)
                continue;
            const QString change = r.change.trimmed();
            switch (kind) {
            // Sums the amount field, not the points: a row with amount 250 and change +25 adds
            // 250. An amount that is not a number adds 0, because toLongLong yields 0 for it.
            case JfStatKind::Purchases:
                if (change.startsWith(QLatin1Char('+')))
                    out.sum += r.amount.trimmed().toLongLong();
                break;
            case JfStatKind::Gifts:
                if (change.startsWith(QLatin1Char('-'))) {
                    const QString gift = r.gift;
                    if (giftAt.contains(gift)) {
                        ++out.gifts[giftAt.value(gift)].second;
                    } else {
                        giftAt.insert(gift, out.gifts.size());
                        out.gifts.append({gift, 1});
                    }
                }
                break;
            case JfStatKind::StoredValue:
                // The sign is cut off on both sides, so `reduce` grows as a positive number:
                // "-100" adds 100 to it.
                if (change.startsWith(QLatin1Char('+')))
                    out.sum += change.mid(1).toLongLong();
                else
                    out.reduce += change.mid(1).toLongLong();
                break;
            }
        }
    }
    // next() ends the loop on a failure as well as after the last row; only this test tells them
    // apart.
    if (!q.ok())
        return AdoErrorCode(cn);
    return 1;
}
