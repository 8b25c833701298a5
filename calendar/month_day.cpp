/*
 * Turns a typed month and day into a full date in both calendars, or into a message that also says
 * which box to correct. CheckMonthDay tests the form of both texts first and only then searches
 * the years backwards, so the conversions to numbers cannot fail. The first year that fits ends
 * the search.
 */
#include "month_day.h"

#include "core/date_text.h"
#include "core/lunar.h"

#include <QRegularExpression>

namespace {

// One leading zero is allowed: "5" and "05" pass, "00" and "13" do not.
bool monthForm(const QString& m)
{
    static const QRegularExpression re(QStringLiteral("^(?:[1-9]|0[1-9]|1[0-2])$"));
    return re.match(m).hasMatch();
}

bool dayForm(const QString& d, bool solar)
{
    // The patterns differ only in day 31, which no lunar month has.
    static const QRegularExpression solarRe(QStringLiteral("^(?:[1-9]|0[1-9]|[12][0-9]|30|31)$"));
    static const QRegularExpression lunarRe(QStringLiteral("^(?:[1-9]|0[1-9]|[12][0-9]|30)$"));
    return (solar ? solarRe : lunarRe).match(d).hasMatch();
}

MonthDayResult refuse(const char* status, bool focusDay, bool selectAll)
{
    MonthDayResult r;
    r.status = QString::fromUtf8(status);
    r.focusDay = focusDay;
    r.selectAll = selectAll;
    return r;
}

}  // namespace

MonthDayResult CheckMonthDay(bool solar, const QString& leapItem, const QString& monthText, const QString& dayText,
                             int year)
{
    const QString month = monthText.trimmed();
    const QString day = dayText.trimmed();
    if (month.isEmpty())
        return refuse("月份没输入!", false, false);
    if (!monthForm(month))
        return refuse("月份输入错误!", false, true);
    if (day.isEmpty())
        return refuse("日没有输入!", true, false);
    if (!dayForm(day, solar))
        return refuse("日输入错误!", true, true);
    const int m = month.toInt();
    const int d = day.toInt();

    MonthDayResult r;
    if (solar) {
        const QDate low(1901, 3, 1), high(2100, 12, 31);
        for (int z = year - 2; z >= year - 5; --z) {
            // An invalid date moves the search one year back. For 29 February and the year 2024,
            // 2022 and 2021 fail and 2020 is taken.
            const QDate date(z, m, d);
            if (date.isValid() && date >= low && date <= high) {
                r.ok = true;
                r.gDateGl = GlDateText(date);
                r.gDateNl = GlToNl(date);
                return r;
            }
        }
        return refuse("公历月/日不合适,没有对应的日期!", false, true);
    }

    const QString leap = leapItem.trimmed();
    // The lunar date text keeps a blank where the leap mark would stand, while the string tested
    // below simply leaves the mark out: "2022-5-3" against "2022-闰5-3".
    const QString item = leap.isEmpty() ? QStringLiteral(" ") : leap;
    for (int z = year - 2; z >= year - 81; --z) {
        QString normal;
        if (ChkNlDateStr(QString::number(z) + QLatin1Char('-') + leap + month + QLatin1Char('-') + day, normal)) {
            r.ok = true;
            r.gDateNl = QStringLiteral("农历%1年").arg(z) + item +
                        QStringLiteral("%1月%2日").arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
            // Converted from the text just built, so its padded form, such as "农历2022年 05月03日",
            // must stay one that NlToGl can read.
            r.gDateGl = NlToGl(r.gDateNl);
            return r;
        }
    }
    r = refuse("", false, true);
    // Names the years searched: for 2024 these are 1943 to 2022.
    r.status = QStringLiteral("农历%1-%2年,没有与").arg(year - 81).arg(year - 2) + leap + month + QStringLiteral("月-") +
               day + QStringLiteral("日对应的年份!");
    return r;
}
