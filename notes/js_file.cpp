/*
 * Writes a note as one line of TAB-separated fields and reads such a line back, checking it as it
 * goes. JsFileLine and ParseJsLine must keep the same order of 22 fields, as nothing but position
 * tells them apart. The parser takes each field through Fields, asking has() before next(), and
 * checks some against those already read, such as the end against the start and the numbers
 * against the style. It works on a copy, so the caller's row changes only when the whole line is
 * accepted.
 */
#include "js_file.h"

#include "js_date_texts.h"

#include "core/helpers.h"
#include "core/text_file.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace {

const QString kYes = QStringLiteral("是");
const QString kJsFileNo = QStringLiteral("否");

bool isYesNo(const QString& t) { return t == kYes || t == kJsFileNo; }

// A whole number the way the old reader took it: blanks around, a sign, a
// fraction rounded half to even; empty or out of [lo, hi] is no number.
bool readWhole(const QString& text, int lo, int hi, int& out)
{
    // Digits with at most one point pass, so "5." and ".5" are numbers but "1e3" is not.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = TrimBlanks(text);
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    // 2.5 becomes 2 and 3.5 becomes 4. The range is tested after rounding, so 255.4 still passes a
    // limit of 255.
    const double v = std::nearbyint(t.toDouble(&ok));  // the default rounding is half to even
    if (!ok || v < lo || v > hi)
        return false;
    out = int(v);
    return true;
}

bool allDigits(const QString& t, qsizetype minLen, qsizetype maxLen)
{
    if (t.size() < minLen || t.size() > maxLen)
        return false;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Walks the fields of a line left to right, as the old reader did: the rest
// of the line (with its appended TAB) must be long enough before each field.
class Fields {
public:
    explicit Fields(const QString& line)
    {
        line_ = line;
        line_.remove(QLatin1Char('\r'));
        line_.remove(QLatin1Char('\n'));
        // This TAB closes the last field too, so next() finds one as long as has(1) holds.
        line_ += QLatin1Char('\t');
    }
    // The appended TAB counts: when it alone is left, has(1) accepts an empty last field and
    // has(2) refuses it.
    bool has(qsizetype atLeast) const { return line_.size() - pos_ >= atLeast; }
    QString next()
    {
        const qsizetype tab = line_.indexOf(QLatin1Char('\t'), pos_);
        const QString f = line_.mid(pos_, tab - pos_);
        pos_ = tab + 1;
        return f;
    }

private:
    QString line_;
    qsizetype pos_ = 0;
};

}  // namespace

QString JsFileLine(const JsFileRow& r)
{
    QString line;
    AppendOneLine(line, r.strTitle);
    for (const QString* v : {&r.strIsGl, &r.datStart, &r.strIsEnd, &r.datEnd, &r.strTime, &r.strStyle})
        line += QLatin1Char('\t'), AppendOneLine(line, *v);
    line += QLatin1Char('\t') + QString::number(r.intNum1) + QLatin1Char('\t') + QString::number(r.intNum2);
    for (const QString* v : {&r.strOpt, &r.strCaption, &r.strSrId, &r.strType, &r.strNichen, &r.strChenhu, &r.strTel,
                             &r.strContent, &r.strFlag, &r.strBeizhu, &r.strLeiBie, &r.strProcDate, &r.strPic})
        line += QLatin1Char('\t'), AppendOneLine(line, *v);
    return line;
}

bool IsHourMin(const QString& text)
{
    const QString t = TrimBlanks(text);
    if (t.size() != 5 || t[2] != u':' || !allDigits(t.left(2), 2, 2) || !allDigits(t.mid(3), 2, 2))
        return false;
    return t.left(2).toInt() < 24 && t.mid(3).toInt() < 60;
}

JsLine ParseJsLine(const QString& line, JsFileRow& out)
{
    Fields f(line);
    // Starts from the caller's values, so optional fields the line leaves out keep them.
    JsFileRow r = out;

    if (!f.has(2))
        return JsLine::NotNote;
    r.strTitle = TrimBlanks(f.next()).remove(QLatin1Char(' '));
    if (r.strTitle.isEmpty())
        return JsLine::NotNote;

    if (!f.has(2))
        return JsLine::NotNote;
    r.strIsGl = TrimBlanks(f.next());
    if (!isYesNo(r.strIsGl))
        return JsLine::NotNote;

    if (!f.has(2))
        return JsLine::NotNote;
    r.datStart = TrimBlanks(f.next());
    const QDate start = ReadShortDate(r.datStart);
    if (!IsFileDay(start))
        return JsLine::NotNote;

    if (!f.has(2))
        return JsLine::NotNote;
    r.strIsEnd = TrimBlanks(f.next());
    if (!isYesNo(r.strIsEnd))
        return JsLine::NotNote;

    if (!f.has(2))
        return JsLine::NotNote;
    r.datEnd = TrimBlanks(f.next());
    const QDate end = ReadShortDate(r.datEnd);
    // Without an end date this column must repeat the start; with one it may be the same day but
    // not earlier.
    if (!IsFileDay(end) || (r.strIsEnd == kYes ? end < start : end != start))
        return JsLine::NotNote;

    if (!f.has(2))
        return JsLine::NotNote;
    r.strTime = TrimBlanks(f.next());
    if (!IsHourMin(r.strTime))
        return JsLine::NotNote;

    if (!f.has(2))
        return JsLine::NotNote;
    r.strStyle = TrimBlanks(f.next());
    const int style = QStringList{QStringLiteral("单次"), QStringLiteral("按天"), QStringLiteral("按周"),
                                  QStringLiteral("按月")}
                          .indexOf(r.strStyle);
    // 单次 must go with 否 and the repeating styles with 是; the style's index also picks the limits
    // below.
    if (style < 0 || (style == 0) != (r.strIsEnd == kJsFileNo))
        return JsLine::NotNote;

    if (!f.has(2))
        return JsLine::NotNote;
    int n1 = 0;
    // Unreadable text or a value beyond 16 bits, such as 40000, is BadNumber; a readable one
    // outside its style's limits, such as 13 for 按月, is NotNote.
    if (!readWhole(f.next(), -32768, 32767, n1))
        return JsLine::BadNumber;
    // Indexed by style. The 0 that 按天 allows is the interval of "每个工作日".
    static const int lo1[] = {0, 0, 1, 1}, hi1[] = {0, 365, 50, 12};
    if (n1 < lo1[style] || n1 > hi1[style])
        return JsLine::NotNote;
    r.intNum1 = int16_t(n1);

    if (!f.has(2))
        return JsLine::NotNote;
    int n2 = 0;
    if (!readWhole(f.next(), 0, 255, n2))
        return JsLine::BadNumber;
    // A weekday mask has bits 0 to 6 only.
    static const int lo2[] = {0, 0, 1, 1}, hi2[] = {0, 0, 127, 32};
    // 按周 needs at least one weekday bit, 按月 takes a day up to 31 or 32 for the month's end, and
    // the other two must have 0.
    if (n2 < lo2[style] || n2 > hi2[style])
        return JsLine::NotNote;
    r.intNum2 = uint8_t(n2);

    if (!f.has(2))
        return JsLine::NotNote;
    r.strOpt = TrimBlanks(f.next());
    if (!isYesNo(r.strOpt))
        return JsLine::NotNote;

    // These lists are kept as they stand, untrimmed, and are looked into further down only when
    // strOpt is 是.
    for (QString* list : {&r.strCaption, &r.strSrId, &r.strType, &r.strNichen, &r.strChenhu, &r.strTel}) {
        if (!f.has(2))
            return JsLine::NotNote;
        *list = f.next();
    }

    // The content may be empty and end the line, hence 1 here where the fields before it need 2.
    if (!f.has(1))
        return JsLine::NotNote;
    r.strContent = TrimBlanks(f.next());
    if (r.strOpt == kYes && r.strContent.isEmpty())
        return JsLine::NotNote;

    // The remaining fields are optional: a line may stop after the content or at a later field.
    if (f.has(2)) {
        r.strFlag = TrimBlanks(f.next());
        for (QString* v : {&r.strBeizhu, &r.strLeiBie, &r.strProcDate, &r.strPic}) {
            if (!f.has(1))
                break;
            *v = TrimBlanks(f.next());
        }
    }

    // The six lists run in parallel, one entry of each per recipient, so their counts must agree:
    // two captions with one telephone number are refused.
    if (r.strOpt == kYes) {
        QStringList l[6];
        const QString* src[6] = {&r.strCaption, &r.strSrId, &r.strType, &r.strNichen, &r.strChenhu, &r.strTel};
        for (int i = 0; i < 6; ++i)
            SplitBlank(*src[i], l[i]);
        for (int i = 1; i < 6; ++i)
            if (l[i].size() != l[0].size())
                return JsLine::NotNote;
        for (const QString& id : l[1])
            if (!allDigits(id, 1, 6))
                return JsLine::NotNote;
        for (const QString& tel : l[5])
            if (!tel.startsWith(QLatin1Char('1')) || !allDigits(tel, 11, 11))
                return JsLine::NotNote;
    }
    out = r;
    return JsLine::Note;
}
