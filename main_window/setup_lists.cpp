/*
 * Cleans and checks typed settings text and moves the points rule between the database, editable
 * gift rows and the stored text. What LoadJfRule returns is the baseline for SaveJfRuleOnOk, which
 * validates the input, brings both gift lists into one form and writes only when something
 * differs.
 */
#include "setup_lists.h"

#include "core/class_lists.h"
#include "core/cz_dx.h"
#include "core/station.h"
#include "core/tab_type.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Refuses zero and leading zeros: "10" passes, "0" and "05" do not. The callers' limits of at most
// 8 digits also keep a later toInt from overflowing.
bool isNumber(const QString& text, int maxDigits)
{
    static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]*$"));
    return !text.isEmpty() && text.size() <= maxDigits && digits.match(text).hasMatch();
}

}  // namespace

QString CleanTsBmText(const QString& text)
{
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("[\\r\\n\\t ]")));
    return t;
}

QString CleanChenhuText(const QString& text)
{
    QString t = CleanTsBmText(text);
    t.remove(QLatin1Char(','));
    return t;
}

bool ChkJfLwInput(const QString& points, const QString& gift)
{
    if (points.trimmed().isEmpty() || gift.trimmed().isEmpty())
        return false;
    return isNumber(points.trimmed(), 8);
}

// Padding makes text order equal number order: "90" sorts before "100" because a blank ranks below
// a digit, while unpadded "100" would come first. This holds up to 8 characters, the limit
// ChkJfLwInput sets.
QString PaddedPoints(const QString& points) { return points.trimmed().rightJustified(8, QLatin1Char(' ')); }

std::vector<GiftRow> ParseGiftList(const QString& strJfLw)
{
    // Read as the card windows read it.
    std::vector<GiftRow> rows;
    for (const auto& [points, gift] : JfLwPairs(strJfLw))
        rows.push_back({points, gift});
    return rows;
}

bool MyJfLwHave(const std::vector<GiftRow>& rows, const QString& points)
{
    const QString p = points.trimmed();
    // Comparing text is enough for points that passed ChkJfLwInput, since without leading zeros
    // each number has one spelling.
    return std::any_of(rows.begin(), rows.end(), [&](const GiftRow& r) { return r.points.trimmed() == p; });
}

void SortGiftRows(std::vector<GiftRow>& rows)
{
    // Stable, so rows with equal points keep their order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const GiftRow& a, const GiftRow& b) { return PaddedPoints(a.points) < PaddedPoints(b.points); });
}

// Sorts its own copy, leaving the caller's rows as they are: (200, cup), (50, pen) gives "50 pen
// 200 cup".
QString GiftListText(std::vector<GiftRow> rows)
{
    SortGiftRows(rows);
    QStringList items;
    for (const GiftRow& r : rows)
        items << r.points.trimmed() << r.gift.trimmed();
    return items.join(QLatin1Char(' '));
}

JfRuleLoaded LoadJfRule()
{
    JfRuleLoaded l;
    l.read = GetJfRuleFromMdb(l.int100Days, l.strJfLw, l.intTc) == 1;
    return l;
}

JfRuleSave SaveJfRuleOnOk(const JfRuleLoaded& loaded, const QString& txt100Days, const QString& txtTc,
                          const std::vector<GiftRow>& rows)
{
    const QString days = txt100Days.trimmed();
    const QString tc = txtTc.trimmed();
    if (!isNumber(days, 4))
        return JfRuleSave::Bad100Days;
    if (!isNumber(tc, 2))
        return JfRuleSave::BadTc;
    // The list compares as read, so a stored text in another form (a double
    // blank, rows out of order) is not rewritten when no row changed.
    const QString gifts = GiftListText(rows);
    if (days.toInt() == loaded.int100Days && gifts == GiftListText(ParseGiftList(loaded.strJfLw)) &&
        tc.toInt() == loaded.intTc)
        return JfRuleSave::Unchanged;
    // The two-digit check above keeps the cast to int16_t from cutting anything off.
    return EditJfRuleToMdb(days, gifts, int16_t(tc.toInt())) ? JfRuleSave::Saved : JfRuleSave::Failed;
}

QString JfRuleSaveMessage(JfRuleSave result)
{
    switch (result) {
    case JfRuleSave::Bad100Days: return QStringLiteral(" 消费金额必须是大于等于1的整数！");
    case JfRuleSave::BadTc: return QStringLiteral(" 介绍提成比例必须是[1-99]之间的整数！");
    case JfRuleSave::Failed: return QStringLiteral("积分规则保存失败,请检查是否网络中断！");
    // Saved and Unchanged both land here, with nothing to tell.
    default: return QString();
    }
}
