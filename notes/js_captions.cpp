/*
 * Turns the two recurrence numbers of a repeat style into the Chinese caption of the lists, and
 * reads those numbers back from such a caption. GetJsXhsm writes the text and GetJsNumFromXhsm
 * finds its digits by the fixed words around them, so a change of wording in one needs the same
 * change in the other. Both directions take their weekday characters from one table, whose index
 * is the bit number in the mask.
 */
#include "js_captions.h"

namespace {

const char16_t kWeekChars[7] = {u'日', u'一', u'二', u'三', u'四', u'五', u'六'};

// The digits between two positions of a text, read as a number (0 for none).
int digitsBetween(const QString& s, qsizetype from, qsizetype to)
{
    // A marker word that indexOf does not find comes in as -1, which is below `from` and gives 0.
    if (to < from)
        return 0;
    int v = 0;
    for (qsizetype i = from; i < to && i < s.size(); ++i)
        if (s.at(i).isDigit())
            v = v * 10 + s.at(i).digitValue();
    return v;
}

}  // namespace

QString GetWeekStr(int mask)
{
    QString s;
    for (int i = 0; i < 7; ++i)
        if (mask & (1 << i))
            s += QChar(kWeekChars[i]) + QLatin1Char(',');
    // Each day adds its own comma, so the last one is cut: mask 10 has bits 1 and 3 and gives
    // "一,三".
    s.chop(s.isEmpty() ? 0 : 1);
    return s;
}

int JsStyleIconNumber(const QString& strStyle)
{
    if (strStyle == QStringLiteral("按天"))
        return 2;
    if (strStyle == QStringLiteral("按周"))
        return 3;
    if (strStyle == QStringLiteral("按月"))
        return 4;
    return 1;
}

QString GetJsXhsm(const QString& strStyle, int intNum1, int intNum2)
{
    const QString n = QString::number(intNum1);
    if (strStyle == QStringLiteral("按天"))
        return intNum1 == 0 ? QStringLiteral("每个工作日") : QStringLiteral("每") + n + QStringLiteral("天");
    if (strStyle == QStringLiteral("按周"))
        return QStringLiteral("每") + n + QStringLiteral("星期的星期") + GetWeekStr(intNum2);
    if (strStyle == QStringLiteral("按月"))
        return QStringLiteral("每") + n + QStringLiteral("个月的第") +
               (intNum2 == 32 ? QStringLiteral("月末") : QString::number(intNum2)) + QStringLiteral("天");
    return {};
}

void GetJsNumFromXhsm(const QString& strStyle, const QString& caption, int16_t& intNum1, uint8_t& intNum2)
{
    if (strStyle == QStringLiteral("单次")) {
        intNum1 = 0;
        intNum2 = 0;
    } else if (strStyle == QStringLiteral("按天")) {
        intNum1 = caption == QStringLiteral("每个工作日")
                      ? 0
                      : int16_t(digitsBetween(caption, 1, caption.indexOf(QStringLiteral("天"))));
        intNum2 = 0;
    } else if (strStyle == QStringLiteral("按周")) {
        intNum1 = int16_t(digitsBetween(caption, 1, caption.indexOf(QStringLiteral("星期"))));
        // The interval is in Arabic digits, so it cannot be mistaken for a weekday character:
        // "每2星期的星期一,三" gives 2 and the mask 2 + 8 = 10.
        int mask = 0;
        for (int i = 0; i < 7; ++i)
            if (caption.contains(QChar(kWeekChars[i])))
                mask |= 1 << i;
        intNum2 = uint8_t(mask);
    } else if (strStyle == QStringLiteral("按月")) {
        intNum1 = int16_t(digitsBetween(caption, 1, caption.indexOf(QStringLiteral("个"))));
        const qsizetype di = caption.indexOf(QStringLiteral("第"));
        // The month's end is written "第月末天", without digits, so the character after 第 tells it.
        if (di >= 0 && di + 1 < caption.size() && caption.at(di + 1) == QChar(u'月'))
            intNum2 = 32;
        else
            intNum2 = uint8_t(digitsBetween(caption, di + 1, caption.indexOf(QStringLiteral("天"), di + 1)));
    }
}
