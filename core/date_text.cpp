/*
 * Writes, recognises and parses Gregorian (公历) and lunar (农历) dates as text. The stored form has
 * 14 characters with each part at a fixed position: stored() lays it out and ReadDateText picks it
 * apart by index. Dashed lunar text is checked against the lunar calendar by ReadNlDateStr and
 * written by WriteNlDateMidText, and ChkNlDateStr joins the two to normalise input. Parsers that
 * fail return false, an empty text or an invalid date, and leave their output parameters alone.
 */
#include "date_text.h"

#include "lunar.h"

#include <algorithm>

namespace {

// v must lie in 0 to 99, since a larger one gives a character beyond '9'. The callers check their
// ranges first.
inline void put2(char16_t* p, int v)
{
    p[0] = char16_t(u'0' + v / 10);
    p[1] = char16_t(u'0' + v % 10);
}

inline void put4(char16_t* p, int v)
{
    put2(p, v / 100);
    put2(p + 2, v % 100);
}

QString stored(char16_t c0, char16_t c1, int year, bool leap, int month, int day)
{
    // The buffer starts uninitialised, so all 14 positions must be written. For leap month 2 the
    // result is 农历2023年闰02月05日, with the year at 2, the mark at 7, the month at 8 and the day at
    // 11. An ordinary month has a blank at 7, which keeps the later positions fixed.
    QString s(14, Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(s.data());
    p[0] = c0;
    p[1] = c1;
    put4(p + 2, year);
    p[6] = u'年';
    p[7] = leap ? u'闰' : u' ';
    put2(p + 8, month);
    p[10] = u'月';
    put2(p + 11, day);
    p[13] = u'日';
    return s;
}

inline bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// The numeric value of text[from, from + len): blanks before the digits are
// allowed, anything else makes it no number (-1).
int numberAt(const QString& text, int from, int len)
{
    // " 7" gives 7, while "7 " and two blanks give -1. The range is not checked here, so the
    // caller must make sure that from + len stays within the text.
    int v = 0;
    bool any = false;
    for (int i = from; i < from + len; ++i) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            v = v * 10 + (c.unicode() - u'0');
            any = true;
        } else if (c == QLatin1Char(' ') && !any) {
            continue;
        } else {
            return -1;
        }
    }
    return any ? v : -1;
}

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!isDigit(c))
            return false;
    return true;
}

}  // namespace

QString GlDateText(const QDate& date)
{
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    // QDate reaches beyond the four places the year has here, so such years are refused.
    if (!date.isValid() || y < 1 || y > 9999)
        return {};
    return stored(u'公', u'历', y, false, m, d);
}

QString NlDateText(int year, int month, bool leap, int day)
{
    // Tests only that the numbers fit their places: month 13 passes. Whether the lunar day exists
    // is settled in ReadNlDateStr.
    if (year < 1 || year > 9999 || month < 1 || month > 99 || day < 1 || day > 99)
        return {};
    return stored(u'农', u'历', year, leap, month, day);
}

bool IsGlDateText(const QString& text)
{
    return text.size() >= 2 && text.at(0) == QChar(u'公') && text.at(1) == QChar(u'历');
}

bool IsNlDateText(const QString& text)
{
    return text.size() >= 2 && text.at(0) == QChar(u'农') && text.at(1) == QChar(u'历');
}

bool IsDateTextBlank(const QString& text)
{
    for (QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

bool ReadDateText(const QString& text, DateTextParts& parts)
{
    // 13 characters reach the second digit of the day at index 12, so a missing final 日 is
    // accepted. The calendar word and the signs between the numbers are not compared.
    if (text.size() < 13)
        return false;
    const int y = numberAt(text, 2, 4);
    const int m = numberAt(text, 8, 2);
    const int d = numberAt(text, 11, 2);
    if (y < 0 || m < 0 || d < 0)
        return false;
    parts.year = y;
    parts.month = m;
    parts.day = d;
    parts.leap = text.at(7) == QChar(u'闰');
    return true;
}

QDate GlTextToDate(const QString& text)
{
    QString s = text.trimmed();
    if (s.startsWith(QStringLiteral("公历")))
        s = s.mid(2);
    // year 年 [blanks] month 月 day [日]
    int i = 0;
    auto number = [&](int maxLen) {
        int v = 0, n = 0;
        // The limit makes an overlong number fail at the next sign: 20245年 stops after 2024, and
        // the 5 is not 年.
        while (i < s.size() && isDigit(s.at(i)) && n < maxLen) {
            v = v * 10 + (s.at(i).unicode() - u'0');
            ++i;
            ++n;
        }
        return n ? v : -1;
    };
    auto expect = [&](char16_t c) {
        if (i < s.size() && s.at(i).unicode() == c) {
            ++i;
            return true;
        }
        return false;
    };
    const int y = number(4);
    if (y < 0 || !expect(u'年'))
        return {};
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    const int m = number(2);
    if (m < 0 || !expect(u'月'))
        return {};
    const int d = number(2);
    if (d < 0)
        return {};
    // The result is ignored because 日 may be missing; the next test refuses whatever else follows.
    expect(u'日');
    if (i != s.size())
        return {};
    // A day that does not exist, such as 2月30日, gives an invalid QDate, just like the failures
    // above.
    return QDate(y, m, d);
}

QString DateTextNoBlank(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char(' '));
    return s;
}

const QStringList& WeekdayNames()
{
    static const QStringList names = {QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
                                      QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
                                      QStringLiteral("星期六")};
    return names;
}

// Qt counts Monday as 1 and Sunday as 7; the remainder moves Sunday to 0, where the list begins.
QString WeekdayName(const QDate& day) { return WeekdayNames().at(day.dayOfWeek() % 7); }

QString NlMidToText(const QString& mid)
{
    QString s = mid.trimmed();
    if (s.startsWith(QStringLiteral("农历")))
        s = s.mid(2);
    const QStringList parts = s.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return {};
    QString month = parts[1];
    const bool leap = month.startsWith(QChar(u'闰'));
    if (leap)
        month = month.mid(1);
    // Padded parts are required: 2023-闰02-05 becomes 农历2023年闰02月05日, while 2023-2-5 gives the
    // empty text.
    if (parts[0].size() != 4 || !allDigits(parts[0]) || month.size() != 2 || !allDigits(month)
        || parts[2].size() != 2 || !allDigits(parts[2]))
        return {};
    return NlDateText(parts[0].toInt(), month.toInt(), leap, parts[2].toInt());
}

bool ReadNlDateStr(QStringView text, NlDate& date)
{
    // Blanks anywhere are passed over; the year, the month (after "闰" for a
    // leap month) and the day are the digits between the dashes. Read in one
    // pass: an import checks the dates of every row.
    int part = 0;  // 0 year, 1 month, 2 day
    // Digits are counted apart from the values, so an empty part is told from a zero. 2023-闰2-5
    // ends with counts 4, 1, 1 and is accepted without padding.
    int value[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
    bool leap = false;
    for (const QChar c : text.trimmed()) {
        if (c == u' ')
            continue;
        if (c == u'-') {
            // Refusing a third dash at once also keeps part a valid index into the arrays.
            if (++part > 2)
                return false;
        } else if (c == u'闰' && part == 1 && digits[1] == 0 && !leap) {
            // Accepted once and only before the month's first digit. Elsewhere 闰 falls to the
            // digit test and is refused.
            leap = true;
        } else if (!isDigit(c) || ++digits[part] > (part == 0 ? 4 : 2)) {
            return false;
        } else {
            value[part] = value[part] * 10 + (c.unicode() - u'0');
        }
    }
    if (part != 2 || digits[0] != 4 || digits[1] == 0 || digits[2] == 0)
        return false;
    const int year = value[0], month = value[1], day = value[2];
    // Year, month and day are checked in this order because the lunar functions below are called
    // with the values already passed.
    if (year < kNlFirstYear || year > kNlLastYear)
        return false;

    // Month 1 of 1901 and month 12 of 2100 reach outside the system's dates.
    if (!leap && ((year == kNlFirstYear && month == 1) || (year == kNlLastYear && month == 12)))
        return false;

    if (month < 1 || month > 12)
        return false;
    if (leap && GetNlLeapMonth(year) != month)
        return false;  // not this year's leap month
    // The length comes from the month's position in its year, since a leap month and the ordinary
    // month of the same number can differ in days.
    const int size = GetNlMonthDays(year, GetNlMonthPos(year, month, leap));
    if (day < 1 || day > size)
        return false;
    date.year = year;
    date.month = month;
    date.leap = leap;
    date.day = day;
    return true;
}

QString NlDateMidText(const NlDate& date, QStringView prefix)
{
    // The size must match what WriteNlDateMidText writes, which has no bounds check: 10
    // characters, and one more for 闰.
    QString s(prefix.size() + (date.leap ? 11 : 10), Qt::Uninitialized);
    WriteNlDateMidText(date, prefix, reinterpret_cast<char16_t*>(s.data()));
    return s;
}

// `out` needs room for the prefix and up to 11 characters. No terminating zero is written; the
// return value is the length including the prefix, 10 for an ordinary month without one.
qsizetype WriteNlDateMidText(const NlDate& date, QStringView prefix, char16_t* out)
{
    // "YYYY-MM-DD" or "YYYY-闰MM-DD".
    char16_t* p = std::copy(prefix.utf16(), prefix.utf16() + prefix.size(), out);
    put4(p, date.year);
    p += 4;
    *p++ = u'-';
    if (date.leap)
        *p++ = u'闰';
    put2(p, date.month);
    p[2] = u'-';
    put2(p + 3, date.day);
    return p + 5 - out;
}

bool ChkNlDateStr(const QString& text, QString& result)
{
    NlDate date;
    if (!ReadNlDateStr(text, date))
        return false;
    // The date is written anew rather than copied, so "2023 - 2-5" comes back as "2023-02-05".
    result = NlDateMidText(date);
    return true;
}
