/*
 * Works out what falls on a day: its solar term, lunar day name, zodiac animal, month size and
 * festivals. The days of the solar terms for 1901 to 2100 are computed once into a table, by
 * InitJqTable or the first lookup, and the term functions read from it. FillNlDayTexts joins that
 * table with two fixed festival lists and the lunar month lengths. It appends to the festivals
 * text and sets the term and month size only on days that have them, so the caller must pass these
 * in empty.
 */
#include "festivals.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int kJqFirstYear = 1901;
constexpr int kJqLastYear = 2100;
constexpr int kJqYears = kJqLastYear - kJqFirstYear + 1;
constexpr int kQingMing = 6;

const QString& jqName(int k)
{
    // Built on the first call and kept, so the returned reference stays valid. The index is not
    // checked here; callers must keep it within 0..23.
    static const QString names[24] = {
        QStringLiteral("小寒"), QStringLiteral("大寒"), QStringLiteral("立春"), QStringLiteral("雨水"),
        QStringLiteral("惊蛰"), QStringLiteral("春分"), QStringLiteral("清明"), QStringLiteral("谷雨"),
        QStringLiteral("立夏"), QStringLiteral("小满"), QStringLiteral("芒种"), QStringLiteral("夏至"),
        QStringLiteral("小暑"), QStringLiteral("大暑"), QStringLiteral("立秋"), QStringLiteral("处暑"),
        QStringLiteral("白露"), QStringLiteral("秋分"), QStringLiteral("寒露"), QStringLiteral("霜降"),
        QStringLiteral("立冬"), QStringLiteral("小雪"), QStringLiteral("大雪"), QStringLiteral("冬至"),
    };
    return names[k];
}

const QString& dayName(int d)
{
    // Entry 0 is an empty filler, so that a day 1..30 is its own index.
    static const QString names[31] = {
        QString(),
        QStringLiteral("初一"), QStringLiteral("初二"), QStringLiteral("初三"), QStringLiteral("初四"),
        QStringLiteral("初五"), QStringLiteral("初六"), QStringLiteral("初七"), QStringLiteral("初八"),
        QStringLiteral("初九"), QStringLiteral("初十"), QStringLiteral("十一"), QStringLiteral("十二"),
        QStringLiteral("十三"), QStringLiteral("十四"), QStringLiteral("十五"), QStringLiteral("十六"),
        QStringLiteral("十七"), QStringLiteral("十八"), QStringLiteral("十九"), QStringLiteral("二十"),
        QStringLiteral("廿一"), QStringLiteral("廿二"), QStringLiteral("廿三"), QStringLiteral("廿四"),
        QStringLiteral("廿五"), QStringLiteral("廿六"), QStringLiteral("廿七"), QStringLiteral("廿八"),
        QStringLiteral("廿九"), QStringLiteral("三十"),
    };
    return names[d];
}

constexpr char16_t kSx[12] = {u'鼠', u'牛', u'虎', u'兔', u'龙', u'蛇', u'马', u'羊', u'猴', u'鸡', u'狗', u'猪'};

// Minutes of each term after 小寒 within a tropical year.
constexpr double kJqMinutes[24] = {
    0,      21208,  42467,  63836,  85337,  107014, 128867, 150921, 173149, 195551, 218072, 240693,
    263343, 285989, 308563, 331033, 353350, 375494, 397447, 419210, 440795, 462224, 483532, 504758,
};

// The day of the month of every term, by solar year.
struct JqTable {
    // The day alone is enough, as the month follows from the term's index.
    uint8_t day[kJqYears][24];
};

JqTable buildJqTable()
{
    JqTable t{};
    constexpr qint64 jd1900 = 2415021;                              // 1900-01-01
    constexpr double base = (5.0 * 24 * 60 + 2 * 60 + 5) * 60000;  // 1900-01-06 02:05 UTC, ms after 1900-01-01
    for (int y = kJqFirstYear; y <= kJqLastYear; ++y) {
        for (int k = 0; k < 24; ++k) {
            // Milliseconds from the start of 1900 to the term: whole tropical years, the term's
            // offset within the year, then the moment of the first term of 1900. For 1901 and term
            // 0 this is about 365.24 + 0 + 5.09 = 370.33 days; rounded down, 370 days after
            // 1900-01-01 is 1901-01-06.
            const double ms = 31556925974.7 * (y - 1900) + kJqMinutes[k] * 60000 + base;
            const QDate d = QDate::fromJulianDay(jd1900 + qint64(std::floor(ms / 86400000.0)));
            t.day[y - kJqFirstYear][k] = uint8_t(d.day());
        }
    }
    // Two dates the table keeps apart from the rule.
    t.day[2020 - kJqFirstYear][9] = 19;          // 小满 2020-05-19
    t.day[2100 - kJqFirstYear][kQingMing] = 4;   // 清明 2100-04-04
    return t;
}

const JqTable& jqTable()
{
    static const JqTable t = buildJqTable();
    return t;
}

struct DayFestival {
    int month;
    int day;
    QString name;
};

const DayFestival kNlFestivals[] = {
    {1, 1, QStringLiteral("春节")},   {1, 15, QStringLiteral("元宵节")}, {5, 5, QStringLiteral("端午节")},
    {7, 7, QStringLiteral("七夕节")}, {8, 15, QStringLiteral("中秋节")}, {9, 9, QStringLiteral("重阳节")},
};

const DayFestival kGlFestivals[] = {
    {2, 14, QStringLiteral("情人节")}, {3, 8, QStringLiteral("妇女节")},  {5, 1, QStringLiteral("劳动节")},
    {6, 1, QStringLiteral("儿童节")},  {9, 10, QStringLiteral("教师节")}, {10, 1, QStringLiteral("国庆节")},
    {12, 25, QStringLiteral("圣诞节")},
};

inline void addFestival(QString& festivals, const QString& name)
{
    festivals += name;
    festivals += QStringLiteral("\r\n");
}

// Writes exactly two units with a leading zero, 7 as "07"; v must lie in 0..99.
inline void putTwoDigits(char16_t* p, int v)
{
    p[0] = char16_t(u'0' + v / 10);
    p[1] = char16_t(u'0' + v % 10);
}

}  // namespace

void InitJqTable() { (void)jqTable(); }

QString GetJqName(int k) { return k >= 0 && k < 24 ? jqName(k) : QString(); }

QDate GetJqDate(int solarYear, int k)
{
    // These checks also guard the table index below.
    if (solarYear < kJqFirstYear || solarYear > kJqLastYear || k < 0 || k >= 24)
        return {};
    return QDate(solarYear, k / 2 + 1, jqTable().day[solarYear - kJqFirstYear][k]);
}

namespace {

int jqIndex(int y, int m, int d)
{
    if (y < kJqFirstYear || y > kJqLastYear)
        return -1;
    // Term k lies in month k / 2 + 1, so only the month's two terms can match.
    const uint8_t* days = jqTable().day[y - kJqFirstYear];
    // May has k = 8, so its two candidates are 立夏 (8) and 小满 (9).
    const int k = (m - 1) * 2;
    if (days[k] == d)
        return k;
    if (days[k + 1] == d)
        return k + 1;
    return -1;
}

}  // namespace

int GetJqIndex(const QDate& date)
{
    if (!date.isValid())
        return -1;
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    return jqIndex(y, m, d);
}

QString GetJqText(int solarYear)
{
    if (solarYear < kJqFirstYear || solarYear > kJqLastYear)
        return {};
    QString s;
    // Each entry takes four digits and a two-character name.
    s.reserve(24 * 6);
    for (int k = 0; k < 24; ++k) {
        const QDate d = GetJqDate(solarYear, k);
        s += QStringLiteral("%1%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
        s += jqName(k);
    }
    return s;
}

QString GetSxName(int lunarYear)
{
    // The second modulo keeps the index in 0..11 for years before 4, where % gives a negative
    // remainder: year 1 gives -3, then 9, 鸡. For 2024 the index is 2020 % 12 = 4, 龙.
    const int i = ((lunarYear - 4) % 12 + 12) % 12;
    return QString(QChar(kSx[i]));
}

QString GetNlDayName(int day) { return day >= 1 && day <= 30 ? dayName(day) : QString(); }

void FillNlDayTexts(const QDate& date, const NlDate& nl, QString& sx, QString& dayNameOut, QString& term,
                    QString& monthSize, QString& festivals)
{
    // 农历2024年(龙) 05月03日
    sx = QString(17, Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(sx.data());
    p[0] = u'农';
    p[1] = u'历';
    // The year is written as two pairs, 2024 as 20 and 24, which holds for years up to 9999.
    putTwoDigits(p + 2, nl.year / 100);
    putTwoDigits(p + 4, nl.year % 100);
    p[6] = u'年';
    p[7] = u'(';
    p[8] = kSx[((nl.year - 4) % 12 + 12) % 12];
    p[9] = u')';
    p[10] = nl.leap ? u'闰' : u' ';
    putTwoDigits(p + 11, nl.month);
    p[13] = u'月';
    putTwoDigits(p + 14, nl.day);
    p[16] = u'日';

    dayNameOut = GetNlDayName(nl.day);

    int monthDays = 0;
    // The month's length is looked up only where it is used: on day 1 for the month size, and in
    // the regular twelfth month to find 除夕. On other days monthDays stays 0.
    if (nl.day == 1 || (nl.month == 12 && !nl.leap))
        monthDays = GetNlMonthDays(nl.year, GetNlMonthPos(nl.year, nl.month, nl.leap));
    if (nl.day == 1) {
        monthSize = (nl.leap ? QStringLiteral("闰") : QString()) + QString::number(nl.month)
                    + (monthDays == 30 ? QStringLiteral("月大") : QStringLiteral("月小"));
    }

    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);

    // 清明 is shown as a festival, not as a term.
    const int k = jqIndex(year, month, day);
    // The term is cleared so that the day is not reported twice.
    if (k == kQingMing) {
        term.clear();
        addFestival(festivals, QStringLiteral("清明节"));
    } else if (k >= 0) {
        term = jqName(k);
    }

    // A leap month repeats the number of the month before it; without this test 端午节 would come
    // twice in a year with a leap fifth month.
    if (!nl.leap)
        for (const DayFestival& f : kNlFestivals)
            if (f.month == nl.month && f.day == nl.day)
                addFestival(festivals, f.name);

    for (const DayFestival& f : kGlFestivals)
        if (f.month == month && f.day == day)
            addFestival(festivals, f.name);

    // The last day of the year is 29 or 30 depending on the month's length, so it cannot stand in
    // the fixed list.
    if (!nl.leap && nl.month == 12 && nl.day == monthDays)
        addFestival(festivals, QStringLiteral("除夕"));

    // The second Sunday of May and the third Sunday of June.
    if (month == 5 && day >= 8 && day <= 14 && date.dayOfWeek() == Qt::Sunday)
        addFestival(festivals, QStringLiteral("母亲节"));
    // A month's third Sunday always falls on 15..21, so the range and the weekday are enough: in
    // June 2024 the Sundays are 2, 9 and 16, and 16 matches.
    if (month == 6 && day >= 15 && day <= 21 && date.dayOfWeek() == Qt::Sunday)
        addFestival(festivals, QStringLiteral("父亲节"));
}
