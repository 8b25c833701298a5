#include "import_record.h"
#include "export_columns.h"

#include "core/contact_backup.h"
#include "core/contact_cache.h"
#include "core/date_text.h"
#include "core/helpers.h"
#include "core/lunar.h"

#include <QVarLengthArray>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

QStringView trimmedBlanks(QStringView v, bool endOnly = false)
{
    qsizetype a = 0, b = v.size();
    if (!endOnly)
        while (a < b && v[a] == u' ')
            ++a;
    while (b > a && v[b - 1] == u' ')
        --b;
    return v.sliced(a, b - a);
}

// The fields of a contact, left to right: those of a line, each up to the
// next TAB, or the cells of a workbook's row, each one field. A field not
// reached reads as empty. A row's cells are read as the line they would make
// joined by TAB (a TAB within a cell, which a spreadsheet keeps, counting as
// a blank): reading ends only at an empty last cell.
class Fields {
public:
    explicit Fields(QStringView line) : line_(line) {}
    explicit Fields(std::span<const QStringView> cells) : cells_(cells), row_(true) {}

    // Reads no more fields once `stop` holds (a line past what the import
    // holds): each then reads as one not reached.
    void stopWhen(const bool& stop) { stop_ = &stop; }

    // Trimmed of blanks at both ends, or at the end only.
    bool next(QStringView& field, bool endOnly = false)
    {
        field = {};
        if (stop_ && *stop_)
            return false;
        QStringView v;
        if (row_) {
            const qsizetype n = qsizetype(cells_.size());
            if (at_ >= n || (at_ == n - 1 && cells_[size_t(at_)].isEmpty())) {
                at_ = n;
                return false;
            }
            v = cells_[size_t(at_++)];
        } else {
            // The line with one TAB appended; fewer than two characters left end it.
            if (line_.size() + 1 - at_ < 2) {
                at_ = line_.size() + 1;
                return false;
            }
            qsizetype tab = line_.indexOf(u'\t', at_);
            if (tab < 0)
                tab = line_.size();
            v = line_.sliced(at_, tab - at_);
            at_ = tab + 1;
        }
        field = trimmedBlanks(v, endOnly);
        return true;
    }
    QStringView next()
    {
        QStringView f;
        next(f);
        return f;
    }

private:
    QStringView line_;
    std::span<const QStringView> cells_;
    bool row_ = false;
    qsizetype at_ = 0;
    const bool* stop_ = nullptr;
};

// A character that a value does not keep as it is: NUL, TAB, CR, LF.
inline bool changed(QChar c)
{
    return c.unicode() < 0x20 && (c == u'\0' || c == u'\t' || c == u'\r' || c == u'\n');
}

// The place of the first such character, or the size when there is none.
// Long texts (remarks, card histories) are passed over four units at a time:
// a unit below 0x20 is one whose bits above the lowest five are all zero.
qsizetype firstChanged(QStringView v)
{
    qsizetype i = 0;
    for (; i + 4 <= v.size(); i += 4) {
        quint64 w;
        std::memcpy(&w, v.utf16() + i, sizeof w);
        const quint64 high = w & 0xFFE0FFE0FFE0FFE0ULL;
        if ((high - 0x0001000100010001ULL) & ~high & 0x8000800080008000ULL)
            break;
    }
    while (i < v.size() && !changed(v[i]))
        ++i;
    return i;
}

// A field's text as a value: a NUL (which a workbook's text may hold) is no
// character of it, and a TAB or line break within it becomes `lineBreak`:
// one for each CR LF, CR or LF, so that the lines of a cell stay apart.
QString valueText(QStringView v, QStringView lineBreak)
{
    qsizetype i = firstChanged(v);
    if (i == v.size())
        return v.toString();
    QString out;
    out.reserve(v.size() + 8);
    out += v.first(i);
    for (; i < v.size(); ++i) {
        const QChar c = v[i];
        if (c == u'\0')
            continue;
        if (c == u'\t') {
            out += u' ';
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < v.size() && v[i + 1] == u'\n')
                ++i;
            out += lineBreak;
        } else {
            out += c;
        }
    }
    return out;
}

// A field as a one-line value: its lines joined by a blank, no blank at its
// ends. A view of the field, or of `joined` where its lines were joined.
QStringView plainView(QStringView v, QString& joined)
{
    v = trimmedBlanks(v);
    if (firstChanged(v) == v.size())
        return v;
    joined = TrimBlanks(valueText(v, u" "));
    return joined;
}

// A field that names or numbers something (a card, a phone, an account) as
// a one-line value: blanks of every width at its ends, which text copied
// from web pages and chats brings, are none of it.
QStringView keyView(QStringView v, QString& joined) { return TrimAnyBlanks(plainView(v, joined)); }

QString plainText(QStringView v)
{
    QString joined;
    const QStringView t = plainView(v, joined);
    return joined.isNull() ? t.toString() : joined;
}

// The size of valueText(v, lineBreak) with the blanks at its end (and at its
// start with `bothEnds`) trimmed, found without making it.
qsizetype valueSize(QStringView v, qsizetype lineBreak, bool bothEnds)
{
    if (firstChanged(v) == v.size()) {
        const QStringView t = trimmedBlanks(v, !bothEnds);
        return t.size();
    }
    // The units it makes; the blanks at its start, and those since its last
    // unit that is no blank.
    qsizetype size = 0, lead = 0, trail = 0;
    bool begun = false;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (c == u'\0')
            continue;
        qsizetype units = 1;
        bool blank = c == u' ' || c == u'\t';
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < v.size() && v[i + 1] == u'\n')
                ++i;
            units = lineBreak;
            blank = lineBreak == 1;
        }
        size += units;
        if (!blank) {
            begun = true;
            trail = 0;
        } else {
            trail += units;
            lead += begun ? 0 : units;
        }
    }
    if (!begun)
        return 0;
    return size - trail - (bothEnds ? lead : 0);
}

// Counts `chars` against what the line may still hold; false, the line
// marked, once it would hold more.
bool spendRoom(ImportLine& line, qint64 chars)
{
    if (line.tooLarge || chars > line.room) {
        line.tooLarge = true;
        return false;
    }
    line.room -= chars;
    return true;
}

// A text without `chars`: the text itself when it holds none of them (as
// most do), else a copy of it without them in `own`. Where the blank is one
// of them, so is a blank of every width (王　芳 is 王芳 as 王 芳 is).
QStringView without(QStringView text, QStringView chars, QString& own)
{
    const bool blanks = chars.contains(u' ');
    const auto listed = [&](QChar c) {
        return std::find(chars.begin(), chars.end(), c) != chars.end() || (blanks && IsAnyBlank(c));
    };
    if (std::none_of(text.begin(), text.end(), listed))
        return text;
    own = text.toString();
    own.removeIf(listed);
    return own;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A unit as the rules read it: full-width letters, digits and signs as their
// ASCII, blanks of every width as a blank, dashes of every length as "-".
char16_t folded(char16_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        return char16_t(c - 0xFEE0);
    if (IsAnyBlank(QChar(c)))
        return u' ';
    if ((c >= 0x2010 && c <= 0x2015) || c == 0x2212 || c == 0xFE58 || c == 0xFE63)
        return u'-';
    return c;
}

// A text folded unit by unit, kept beside the parse.
class Folded {
public:
    explicit Folded(QStringView v)
    {
        t_.reserve(v.size());
        for (const QChar c : v)
            t_.append(folded(c.unicode()));
    }
    QStringView text() const { return QStringView(t_.data(), t_.size()); }

private:
    QVarLengthArray<char16_t, 48> t_;
};

// The calendar of a date: the one its mode names, or (Unsaid, an empty
// mode) the one the date names itself, else solar.
enum class Calendar { Solar, Lunar, Unsaid };

// The calendar a mode column names, in the program's words "按公历提醒" and
// "按农历提醒" or in those people write for them (农历生日, 过农历, 阳历,
// 按新历过): 农历, 阴历, 旧历, 老历 or 农 lunar; 公历, 阳历 or 新历 solar; 阴,
// 阳, 公 or 新 alone. A word after a "不" names the other calendar (不过农历 is
// solar). A text that names both or neither (过生日) is no mode: its date is
// no date of either calendar.
enum class Mode { Unsaid, Solar, Lunar, Other };
Mode readMode(QStringView mode)
{
    mode = TrimAnyBlanks(mode);
    if (mode.isEmpty())
        return Mode::Unsaid;
    // The program's own words, those of most rows, need no search.
    if (mode == u"按公历提醒")
        return Mode::Solar;
    if (mode == u"按农历提醒")
        return Mode::Lunar;
    if (mode == u"阴")
        return Mode::Lunar;
    if (mode == u"阳" || mode == u"公" || mode == u"新")
        return Mode::Solar;
    static const QStringView lunarWords[] = {u"阴历", u"旧历", u"老历"}, solarWords[] = {u"公历", u"阳历", u"新历"};
    bool lunar = false, solar = false;
    qsizetype from = 0;  // where the text after the last word named begins
    for (qsizetype i = 0; i < mode.size(); ++i) {
        const QStringView at = mode.sliced(i);
        const auto starts = [&](std::span<const QStringView> words) {
            return std::any_of(words.begin(), words.end(), [&](QStringView w) { return at.startsWith(w); });
        };
        qsizetype size = 0;
        bool isLunar = true;
        if (at.startsWith(u'农'))
            size = at.startsWith(u"农历") ? 2 : 1;
        else if (starts(lunarWords))
            size = 2;
        else if (starts(solarWords))
            size = 2, isLunar = false;
        if (size == 0)
            continue;
        if (mode.sliced(from, i - from).contains(u'不'))
            isLunar = !isLunar;
        (isLunar ? lunar : solar) = true;
        i += size - 1;
        from = i + 1;
    }
    return lunar == solar ? Mode::Other : lunar ? Mode::Lunar : Mode::Solar;
}

Calendar calendarOf(Mode m)
{
    return m == Mode::Lunar ? Calendar::Lunar : m == Mode::Solar ? Calendar::Solar : Calendar::Unsaid;
}

QStringView columnTitle(int column)
{
    const QString& t = BirthBackupTitles()[column];  // "[...]"
    return QStringView(t).sliced(1, t.size() - 2);
}

bool fileSolarParts(QStringView text, int& y, int& m, int& d);

// A text that reads as a valid date from 1901-03-01 to 2100-12-31.
bool solarInRange(QStringView t)
{
    int y = 0, m = 0, d = 0;
    if (!fileSolarParts(t, y, m, d) || !QDate::isValid(y, m, d))
        return false;
    const int ymd = y * 10000 + m * 100 + d;
    return ymd >= 19010301 && ymd <= 21001231;
}

// The intermediate text of a date: "公历" or "农历" and the date, at most 13
// units, made where the parse keeps it rather than in a block of its own.
using DateText = QVarLengthArray<char16_t, 16>;

// The solar rule: "公历" + the text, trying the four years before last for a
// text without a year. False when it makes no date of the range.
bool solarDate(QStringView t, int year, DateText& out)
{
    const auto put = [&](QStringView date) {
        const QStringView prefix = u"公历";
        out.append(prefix.utf16(), prefix.size());
        out.append(date.utf16(), date.size());
        return true;
    };
    if (t.isEmpty())
        return false;
    if (t.size() <= 5) {
        // A month and day without a year, "M-d"; a number alone is none.
        if (!t.contains(QLatin1Char('-')))
            return false;
        for (int y = year - 2; y >= year - 5; --y) {
            const QString full = QString::number(y) + QLatin1Char('-') + t;
            if (solarInRange(full))
                return put(full);
        }
        return false;
    }
    return solarInRange(t) && put(t);
}

// 1 to `most` ASCII digits.
bool digitsOnly(QStringView s, qsizetype most)
{
    if (s.isEmpty() || s.size() > most)
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The month (a leap one or not) and the day of a lunar date without a year,
// read as ChkNlDateStr reads them after a year: false when no year makes
// them a date. A file may hold such texts in every date column of every row,
// and each would otherwise be tried against 80 years.
bool lunarMonthDay(QStringView t, bool& leap, int& month)
{
    QString rest = QString(QStringLiteral("0000-") + t).trimmed();
    rest.remove(QLatin1Char(' '));
    rest = rest.mid(5);
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return false;
    leap = rest.startsWith(QChar(u'闰'));
    const QStringView m = QStringView(rest).sliced(leap ? 1 : 0, dash - (leap ? 1 : 0));
    const QStringView d = QStringView(rest).sliced(dash + 1);
    if (!digitsOnly(m, 2) || !digitsOnly(d, 2))
        return false;
    month = m.toInt();
    const int day = d.toInt();
    // No lunar month has more than 30 days.
    return month >= 1 && month <= 12 && day >= 1 && day <= 30;
}

bool lunarDate(QStringView t, int year, DateText& out)
{
    if (t.isEmpty())
        return false;
    NlDate date;
    bool found = false;
    if (t.size() <= 6) {
        bool leap = false;
        int month = 0;
        if (!lunarMonthDay(t, leap, month))
            return false;
        for (int y = year - 2; y >= year - 81 && !found; --y)
            found = (!leap || GetNlLeapMonth(y) == month) &&
                    ReadNlDateStr(QString(QString::number(y) + QLatin1Char('-') + t), date);
    } else {
        found = ReadNlDateStr(t, date);
    }
    if (!found)
        return false;
    const QStringView prefix = u"农历";
    out.resize(prefix.size() + 11);
    out.resize(WriteNlDateMidText(date, prefix, out.data()));
    return true;
}

// A written date read from its start, token by token; blanks before a token
// are passed over.
class DateCursor {
public:
    explicit DateCursor(QStringView s) : s_(s) {}
    bool end()
    {
        blanks();
        return i_ == s_.size();
    }
    bool take(char16_t c)
    {
        blanks();
        if (i_ == s_.size() || s_[i_] != c)
            return false;
        ++i_;
        return true;
    }
    bool take(QStringView word)
    {
        blanks();
        if (!s_.sliced(i_).startsWith(word))
            return false;
        i_ += word.size();
        return true;
    }
    // One of "-", "/" and ".".
    bool takeSeparator() { return take(u'-') || take(u'/') || take(u'.'); }
    // The ASCII digits here (none when there are none).
    QStringView digits()
    {
        blanks();
        const qsizetype from = i_;
        while (i_ < s_.size() && isDigit(s_[i_]))
            ++i_;
        return s_.sliced(from, i_ - from);
    }
    // A number of one to 30 by its Chinese name: 一 to 十, 十一 to 十九, 二十 or
    // 廿, 二十一 or 廿一 to 廿九, 三十 or 卅, and 初一 to 初十 for a day; 0 for none.
    int chineseNumber()
    {
        static const QStringView ones = u"一二三四五六七八九";
        const auto one = [&]() -> int {
            const qsizetype k = i_ < s_.size() ? ones.indexOf(s_[i_]) : -1;
            if (k < 0)
                return 0;
            ++i_;
            return int(k) + 1;
        };
        blanks();
        if (take(u'初'))
            return take(u'十') ? 10 : one();
        if (take(u'卅'))
            return 30;
        if (take(u'廿'))
            return 20 + one();
        const int tens = one();
        if (!take(u'十'))
            return tens;
        return (tens ? tens : 1) * 10 + one();
    }
    // A lunar month by its name before "月": 正, 一 to 十二, 冬, 腊; 0 for none.
    int lunarMonthName()
    {
        blanks();
        const qsizetype from = i_;
        int m = take(u'正') ? 1 : take(u'冬') ? 11 : take(u'腊') ? 12 : chineseNumber();
        if (m < 1 || m > 12 || !take(u'月')) {
            i_ = from;
            m = 0;
        }
        return m;
    }
    // "H:mm", "H:mm:ss" or "H:mm:ss.fff", after a blank or "T", to the end.
    bool timeOfDayToEnd()
    {
        if (end())
            return true;
        take(u'T');
        const QStringView h = digits();
        if (h.isEmpty() || h.size() > 2 || !take(u':'))
            return false;
        const QStringView mi = digits();
        QStringView sec;
        if (mi.size() != 2 || (take(u':') && (sec = digits()).size() != 2))
            return false;
        if (!sec.isEmpty() && take(u'.') && digits().isEmpty())
            return false;
        return end() && QTime::isValid(h.toInt(), mi.toInt(), sec.isEmpty() ? 0 : sec.toInt());
    }

private:
    void blanks()
    {
        while (i_ < s_.size() && s_[i_] == u' ')
            ++i_;
    }
    QStringView s_;
    qsizetype i_ = 0;
};

// A date column's text as the date rules read it.
struct WrittenDate {
    enum Kind { None, Date, Other } kind = None;  // empty, a form read, any other text
    bool lunar = false;  // the calendar it is read in
    // "Y-M-D", or "M-D" without a year; "闰" before a lunar leap month.
    QVarLengthArray<char16_t, 24> text;
    bool hasYear = false;
    QStringView view() const { return QStringView(text.data(), text.size()); }
};

// "yyyy-MM-dd" in ASCII digits.
bool isExportDate(QStringView t)
{
    if (t.size() != 10 || t[4] != u'-' || t[7] != u'-')
        return false;
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(t[i]))
            return false;
    return true;
}

// The calendar a folded date text names before or after the date, in
// brackets at will (农历1980-8-15, 1980.8.15(阴历)): 农历, 阴历, 旧历 or 老历 lunar, 公历,
// 阳历 or 新历 solar; Unsaid for none. `s` becomes the text without it.
Calendar namedCalendar(QStringView& s)
{
    static const struct {
        QStringView word;
        Calendar calendar;
    } words[] = {{u"农历", Calendar::Lunar},
                 {u"阴历", Calendar::Lunar},
                 {u"旧历", Calendar::Lunar},
                 {u"老历", Calendar::Lunar},
                 {u"公历", Calendar::Solar},
                 {u"阳历", Calendar::Solar},
                 {u"新历", Calendar::Solar}};
    s = trimmedBlanks(s);
    if (s.size() < 2)
        return Calendar::Unsaid;
    const bool bracketFirst = s.front() == u'(', bracketLast = s.back() == u')';
    for (const auto& [word, calendar] : words) {
        const qsizetype size = word.size() + (bracketFirst ? 2 : 0);
        if (s.size() >= size && s.sliced(bracketFirst ? 1 : 0).startsWith(word) &&
            (!bracketFirst || s[size - 1] == u')')) {
            s = s.sliced(size);
            return calendar;
        }
        const qsizetype sizeLast = word.size() + (bracketLast ? 2 : 0);
        if (s.size() >= sizeLast && s.first(s.size() - (bracketLast ? 1 : 0)).endsWith(word) &&
            (!bracketLast || s[s.size() - sizeLast] == u'(')) {
            s = s.first(s.size() - sizeLast);
            return calendar;
        }
    }
    return Calendar::Unsaid;
}

// Reads a date as people write it: "Y-M-D" (with "/" or "." at will for "-"),
// "Y年M月D日" and "YYYYMMDD", each at will with a time of day after it, which
// is dropped; "M-D" and "M月D日" without a year; the calendar named before or
// after it (namedCalendar), and for a lunar date "闰" before a leap month and
// the months and days by their names (八月十五, 1980年闰四月初一, 腊月廿三).
// Full-width digits and signs, and blanks of every width, read as their ASCII.
// A year written last (1/5/2024) may follow a day or a month: no form.
// Read in `calendar`, or where that is Unsaid in the one the text names,
// else solar; a text that names the other calendar is no date of it.
WrittenDate writtenDate(QStringView field, Calendar calendar)
{
    WrittenDate w;
    field = trimmedBlanks(field);
    w.lunar = calendar == Calendar::Lunar;
    // The export's own form, that of most dates of a long file, is read as
    // it stands.
    if (isExportDate(field)) {
        w.kind = WrittenDate::Date;
        w.hasYear = true;
        w.text.append(field.utf16(), field.size());
        return w;
    }
    QString joined;
    if (firstChanged(field) < field.size())
        field = joined = plainText(field);
    const Folded s(field);
    QStringView text = trimmedBlanks(s.text());
    if (text.isEmpty())
        return w;
    w.kind = WrittenDate::Other;
    const Calendar named = namedCalendar(text);
    if (named != Calendar::Unsaid && calendar != Calendar::Unsaid && named != calendar)
        return w;
    const bool lunar = w.lunar = (calendar == Calendar::Unsaid ? named : calendar) == Calendar::Lunar;
    DateCursor c(text);
    // Year, month and day as written, or the numbers of their names.
    QStringView y, m, d;
    int month = 0, day = 0;
    bool leap = false;
    QStringView n = c.digits();
    if (n.size() == 8) {
        y = n.first(4);
        m = n.sliced(4, 2);
        d = n.sliced(6);
    } else {
        // "年" after the year and "月" after the month, or "-", "/" or "."
        // after each.
        bool chinese = false;
        if (n.size() == 4) {
            y = n;
            chinese = c.take(u'年');
            if (!chinese && !c.takeSeparator())
                return w;
            n = {};
        }
        if (n.isEmpty()) {
            leap = lunar && c.take(u'闰');
            n = c.digits();
        }
        if (n.size() == 1 || n.size() == 2) {
            m = n;
            if (y.isEmpty() || chinese)
                chinese = c.take(u'月');
            if (!chinese && !c.takeSeparator())
                return w;
        } else if (n.isEmpty() && lunar && (y.isEmpty() || chinese) && (month = c.lunarMonthName()) > 0) {
            chinese = true;
        } else {
            return w;
        }
        n = c.digits();
        if (n.size() == 1 || n.size() == 2)
            d = n;
        else if (!n.isEmpty() || !lunar || !chinese || (day = c.chineseNumber()) == 0)
            return w;
        if (chinese)
            c.take(u'日');
    }
    if (y.isEmpty() ? !c.end() : !c.timeOfDayToEnd())
        return w;
    w.kind = WrittenDate::Date;
    w.hasYear = !y.isEmpty();
    const auto put = [&](QStringView part, int number) {
        if (!part.isEmpty()) {
            w.text.append(part.utf16(), part.size());
        } else {
            if (number >= 10)
                w.text.append(char16_t(u'0' + number / 10));
            w.text.append(char16_t(u'0' + number % 10));
        }
    };
    if (w.hasYear) {
        put(y, 0);
        w.text.append(u'-');
    }
    if (leap)
        w.text.append(u'闰');
    put(m, month);
    w.text.append(u'-');
    put(d, day);
    return w;
}

// The intermediate text of a date read, its year chosen by the rules when it
// has none (`year`; 0 where such a date is none), as a view of `out`. Empty
// when it makes no date of the range.
QStringView dateOf(const WrittenDate& w, int year, DateText& out)
{
    out.clear();
    if (w.kind != WrittenDate::Date || (!w.hasYear && year == 0))
        return {};
    if (!(w.lunar ? lunarDate(w.view(), year, out) : solarDate(w.view(), year, out)))
        return {};
    return QStringView(out.data(), out.size());
}

bool isMobile(QStringView s) { return s.size() == 11 && s[0] == u'1' && digitsOnly(s, 11); }

// A whole number of one to eight digits without a leading zero, or "0";
// with a fraction of zeros at will, as a script writes a spreadsheet's
// number ("150.0"). Its whole part, or empty for none.
QStringView balanceDigits(QStringView s)
{
    if (const qsizetype point = s.indexOf(u'.'); point > 0 && point + 1 < s.size()) {
        for (const QChar c : s.sliced(point + 1))
            if (c != u'0')
                return {};
        s = s.first(point);
    }
    return s == u"0" || (digitsOnly(s, 8) && s[0] != u'0') ? s : QStringView();
}
bool isBalance(QStringView s) { return !balanceDigits(s).isEmpty(); }

QStringView withoutT(QStringView s)
{
    if (s.size() >= 2 && (s[0] == u'T' || s[0] == u't') && s[1] == u':')
        return s.sliced(2);
    return s;
}

void reset(ImportLine& out)
{
    // Its fields are emptied, not freed: a loader reads every line into one
    // record, whose fields keep their blocks.
    BirthRec& r = out.rec;
    r.About.assign({});
    r.Nichen.assign({});
    r.Type.assign({});
    r.Tel.assign({});
    r.gdTel.assign({});
    r.Beizhu.assign({});
    r.strSr.assign({});
    r.strHr.assign({});
    r.intNums = 0;
    r.Duanxin.assign({});
    r.Sex.assign({});
    r.Chenhu.assign({});
    r.Class.assign({});
    r.QQ_MSN.assign({});
    r.Company.assign({});
    r.Address.assign({});
    r.SfzNo.assign({});
    r.strPic.assign({});
    r.No.assign({});
    r.NoType.assign({});
    r.Jifen = 0;
    r.jsNo.assign({});
    for (int k = 0; k < 8; ++k) {
        r.AboutFj[k].assign({});
        r.strSrFj[k].assign({});
    }
    r.strHfr.assign({});
    out.beizhu.clear();
    out.jifenProc.clear();
    out.kept.clear();
    out.dateKept = false;
    out.wordsOnly = 0;
    out.tooLarge = false;
}

// One parse: the fields of the line and the record they fill.
struct Parse {
    Fields& f;
    ImportLine& out;
    const QDateTime& now;
    DateText dateText = {};  // of the last date()

    BirthRec& r() { return out.rec; }
    void keep(int column, QStringView value) { KeepInRemark(out, columnTitle(column), value); }
    // The value into its field when it fits the width; otherwise the field
    // stays empty and the value is kept.
    template <int W>
    void fit(FixedText<W>& into, QStringView value, int column)
    {
        if (value.size() <= W)
            into.assign(value);
        else
            keep(column, value);
    }
    // A date that no date field takes, with its mode. `occasion`: a date of
    // the contact's greetings.
    void keepDate(int column, QStringView field, QStringView mode, bool occasion = true)
    {
        keep(column, field);
        if (!TrimAnyBlanks(mode).isEmpty())
            keep(column + 1, mode);
        out.dateKept = out.dateKept || occasion;
    }
    // A kept value of a date column that no form of a date reads and that
    // holds no number, as every date and a spreadsheet's day number do
    // ("欢迎光临", not "1990-02-30", "3.5号" or "0").
    void markUndated(WrittenDate::Kind kind, QStringView field, int column)
    {
        if (kind == WrittenDate::Other)
            markWordsOnly(field, column);
    }
    void markWordsOnly(QStringView field, int column)
    {
        if (std::none_of(field.begin(), field.end(), [](QChar c) { return c.isDigit(); }))
            out.wordsOnly |= uint64_t(1) << column;
    }
    // A time of day that a workbook gives a date column as the number it
    // holds, a fraction of a day ("0.354166666666667"), kept as the sheet
    // shows it ("08:30"); false for any other text.
    bool keepTimeOfDay(int column, QStringView field, QStringView mode, bool occasion = true)
    {
        if (!field.startsWith(u"0.") || field.size() < 3 || !digitsOnly(field.sliced(2), 20))
            return false;
        const int seconds = qRound(field.toDouble() * 86400);
        if (seconds <= 0 || seconds >= 86400)
            return false;
        const QTime t = QTime(0, 0).addSecs(seconds);
        keepDate(column, t.toString(t.second() ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm")), mode, occasion);
        return true;
    }
    // A date column read as solar or lunar, with its mode: its intermediate
    // text, or empty with the date kept. A date without a year takes the one
    // the rules choose (`year`; 0 where such a date is none) and is kept as
    // written as well. A view that the next date() replaces.
    QStringView date(QStringView field, Calendar calendar, QStringView mode, int year, int column, bool occasion = true)
    {
        const WrittenDate w = writtenDate(field, calendar);
        if (w.kind == WrittenDate::None)
            return {};
        const QStringView d = dateOf(w, year, dateText);
        if (d.isEmpty()) {
            if (w.kind == WrittenDate::Date || !keepTimeOfDay(column, field, mode, occasion)) {
                keepDate(column, field, mode, occasion);
                markUndated(w.kind, field, column);
            }
        } else if (!w.hasYear) {
            keep(column, field);
        }
        return d;
    }
    // A date column read by the calendar its mode names. A mode that names
    // none is kept whole with its date, which is no date of either calendar.
    QStringView dated(QStringView field, QStringView mode, int year, int column, bool occasion = true)
    {
        const Mode m = readMode(mode);
        if (m != Mode::Other)
            return date(field, calendarOf(m), mode, year, column, occasion);
        if (const WrittenDate::Kind kind = writtenDate(field, Calendar::Solar).kind; kind != WrittenDate::None) {
            keepDate(column, field, mode, occasion);
            markUndated(kind, field, column);
        } else
            keep(column + 1, mode);
        return {};
    }
    // The kept values, a line of the remark each.
    void endRemark()
    {
        if (out.tooLarge)
            return;
        for (const QString& k : std::as_const(out.kept))
            out.beizhu += (out.beizhu.isEmpty() || out.beizhu.endsWith(u">>") ? QString() : QStringLiteral(">>")) + k;
    }
};

bool isBlankOrBreak(QChar c) { return IsAnyBlank(c) || c == u'\r' || c == u'\n' || c == u'\t'; }

}  // namespace

QStringView WordLine(QStringView v, QStringView chars, bool& more)
{
    // A NUL is no character of a value (valueText).
    const auto none = [&](QChar c) { return isBlankOrBreak(c) || c == u'\0' || chars.contains(c); };
    while (!v.isEmpty() && isBlankOrBreak(v.back()))
        v.chop(1);
    for (qsizetype at = 0; at < v.size();) {
        qsizetype br = at;
        while (br < v.size() && v[br] != u'\r' && v[br] != u'\n')
            ++br;
        const QStringView line = v.sliced(at, br - at);
        if (!std::all_of(line.begin(), line.end(), none)) {
            more = br < v.size();
            return line;
        }
        at = br + 1;
    }
    more = false;
    return {};
}

QStringView NameLine(QStringView cell)
{
    bool more = false;
    return WordLine(cell, u" ,", more);
}

namespace {

// A field of one word (its rule removes the blanks): its first line that
// holds a word, `chars` removed. A line after it would join its first word
// to that line's last, and a word longer than `width` fits no field: the
// whole field is then to be kept, and a word too long is none. The word is
// a view of the field, or of `own` where its text had to change.
struct Word {
    QStringView word;
    bool keep = false;
};
Word oneWord(QStringView v, QStringView chars, int width, QString& own)
{
    Word w;
    const QStringView line = WordLine(v, chars, w.keep);
    w.word = TrimAnyBlanks(without(plainView(line, own), chars, own));
    if (w.word.size() > width) {
        w.word = {};
        w.keep = true;
    }
    return w;
}

template <int W>
void readWord(Parse& p, FixedText<W>& into, QStringView chars, int column)
{
    const QStringView v = p.f.next();
    QString own;
    const Word w = oneWord(v, chars, W, own);
    if (w.keep)
        p.keep(column, v);
    into.assign(w.word);
}

const QStringView kBlankComma = u" ,";
// A department, a nickname and a form of address keep the blanks within
// them as written ("Wang Congmin", "33KV 架空线路项目"): only those at their
// ends go.
const QStringView kComma = u",", kNothing;

// A word that its rule changed from the field written on one line: blanks
// or commas were taken out of it ("Mary Smith" is MarySmith).
bool changedWord(QStringView field, QStringView word)
{
    while (!field.isEmpty() && isBlankOrBreak(field.front()))
        field = field.sliced(1);
    while (!field.isEmpty() && isBlankOrBreak(field.back()))
        field.chop(1);
    return !word.isEmpty() && word.size() != field.size();
}

// A character of no width: nothing a reader sees.
bool noWidth(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x200B && u <= 0x200D) || u == 0x2060 || u == 0xFEFF || u == 0x180E || u == 0x00AD;
}

// A Han character, by its code point.
bool hanCode(char32_t u)
{
    return (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0x20000 && u <= 0x3FFFF);
}

// The character that ends at `end` (exclusive), or begins at `at`, of a text.
char32_t codeBefore(QStringView t, qsizetype end)
{
    if (end >= 2 && t[end - 1].isLowSurrogate() && t[end - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(t[end - 2], t[end - 1]);
    return end >= 1 ? t[end - 1].unicode() : 0;
}
char32_t codeAt(QStringView t, qsizetype at)
{
    if (at + 1 < t.size() && t[at].isHighSurrogate() && t[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(t[at], t[at + 1]);
    return at < t.size() ? t[at].unicode() : 0;
}

}  // namespace

QStringView NameText(QStringView line, QString& own)
{
    QString joined;
    line = TrimAnyBlanks(plainView(line, joined));
    if (std::none_of(line.begin(), line.end(), [](QChar c) { return c == u',' || IsAnyBlank(c); }))
        return joined.isNull() ? line : (own = line.toString());
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size();) {
        const QChar c = line[i];
        if (c == u',') {
            ++i;
            continue;
        }
        if (!IsAnyBlank(c)) {
            out += c;
            ++i;
            continue;
        }
        // A run of blanks: none between two Han characters (王 芳), nor of
        // no width; one blank between words of other scripts (Kim Minsu).
        bool seen = false;
        for (; i < line.size() && (IsAnyBlank(line[i]) || line[i] == u','); ++i)
            seen = seen || (line[i] != u',' && !noWidth(line[i]));
        if (seen && !out.isEmpty() && i < line.size() && !(hanCode(codeBefore(out, out.size())) && hanCode(codeAt(line, i))))
            out += u' ';
    }
    own = std::move(out);
    return own;
}

namespace {

// Rule of the name column; false when the line holds no contact. A name too
// long for its field is cut there, and kept whole.
bool readName(Parse& p)
{
    const QStringView v = p.f.next();
    QString own;
    bool more = false;
    Word w{NameText(WordLine(v, kBlankComma, more), own), more};
    if (w.word.isEmpty())
        return false;
    if (w.keep || w.word.size() > 16 || changedWord(v, w.word))
        p.keep(kColName, v);
    BirthRec& r = p.r();
    r.About.assign(w.word);  // cut to its width
    r.Type.assign(u"其他");
    r.intNums = 7;
    r.Sex.assign({});
    r.Duanxin.assign(u"否");
    return true;
}

void readType(Parse& p)
{
    const QStringView v = p.f.next();
    QString own;
    const Word w = oneWord(v, kBlankComma, 10, own);
    if (w.keep || changedWord(v, w.word))
        p.keep(kColType, v);
    if (!w.word.isEmpty())
        p.r().Type.assign(w.word);
}
// A text field of one line (a company, an address): a value written on
// several lines takes them joined by a blank, and is kept as written too,
// its lines as the remark's own.
template <int W>
void readPlain(Parse& p, FixedText<W>& into, int column)
{
    QString joined;
    const QStringView v = p.f.next(), value = plainView(v, joined);
    p.fit(into, value, column);
    const QStringView written = trimmedBlanks(v);
    if (value.size() <= W && std::any_of(written.begin(), written.end(), [](QChar c) { return c == u'\r' || c == u'\n'; }))
        KeepLinesInRemark(p.out, columnTitle(column), written);
}
template <int W>
void readKey(Parse& p, FixedText<W>& into, int column)
{
    QString joined;
    p.fit(into, keyView(p.f.next(), joined), column);
}
void readRemark(Parse& p)
{
    QStringView v;
    p.f.next(v, true);
    // The program's own line break in a remark.
    if (spendRoom(p.out, valueSize(v, 2, false)))
        p.out.beizhu = RTrimBlanks(valueText(v, u">>"));
}

// A number of days by its Chinese name (三, 十二, 两, 零); -1 for none.
int chineseDays(QStringView v)
{
    if (v == u"零" || v == u"〇")
        return 0;
    if (v == u"两")
        return 2;
    DateCursor c(v);
    const int n = c.chineseNumber();
    return n > 0 && c.end() ? n : -1;
}

void readNums(Parse& p)
{
    // A decimal number with a sign and a point at will, its digits of any
    // width, or a number by its Chinese name; "天" (or "日") after it and
    // "提前" before it at will. A fraction is no whole day: the days take
    // the whole part, and the number as written is kept.
    const QStringView field = TrimAnyBlanks(p.f.next());
    const Folded folded(field);
    QStringView v = folded.text();
    // The day itself; half a month is more days than are taken.
    if (v == u"当天" || v == u"当日")
        v = u"0";
    else if (v == u"半个月" || v == u"半月")
        v = u"15";
    if (v.startsWith(u"提前"))
        v = trimmedBlanks(v.sliced(2));
    if (v.endsWith(u'天') || v.endsWith(u'日'))
        v = trimmedBlanks(v.chopped(1));
    const auto other = [&] {
        if (!field.isEmpty())
            p.keep(kColNums, field);
    };
    if (const int n = chineseDays(v); n >= 0) {
        if (n <= 14)
            p.r().intNums = int16_t(n);
        else
            other();
        return;
    }
    qsizetype i = v.startsWith(u'+') || v.startsWith(u'-') ? 1 : 0;
    int digits = 0, points = 0;
    bool fraction = false;
    for (qsizetype k = i; k < v.size(); ++k) {
        if (v[k] == u'.')
            ++points;
        else if (v[k] >= u'0' && v[k] <= u'9')
            digits += 1, fraction = fraction || (points > 0 && v[k] != u'0');
        else
            return other();
    }
    if (digits == 0 || points > 1)
        return other();
    // One or two digits alone, as the program writes the days, need no
    // number reader.
    double d = 0;
    if (i == 0 && points == 0 && digits <= 2)
        for (const QChar c : v)
            d = d * 10 + (c.unicode() - u'0');
    else
        d = v.toDouble();
    if (d >= 0 && d <= 14) {
        p.r().intNums = static_cast<int16_t>(d);
        if (fraction)
            other();
    } else {
        other();
    }
}

// A word that people write for yes or for no, or a truth cell as a workbook
// gives it ("1", "0"): 1 yes, 0 no, -1 neither. Latin letters in either case.
int yesNo(QStringView field)
{
    // The program's own words, those of most rows, need no folding.
    if (field == u"是" || field == u"否")
        return field == u"是" ? 1 : 0;
    const Folded folded(field);
    const QString v = folded.text().toString().toUpper();
    static const QStringList yes{"是", "Y", "YES", "1", "√", "✓", "✔", "TRUE", "真", "ON", "需要", "要", "发", "发送", "开启", "可以"};
    static const QStringList no{"否", "N", "NO", "0", "×", "✗", "✘", "FALSE", "假", "OFF", "不需要", "不要", "不发", "不发送"};
    return yes.contains(v) ? 1 : no.contains(v) ? 0 : -1;
}

void readDuanxin(Parse& p)
{
    const QStringView v = TrimAnyBlanks(p.f.next());
    if (v.isEmpty())
        return;
    const int said = yesNo(v);
    if (said == 1)
        p.r().Duanxin.assign(u"是");
    else if (said < 0)
        p.keep(kColDuanxin, v);
}
void readSex(Parse& p)
{
    const QStringView v = TrimAnyBlanks(p.f.next());
    if (v.isEmpty())
        return;
    if (v == u"男" || v == u"女") {
        p.r().Sex.assign(v);
        return;
    }
    const Folded folded(v);
    const QString w = folded.text().toString().toUpper();
    static const QStringList male{"男", "男性", "男士", "先生", "男生", "♂", "M", "MALE"};
    static const QStringList female{"女", "女性", "女士", "小姐", "女生", "♀", "F", "FEMALE"};
    if (male.contains(w))
        p.r().Sex.assign(u"男");
    else if (female.contains(w))
        p.r().Sex.assign(u"女");
    else
        p.keep(kColSex, v);
}

// The first mobile of a phone column as people type it: eleven digits with
// blanks of any width, dashes, dots or brackets between them, "+86", "(+86)",
// "0086" or "86" before them and "手机" or "手机:" before all, as a view of
// `digits`; `rest` what follows it. Empty when the column begins otherwise,
// or with a "1" set apart from the digits after it.
QStringView firstMobile(QStringView v, QStringView& rest, char16_t (&digits)[16])
{
    const Folded f(v);
    const QStringView s = f.text();
    qsizetype i = 0;
    const auto blanks = [&] {
        while (i < s.size() && s[i] == u' ')
            ++i;
    };
    blanks();
    if (s.sliced(i).startsWith(u"手机")) {
        i += 2;
        if (s.sliced(i).startsWith(u"号码"))
            i += 2;
        else if (s.sliced(i).startsWith(u"号"))
            ++i;
        blanks();
        if (i < s.size() && s[i] == u':')
            ++i;
    }
    qsizetype count = 0;
    bool plus = false;
    for (; i < s.size() && count < qsizetype(std::size(digits)); ++i) {
        const QChar c = s[i];
        if (isDigit(c)) {
            digits[count++] = c.unicode();
            if (i + 1 < s.size() && isDigit(s[i + 1]))
                continue;
            // A "1" alone before the rest is North America's code written
            // as its numbers are (1-334-309-4252), as "+1" is: no mobile.
            if (count == 1 && digits[0] == u'1' && !plus && i + 1 < s.size())
                return {};
            QStringView n(digits, count);
            if (plus || !isMobile(n)) {
                if (n.startsWith(u"0086"))
                    n = n.sliced(4);
                else if (n.startsWith(u"86"))
                    n = n.sliced(2);
                else
                    continue;
            }
            if (!isMobile(n))
                continue;
            // What follows, without the marks that part it from the mobile;
            // nothing after a fraction of zeros alone, as a script writes a
            // spreadsheet's number ("13812345678.0").
            qsizetype from = i + 1;
            if (from < s.size() && s[from] == u'.') {
                qsizetype zeros = from + 1;
                while (zeros < s.size() && s[zeros] == u'0')
                    ++zeros;
                if (zeros > from + 1 && zeros == s.size())
                    from = zeros;
            }
            while (from < s.size() && QStringView(u" ,;/|、").contains(s[from]))
                ++from;
            rest = v.sliced(from);
            return n;
        }
        if (c == u'+' && count == 0 && !plus)
            plus = true;
        else if (c != u' ' && c != u'-' && c != u'.' && c != u'(' && c != u')')
            break;
    }
    return {};
}

// A number of the mobile column that is no mobile: digits after a "1", as
// many as a mobile's or fewer, are one written short (the program's own
// contacts may hold such), so it stays the mobile; any other goes to the
// other phone when that is free, else into the remark. What follows a
// mobile (a second one) goes into the remark.
void placePhones(Parse& p, QStringView mobileField, QStringView otherField, QStringView title)
{
    BirthRec& r = p.r();
    QString joinedMobile, joinedOther;
    const QStringView mobile = keyView(mobileField, joinedMobile), other = keyView(otherField, joinedOther);
    if (!other.isEmpty()) {
        if (other.size() <= FixedText<20>::width)
            r.gdTel.assign(other);
        else
            p.keep(kColOther, other);
    }
    if (mobile.isEmpty())
        return;
    QStringView rest;
    char16_t digits[16];
    if (const QStringView m = firstMobile(mobile, rest, digits); !m.isEmpty()) {
        r.Tel.assign(m);
        if (!rest.isEmpty())
            KeepInRemark(p.out, title, rest);
    } else if (mobile[0] == u'1' && digitsOnly(mobile, FixedText<11>::width)) {
        r.Tel.assign(mobile);
    } else if (r.gdTel.isEmpty() && mobile.size() <= FixedText<20>::width) {
        r.gdTel.assign(mobile);
    } else {
        KeepInRemark(p.out, title, mobile);
    }
}

void readPhones5(Parse& p)
{
    const QStringView mobile = withoutT(p.f.next());
    placePhones(p, mobile, withoutT(p.f.next()), columnTitle(kColMobile));
}
void readPhone1(Parse& p) { placePhones(p, p.f.next(), {}, u"电话"); }

template <int W>
void readDate(Parse& p, FixedText<W>& into, int year, int column)
{
    const QStringView field = p.f.next(), mode = p.f.next();
    into.assign(p.dated(field, mode, year, column));
}

// A card history as written, its line breaks read: one after the fourth item
// of an entry parts it from the next as the export's comma does, one beside
// a comma adds nothing, any other is a blank (as in a time of day wrapped
// onto a line of its own). The blanks around a line break are no part of it.
QString historyText(QStringView v)
{
    while (!v.isEmpty() && isBlankOrBreak(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && isBlankOrBreak(v.back()))
        v.chop(1);
    if (firstChanged(v) == v.size())
        return v.toString();
    const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
    QString out;
    out.reserve(v.size());
    qsizetype commas = 0;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (c == u'\0')
            continue;
        if (!isBreak(c)) {
            commas += c == u',' ? 1 : 0;
            out += c == u'\t' ? QChar(u' ') : c;
            continue;
        }
        while (out.endsWith(u' '))
            out.chop(1);
        while (i + 1 < v.size() && (isBreak(v[i + 1]) || v[i + 1] == u' '))
            ++i;
        if (out.endsWith(u',') || (i + 1 < v.size() && v[i + 1] == u','))
            continue;
        if (commas % 4 == 3) {
            out += u',';
            ++commas;
        } else {
            out += u' ';
        }
    }
    return out;
}

// The card history of a balance that comes without one: one transaction at
// the time of the import that adds the whole balance.
QString openingEntry(const QDateTime& now, int jifen)
{
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(",,,+") + QString::number(jifen);
}

// A card's number as a card reader and the card editor give it: full-width
// letters and digits as their ASCII, no blank of any width within it (people
// write "８８００", "8800 1234"), as a mobile is read. A view of the field,
// or of `own`.
QStringView cardNumber(QStringView field, QString& own)
{
    QString joined;
    const QStringView v = keyView(field, joined);
    if (std::none_of(v.begin(), v.end(), [](QChar c) { return IsAnyBlank(c) || (c >= u'\uFF01' && c <= u'\uFF5E'); }))
        return joined.isNull() ? v : (own = v.toString());
    own.clear();
    for (const QChar c : v)
        if (!IsAnyBlank(c))
            own += QChar(folded(c.unicode()));
    return own;
}

// Versions 5.2 and 5.1: card number, type, balance, history, introducer. A
// card whose number and type are sound is a card: a blank balance is 0, a
// balance without a history is its opening entry. One whose balance is no
// whole number or whose history does not add up to it is none, and what the
// file gives of it is kept (a balance of 0 is every contact's without a card).
void readCard5(Parse& p)
{
    ImportLine& out = p.out;
    BirthRec& r = out.rec;
    const QStringView noField = p.f.next(), typeField = p.f.next(), balance = TrimAnyBlanks(p.f.next()),
                      historyField = p.f.next(), jsField = p.f.next();
    QString joinedNo, joinedType, joinedJs;
    const QStringView no = cardNumber(noField, joinedNo), type = keyView(typeField, joinedType),
                      js = cardNumber(jsField, joinedJs);
    QString history = historyText(historyField);
    const bool points = type == u"积分卡";
    const int jifen = balanceDigits(balance).toInt();
    if (!no.isEmpty() && no.size() <= FixedText<12>::width && (points || type == u"储值卡") &&
        (balance.isEmpty() || isBalance(balance)) && (history.isEmpty() || ChkJifenProc(history, jifen))) {
        r.No.assign(no);
        r.NoType.assign(type);
        r.Jifen = jifen;
        out.jifenProc = history.isEmpty() && jifen > 0 ? openingEntry(p.now, jifen) : std::move(history);
        if (points)
            p.fit(r.jsNo, js, kColJsNo);
        else if (!js.isEmpty())
            p.keep(kColJsNo, js);
        return;
    }
    // What is kept is as the file writes it.
    QString written;
    if (!no.isEmpty()) {
        p.keep(kColNo, keyView(noField, written));
        p.markWordsOnly(no, kColNo);
    }
    if (!type.isEmpty())
        p.keep(kColNoType, type);
    if (!balance.isEmpty() && balanceDigits(balance) != u"0")
        p.keep(kColJifen, balance);
    if (!history.isEmpty())
        p.keep(kColHistory, historyField);
    if (!js.isEmpty())
        p.keep(kColJsNo, keyView(jsField, written));
}

// Version 5.0: card number and balance.
void readCard50(Parse& p, const QDateTime& now)
{
    ImportLine& out = p.out;
    BirthRec& r = out.rec;
    QString joined, written;
    const QStringView field = p.f.next();
    const QString no = cardNumber(field, joined).toString();
    const QStringView balance = TrimAnyBlanks(p.f.next());
    if (no.isEmpty() || no.size() > FixedText<12>::width || !isBalance(balance)) {
        if (!no.isEmpty())
            p.keep(kColNo, keyView(field, written));
        if (!balance.isEmpty() && balanceDigits(balance) != u"0")
            p.keep(kColJifen, balance);
        return;
    }
    r.No = no;
    r.Jifen = balanceDigits(balance).toInt();
    r.NoType.assign(u"积分卡");
    if (r.Jifen > 0)
        out.jifenProc = openingEntry(now, r.Jifen);
}

void readCard31(Parse& p)
{
    BirthRec& r = p.r();
    const QStringView field = p.f.next();
    QString own, written;
    if (const QStringView no = cardNumber(field, own); no.size() <= FixedText<12>::width)
        r.No.assign(no);
    else
        p.keep(kColNo, keyView(field, written));
    if (!r.No.isEmpty())
        r.NoType.assign(u"积分卡");
}

// Eight groups of a name, a date and its mode. A name and a date are taken
// together or not at all.
void readExtraDates(Parse& p, int year)
{
    BirthRec& r = p.r();
    for (int k = 0; k < 8; ++k) {
        const int column = kColExtra + 3 * k;
        QStringView nameField, dateField, mode;
        if (!p.f.next(nameField))
            return;
        const bool modeRead = p.f.next(dateField) && p.f.next(mode);
        const Mode m = readMode(mode);
        QString own;
        const Word name = oneWord(nameField, u" ", 16, own);
        const WrittenDate w = writtenDate(dateField, calendarOf(m));
        const QStringView d = name.word.isEmpty() || m == Mode::Other ? QStringView() : dateOf(w, year, p.dateText);
        if (d.isEmpty()) {
            if (name.keep || !name.word.isEmpty())
                p.keep(column, nameField);
            if (w.kind == WrittenDate::None) {
                if (m == Mode::Other)
                    p.keep(column + 2, mode);
            } else if (w.kind == WrittenDate::Date || !p.keepTimeOfDay(column + 1, dateField, mode)) {
                p.keepDate(column + 1, dateField, mode);
            }
        } else {
            r.AboutFj[k].assign(name.word);
            r.strSrFj[k].assign(d);
            if (name.keep)
                p.keep(column, nameField);
            if (!w.hasYear)
                p.keep(column + 1, dateField);
        }
        if (!modeRead)
            return;
    }
}

void readReturnVisit(Parse& p)
{
    p.r().strHfr.assign(p.date(p.f.next(), Calendar::Solar, {}, 0, kColReturn, false));
}

// Columns 1 to 23 of versions 5.2 and 5.1.
bool readHead51(Parse& p, int year)
{
    if (!readName(p))
        return false;
    BirthRec& r = p.r();
    readType(p);
    readWord(p, r.Class, kNothing, kColClass);
    readPhones5(p);
    readDate(p, r.strSr, year, kColBirth);
    readDate(p, r.strHr, year, kColWedding);
    readCard5(p);
    readNums(p);
    readDuanxin(p);
    readSex(p);
    readWord(p, r.Nichen, kComma, kColNichen);
    readWord(p, r.Chenhu, kComma, kColChenhu);
    readKey(p, r.QQ_MSN, kColQQ);
    readPlain(p, r.Company, kColCompany);
    readPlain(p, r.Address, kColAddress);
    readKey(p, r.SfzNo, kColSfzNo);
    return true;
}

// Columns 1 to 4 of versions 4.x to 2.0.
bool readHead31(Parse& p)
{
    if (!readName(p))
        return false;
    readType(p);
    readPhone1(p);
    readRemark(p);
    return true;
}

void readTail31(Parse& p)
{
    BirthRec& r = p.r();
    readNums(p);
    readDuanxin(p);
    readSex(p);
    readWord(p, r.Class, kNothing, kColClass);
    readKey(p, r.QQ_MSN, kColQQ);
    readPlain(p, r.Company, kColCompany);
    readPlain(p, r.Address, kColAddress);
}

// `more`: the cells after the fiftieth, each kept under its title in
// `titles`, or under its place where it has none.
void parseV52(Fields& f, ImportLine& out, const QDateTime& now, std::span<const QStringView> more = {},
              std::span<const QString> titles = {})
{
    reset(out);
    Parse p{f, out, now};
    const int year = now.date().year();
    if (!readHead51(p, year))
        return;
    readPlain(p, out.rec.strPic, kColPic);
    readRemark(p);
    readExtraDates(p, year);
    readReturnVisit(p);
    for (size_t i = 0; i < more.size(); ++i) {
        QString joined;
        if (plainView(more[i], joined).isEmpty())
            continue;
        const QString place = i < titles.size() && !titles[i].isEmpty()
                                  ? titles[i]
                                  : QStringLiteral("第%1列").arg(qsizetype(i) + kColReturn + 2);
        KeepInRemark(out, place, more[i]);
    }
    p.endRemark();
}

}  // namespace

namespace {

// A text read from its start, unit by unit: to its end, or item by item
// where a comma ends an item (a card history).
struct UnitCursor {
    const char16_t* p;
    const char16_t* const end;
    bool commaEnds = false;

    explicit UnitCursor(QStringView text) : p(text.utf16()), end(text.utf16() + text.size()) {}
    // The value of `min` to `max` ASCII digits, or -1.
    int number(int min, int max)
    {
        int value = 0, count = 0;
        for (; p < end && count < max && *p >= u'0' && *p <= u'9'; ++p, ++count)
            value = value * 10 + (*p - u'0');
        return count >= min ? value : -1;
    }
    bool take(char16_t c)
    {
        if (p == end || *p != c)
            return false;
        ++p;
        return true;
    }
    // At the end of the text or of its item.
    bool ended() const { return p == end || (commaEnds && *p == u','); }
    void passItem()
    {
        while (!ended())
            ++p;
    }
};

// Reads "yyyy-M-d", then at will blanks and "H:mm" or "H:mm:ss", to the end
// of the text or item, whether or not the year, month and day make a date.
// Read by hand: a workbook may hold a date in every date column of 65,535
// rows and twenty in each card history.
bool readSolarParts(UnitCursor& at, int& y, int& m, int& d)
{
    if ((y = at.number(4, 4)) < 0 || !at.take(u'-') || (m = at.number(1, 2)) < 0 || !at.take(u'-') ||
        (d = at.number(1, 2)) < 0)
        return false;
    if (at.ended())
        return true;
    if (!at.take(u' '))
        return false;
    while (at.take(u' ')) {
    }
    const int h = at.number(1, 2);
    if (h < 0 || !at.take(u':'))
        return false;
    const int mi = at.number(2, 2);
    int sec = 0;
    return mi >= 0 && (!at.take(u':') || (sec = at.number(2, 2)) >= 0) && at.ended() && QTime::isValid(h, mi, sec);
}

bool fileSolarParts(QStringView text, int& y, int& m, int& d)
{
    UnitCursor at(text);
    return readSolarParts(at, y, m, d);
}

}  // namespace

QDate ReadFileSolarDate(QStringView text)
{
    int y = 0, m = 0, d = 0;
    return fileSolarParts(text, y, m, d) ? QDate(y, m, d) : QDate();
}

bool ChkJifenProc(QStringView history, int32_t balance)
{
    // Every comma ends an item: a comma at the end adds an empty last item,
    // and an empty history is one empty item. The items are taken in groups
    // of four; running out within a group means their number is no multiple
    // of four. The date and the amount are read where they stand, so that
    // the history is passed over once.
    UnitCursor at(history);
    at.commaEnds = true;
    qint64 sum = 0;
    for (bool first = true;; first = false) {
        int y = 0, m = 0, d = 0;
        if (!readSolarParts(at, y, m, d) || !QDate::isValid(y, m, d))
            return false;
        // The two texts after it, as they are.
        for (int i = 0; i < 2; ++i) {
            if (!at.take(u','))
                return false;
            at.passItem();
        }
        if (!at.take(u','))
            return false;
        // A sign, then one to eight digits without a leading zero; the first adds.
        const bool minus = !first && at.take(u'-');
        if (!minus && !at.take(u'+'))
            return false;
        if (at.p != at.end && *at.p == u'0')
            return false;
        const int value = at.number(1, 8);
        if (value < 0 || !at.ended())
            return false;
        sum += minus ? -value : value;
        // A sum outside the balance's range fails the test.
        if (sum > INT32_MAX || sum < INT32_MIN)
            return false;
        if (!at.take(u','))
            return sum == balance;
    }
}

void KeepLinesInRemark(ImportLine& line, QStringView title, QStringView value)
{
    value = trimmedBlanks(value);
    while (!value.isEmpty() && (value.back() == u'\r' || value.back() == u'\n'))
        value.chop(1);
    if (spendRoom(line, 2 + title.size() + 1 + valueSize(value, 2, true)))
        line.kept << title + QLatin1Char(':') + TrimBlanks(valueText(value, u">>"));
}

void KeepInRemark(ImportLine& line, QStringView title, QStringView value)
{
    // With the ">>" that parts it from what goes before it in the remark.
    if (spendRoom(line, 2 + title.size() + 1 + valueSize(trimmedBlanks(value), 1, true)))
        line.kept << title + QLatin1Char(':') + plainText(value);
}

void ParseBirthLineV52(const QString& line, ImportLine& out, const QDateTime& now)
{
    Fields f{QStringView(line)};
    f.stopWhen(out.tooLarge);
    parseV52(f, out, now);
}

void ParseBirthRowV52(std::span<const QStringView> cells, ImportLine& out, const QDateTime& now,
                      std::span<const QString> titles)
{
    const size_t own = std::min(cells.size(), size_t(kColReturn + 1));
    Fields f(cells.first(own));
    f.stopWhen(out.tooLarge);
    parseV52(f, out, now, cells.subspan(own), titles);
}

void ParseBirthLineV51(const QString& line, ImportLine& out, const QDateTime& now)
{
    reset(out);
    Fields f{QStringView(line)};
    f.stopWhen(out.tooLarge);
    Parse p{f, out, now};
    const int year = now.date().year();
    if (!readHead51(p, year))
        return;
    readRemark(p);
    readExtraDates(p, year);
    p.endRemark();
}

void ParseBirthLineV50(const QString& line, ImportLine& out, const QDateTime& now)
{
    reset(out);
    Fields f{QStringView(line)};
    f.stopWhen(out.tooLarge);
    Parse p{f, out, now};
    const int year = now.date().year();
    if (!readName(p))
        return;
    BirthRec& r = out.rec;
    readWord(p, r.Nichen, kBlankComma, kColNichen);
    readType(p);
    readPhones5(p);
    readDate(p, r.strSr, year, kColBirth);
    readDate(p, r.strHr, year, kColWedding);
    readNums(p);
    readDuanxin(p);
    readSex(p);
    readWord(p, r.Chenhu, kBlankComma, kColChenhu);
    readWord(p, r.Class, u" ", kColClass);
    readKey(p, r.QQ_MSN, kColQQ);
    readPlain(p, r.Company, kColCompany);
    readPlain(p, r.Address, kColAddress);
    readCard50(p, now);
    readRemark(p);
    readExtraDates(p, year);
    p.endRemark();
}

// Versions 4.x and 3.1 read their birthday without a year-less form.
void ParseBirthLineV31(const QString& line, ImportLine& out, const QDateTime& now)
{
    reset(out);
    Fields f{QStringView(line)};
    f.stopWhen(out.tooLarge);
    Parse p{f, out, now};
    if (!readHead31(p))
        return;
    const QStringView date = f.next(), mode = f.next();
    out.rec.strSr.assign(p.dated(date, mode, 0, kColBirth));
    readTail31(p);
    readCard31(p);
    p.endRemark();
}

// Versions 3.0 and 2.0 write the birthday as a solar date in both modes, and
// take it only with its mode. A date a person wrote as lunar (农历1980-8-15)
// is taken as it is under the lunar mode or none.
void ParseBirthLineV20(const QString& line, ImportLine& out, const QDateTime& now)
{
    reset(out);
    Fields f{QStringView(line)};
    f.stopWhen(out.tooLarge);
    Parse p{f, out, now};
    if (!readHead31(p))
        return;
    BirthRec& r = out.rec;
    const QStringView date = f.next();
    QStringView mode;
    if (!f.next(mode)) {
        if (writtenDate(date, Calendar::Solar).kind != WrittenDate::None)
            p.keepDate(kColBirth, date, {});
        p.endRemark();
        return;
    }
    const Mode m = readMode(mode);
    QString dated;
    if (m != Mode::Other)
        dated = p.date(date, m == Mode::Solar ? Calendar::Solar : Calendar::Unsaid, mode, 0, kColBirth).toString();
    else if (writtenDate(date, Calendar::Solar).kind != WrittenDate::None)
        p.keepDate(kColBirth, date, mode);
    else
        p.keep(kColBirth + 1, mode);
    NlDate nl;
    if (dated.isEmpty()) {
        // no birthday
    } else if (m == Mode::Lunar && dated.startsWith(u"公历")) {
        if (GlToNlDate(ReadFileSolarDate(QStringView(dated).sliced(2)), nl))
            r.strSr = NlDateMidText(nl, u"农历");
    } else {
        r.strSr = dated;
    }
    readTail31(p);
    p.endRemark();
}
