/*
 * Decides what the amount dialogs of the card editor show and accept, using just the values passed
 * in. The check routines judge the text while it is typed; the refusal routines are the second
 * step on OK and return an empty text for acceptance. The gift list is built as fixed-position
 * text and taken apart again by the same layout.
 */
#include "card_dialogs.h"

#include "card_rules.h"

#include "core/helpers.h"

#include <QRegularExpression>

bool JfAmountValid(const QString& text)
{
    // Eight digits at most keep the value within 99999999, so the later toLongLong calls cannot
    // overflow. Leading zeros are refused as well.
    static const QRegularExpression re(QStringLiteral("^[1-9][0-9]{0,7}$"));
    return re.match(text.trimmed()).hasMatch();
}

JfDlgCheck AddJfCheck(const QString& text, int yuanPerPoint)
{
    JfDlgCheck c;
    if (!JfAmountValid(text)) {
        c.status = QStringLiteral("消费值不应该是零值，负值或非数字！");
        return c;
    }
    c.points = JfPointsFor(text.trimmed().toLongLong(), yuanPerPoint);
    if (c.points > 0)
        c.okEnabled = true;
    else
        c.status = QStringLiteral("消费值太少不够积分！");
    return c;
}

QString AddJfRefusal(qint64 balance, qint64 points)
{
    if (JfFitsBalance(balance, points))
        return {};
    return QStringLiteral("本次积分增加太多,每张会员卡总积分不能超过99999999,不能增加该积分!");
}

QStringList RemoveJfItems(const QString& gJfLw, qint64 balance)
{
    QStringList items;
    // RemoveJfPick reads the points from the first eight characters, so the width must match
    // there: 500 is stored as five blanks and "500".
    for (const JfGift& gift : JfGiftsOnOffer(gJfLw, balance))
        items << QString::number(gift.points).rightJustified(8, QLatin1Char(' ')) + QStringLiteral("分兑换 ") +
                     gift.name;
    return items;
}

void RemoveJfPick(const QString& item, qint64& points, QString& gift)
{
    // The gift is what follows the last blank, so the layout depends on names without blanks.
    gift = item.mid(item.lastIndexOf(QLatin1Char(' ')) + 1);
    points = item.left(8).trimmed().toLongLong();
}

JfDlgCheck ChuZhiCheck(const QString& text, bool topUp, qint64 balance)
{
    JfDlgCheck c;
    if (!JfAmountValid(text)) {
        c.status = QStringLiteral("储值金额不应该是零值，负值或非数字！");
        return c;
    }
    c.points = text.trimmed().toLongLong();
    // A reduction may use up the balance exactly: 50 from 50 is accepted, 51 is not.
    if (topUp || c.points <= balance)
        c.okEnabled = true;
    else
        c.status = QStringLiteral("减值不能大于当前金额！");
    return c;
}

QString ChuZhiRefusal(bool topUp, qint64 balance, qint64 amount)
{
    if (!topUp || JfFitsBalance(balance, amount))
        return {};
    return QStringLiteral("本次充值金额太多,每张会员卡总储值金额不能超过99999999!");
}
