#include "import_record.h"

#include "core/contact_cache.h"
#include "core/date_text.h"
#include "core/helpers.h"
#include "core/lunar.h"

#include <QVarLengthArray>

#include <cstring>

namespace {

const QString kSolarMode = QStringLiteral("按公历提醒");
const QString kLunarMode = QStringLiteral("按农历提醒");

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
    explicit Fields(std::span<const QStringView> cells) : cells_(cells), row_(true)
    {
        // A row's cells lie wherever the reader keeps its texts: asked for
        // all at once, the memory brings them side by side rather than one
        // after another as the fields are read.
        for (const QStringView c : cells)
            __builtin_prefetch(c.utf16());
    }

    // Trimmed of blanks at both ends, or at the end only.
    bool next(QStringView& field, bool endOnly = false)
    {
        field = {};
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

// A field as a one-line value: its lines joined by a blank, no blank at its ends.
QString plainText(QStringView v)
{
    v = trimmedBlanks(v);
    if (firstChanged(v) == v.size())
        return v.toString();
    return TrimBlanks(valueText(v, u" "));
}

QString removed(QString s, QStringView chars)
{
    for (const QChar c : chars)
        s.remove(c);
    return s;
}

// The first `width` characters of a field, and no more for all that it holds.
QStringView cut(QStringView v, int width)
{
    if (v.size() <= width)
        return v;
    qsizetype n = width;
    if (n > 0 && v[n - 1].isHighSurrogate())
        --n;  // never split a character in two
    return v.first(n);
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

// A date field cleaned: its value as plainText gives it, every "/" and "."
// turned into "-". Kept beside the parse: a row has eleven dates.
class CleanDate {
public:
    explicit CleanDate(QStringView v)
    {
        v = trimmedBlanks(v);
        QString joined;
        if (firstChanged(v) < v.size())
            v = joined = plainText(v);
        t_.reserve(v.size());
        for (const QChar c : v)
            t_.append(c == u'/' || c == u'.' ? u'-' : c.unicode());
    }
    QStringView text() const { return QStringView(t_.data(), t_.size()); }

private:
    QVarLengthArray<char16_t, 32> t_;
};

// The solar rule: "公历" + the text, trying the four years before last for a
// text without a year.
QString solarDate(QStringView t, int year)
{
    if (t.isEmpty())
        return {};
    if (t.size() <= 5) {
        // A month and day without a year, "M-d"; a number alone is none.
        if (!t.contains(QLatin1Char('-')))
            return {};
        for (int y = year - 2; y >= year - 5; --y) {
            const QString full = QString::number(y) + QLatin1Char('-') + t;
            if (solarInRange(full))
                return QStringLiteral("公历") + full;
        }
        return {};
    }
    return solarInRange(t) ? QStringLiteral("公历") + t : QString();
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

QString lunarDate(QStringView t, int year)
{
    if (t.isEmpty())
        return {};
    NlDate date;
    if (t.size() <= 6) {
        bool leap = false;
        int month = 0;
        if (!lunarMonthDay(t, leap, month))
            return {};
        for (int y = year - 2; y >= year - 81; --y)
            if ((!leap || GetNlLeapMonth(y) == month) && ReadNlDateStr(QString(QString::number(y) + QLatin1Char('-') + t), date))
                return NlDateMidText(date, u"农历");
        return {};
    }
    return ReadNlDateStr(t, date) ? NlDateMidText(date, u"农历") : QString();
}

QString dateByMode(QStringView t, QStringView mode, int year)
{
    return mode == kLunarMode ? lunarDate(t, year) : solarDate(t, year);
}

bool isMobile(QStringView s) { return s.size() == 11 && s[0] == u'1' && digitsOnly(s, 11); }

// A whole number of one to eight digits without a leading zero, or "0".
bool isBalance(QStringView s) { return s == u"0" || (digitsOnly(s, 8) && s[0] != u'0'); }

QStringView withoutT(QStringView s)
{
    if (s.size() >= 2 && (s[0] == u'T' || s[0] == u't') && s[1] == u':')
        return s.sliced(2);
    return s;
}

void reset(ImportLine& out)
{
    BirthRec& r = out.rec;
    r.About.clear();
    r.Nichen.clear();
    r.Type.clear();
    r.Tel.clear();
    r.gdTel.clear();
    r.Beizhu.clear();
    r.strSr.clear();
    r.strHr.clear();
    r.intNums = 0;
    r.Duanxin.clear();
    r.Sex.clear();
    r.Chenhu.clear();
    r.Class.clear();
    r.QQ_MSN.clear();
    r.Company.clear();
    r.Address.clear();
    r.SfzNo.clear();
    r.strPic.clear();
    r.No.clear();
    r.NoType.clear();
    r.Jifen = 0;
    r.jsNo.clear();
    for (int k = 0; k < 8; ++k) {
        r.AboutFj[k].clear();
        r.strSrFj[k].clear();
    }
    r.strHfr.clear();
    out.beizhu.clear();
    out.jifenProc.clear();
}

// What a parse keeps beside the record: the phone numbers that fit no field
// of it, which go into the remark once it is read.
struct Parse {
    Fields& f;
    ImportLine& out;
    QStringList kept;  // "移动电话:..." and the like

    BirthRec& r() { return out.rec; }
    // A value that no field can hold whole, kept in the remark under its title.
    void keep(const QString& title, const QString& value) { kept << title + QLatin1Char(':') + value; }
    void endRemark()
    {
        for (const QString& k : std::as_const(kept))
            out.beizhu += (out.beizhu.isEmpty() ? QString() : QStringLiteral(">>")) + k;
    }
};

const QStringView kBlankComma = u" ,";

// Rule of the name column; false when the line holds no contact.
bool readName(Parse& p)
{
    QString name = plainText(p.f.next());
    name.remove(QLatin1Char(' '));
    name = removed(CutToWidth(name, 16), u",");
    if (name.isEmpty())
        return false;
    BirthRec& r = p.r();
    r.About = name;
    r.Type = QStringLiteral("其他");
    r.intNums = 7;
    r.Sex.clear();
    r.Duanxin = QStringLiteral("否");
    return true;
}

void readType(Parse& p)
{
    const QString t = removed(plainText(p.f.next()), kBlankComma);
    if (!t.isEmpty())
        p.r().Type = t;
}
void readClass(Parse& p) { p.r().Class = removed(plainText(p.f.next()), u" "); }
// Cut to the width before what the rule removes.
template <int W>
void readCutThenRemoved(Parse& p, FixedText<W>& into, QStringView chars)
{
    into = removed(plainText(cut(p.f.next(), W)), chars);
}
template <int W>
void readPlain(Parse& p, FixedText<W>& into)
{
    into = plainText(cut(p.f.next(), W));
}
void readRemark(Parse& p)
{
    QStringView v;
    p.f.next(v, true);
    // The program's own line break in a remark.
    p.out.beizhu = RTrimBlanks(valueText(v, u">>"));
}

void readNums(Parse& p)
{
    // A decimal number with a sign and a point at will.
    const QStringView v = p.f.next();
    qsizetype i = v.startsWith(u'+') || v.startsWith(u'-') ? 1 : 0;
    int digits = 0, points = 0;
    for (qsizetype k = i; k < v.size(); ++k) {
        if (v[k] == u'.')
            ++points;
        else if (v[k] >= u'0' && v[k] <= u'9')
            ++digits;
        else
            return;
    }
    if (digits == 0 || points > 1)
        return;
    // One or two digits alone, as the program writes the days, need no
    // number reader.
    double d = 0;
    if (i == 0 && points == 0 && digits <= 2)
        for (const QChar c : v)
            d = d * 10 + (c.unicode() - u'0');
    else
        d = v.toDouble();
    if (d >= 0 && d <= 14)
        p.r().intNums = static_cast<int16_t>(d);
}
void readDuanxin(Parse& p)
{
    if (p.f.next() == u"是")
        p.r().Duanxin = QStringLiteral("是");
}
void readSex(Parse& p)
{
    const QStringView v = p.f.next();
    if (v == u"男" || v == u"女")
        p.r().Sex = v.toString();
}

// A mobile number as people write it: blanks or dashes between its digits,
// "+86" or "0086" before them. Empty when the text is none.
QString mobileOf(QStringView v)
{
    QString d;
    d.reserve(v.size());
    for (const QChar c : v)
        if (c != u' ' && c != u'-')
            d += c;
    QStringView n = d;
    if (n.startsWith(u"+86"))
        n = n.sliced(3);
    else if (n.startsWith(u"0086"))
        n = n.sliced(4);
    return isMobile(n) ? n.toString() : QString();
}

// A number of the mobile column that is no mobile: digits after a "1", as
// many as a mobile's or fewer, are one written short (the program's own
// contacts may hold such), so it stays the mobile; any other goes to the
// other phone when that is free, else into the remark.
void placePhones(Parse& p, QStringView mobileField, QStringView otherField, const QString& title)
{
    BirthRec& r = p.r();
    const QString mobile = plainText(mobileField), other = plainText(otherField);
    if (!other.isEmpty()) {
        if (other.size() <= FixedText<20>::width)
            r.gdTel = other;
        else
            p.keep(QStringLiteral("其他电话"), other);
    }
    if (mobile.isEmpty())
        return;
    if (const QString m = mobileOf(mobile); !m.isEmpty())
        r.Tel = m;
    else if (mobile[0] == u'1' && digitsOnly(mobile, FixedText<11>::width))
        r.Tel = mobile;
    else if (r.gdTel.isEmpty() && mobile.size() <= FixedText<20>::width)
        r.gdTel = mobile;
    else
        p.keep(title, mobile);
}

void readPhones5(Parse& p)
{
    const QStringView mobile = withoutT(p.f.next());
    placePhones(p, mobile, withoutT(p.f.next()), QStringLiteral("移动电话"));
}
void readPhone1(Parse& p) { placePhones(p, p.f.next(), {}, QStringLiteral("电话")); }

template <int W>
void readDate(Parse& p, FixedText<W>& into, int year)
{
    const CleanDate t(p.f.next());
    into = dateByMode(t.text(), p.f.next(), year);
}

void dropCard(ImportLine& out)
{
    out.rec.No.clear();
    out.rec.NoType.clear();
    out.rec.Jifen = 0;
    out.rec.jsNo.clear();
    out.jifenProc.clear();
}

void readCard5(Parse& p)
{
    ImportLine& out = p.out;
    BirthRec& r = out.rec;
    QStringView v;
    readPlain(p, r.No);
    if (!p.f.next(v)) {
        r.No.clear();
        return;
    }
    r.NoType = plainText(cut(v, 3));
    if (r.No.isEmpty())
        r.NoType.clear();
    else if (r.NoType != QStringLiteral("积分卡") && r.NoType != QStringLiteral("储值卡"))
        dropCard(out);
    if (!p.f.next(v)) {
        dropCard(out);
        return;
    }
    if (isBalance(v)) {
        r.Jifen = r.No.isEmpty() ? 0 : v.toInt();
    } else {
        dropCard(out);
    }
    if (!p.f.next(v)) {
        if (r.Jifen >= 1)
            dropCard(out);
        return;
    }
    // A history has no line breaks: what a writer wrapped it at is no part of it.
    out.jifenProc = valueText(v, {});
    if (!out.jifenProc.isEmpty()) {
        if (r.No.isEmpty())
            out.jifenProc.clear();
        else if (!ChkJifenProc(out.jifenProc, r.Jifen))
            dropCard(out);
    } else if (r.Jifen > 0) {
        dropCard(out);
    }
    readPlain(p, r.jsNo);
    if (r.No.isEmpty() || r.NoType != QStringLiteral("积分卡"))
        r.jsNo.clear();
}

void readCard50(Parse& p, const QDateTime& now)
{
    ImportLine& out = p.out;
    BirthRec& r = out.rec;
    QStringView v;
    readPlain(p, r.No);
    if (!p.f.next(v)) {
        r.No.clear();
        return;
    }
    if (!isBalance(v)) {
        r.No.clear();
        return;
    }
    if (r.No.isEmpty())
        return;
    r.Jifen = v.toInt();
    r.NoType = QStringLiteral("积分卡");
    if (r.Jifen > 0)
        out.jifenProc = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(",,,+") +
                        QString::number(r.Jifen);
}

void readCard31(Parse& p)
{
    BirthRec& r = p.r();
    readPlain(p, r.No);
    if (!r.No.isEmpty())
        r.NoType = QStringLiteral("积分卡");
}

void readExtraDates(Parse& p, int year)
{
    BirthRec& r = p.r();
    for (int k = 0; k < 8; ++k) {
        QStringView nameField, dateField, mode;
        if (!p.f.next(nameField))
            return;
        const QString name = removed(plainText(cut(nameField, 16)), u" ");
        if (!p.f.next(dateField))
            return;
        const CleanDate date(dateField);
        const QStringView t = date.text();
        if (!p.f.next(mode)) {
            const QString d = name.isEmpty() ? QString() : solarDate(t, year);
            if (!d.isEmpty()) {
                r.AboutFj[k] = name;
                r.strSrFj[k] = d;
            }
            return;
        }
        if (name.isEmpty() || t.isEmpty())
            continue;
        const QString d = dateByMode(t, mode, year);
        if (d.isEmpty())
            continue;
        r.AboutFj[k] = name;
        r.strSrFj[k] = d;
    }
}

void readReturnVisit(Parse& p)
{
    const CleanDate t(p.f.next());
    if (solarInRange(t.text()))
        p.r().strHfr = QStringLiteral("公历") + t.text();
}

// Columns 1 to 23 of versions 5.2 and 5.1.
bool readHead51(Parse& p, int year)
{
    if (!readName(p))
        return false;
    BirthRec& r = p.r();
    readType(p);
    readClass(p);
    readPhones5(p);
    readDate(p, r.strSr, year);
    readDate(p, r.strHr, year);
    readCard5(p);
    readNums(p);
    readDuanxin(p);
    readSex(p);
    readCutThenRemoved(p, r.Nichen, kBlankComma);
    readCutThenRemoved(p, r.Chenhu, kBlankComma);
    readPlain(p, r.QQ_MSN);
    readPlain(p, r.Company);
    readPlain(p, r.Address);
    readPlain(p, r.SfzNo);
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
    readClass(p);
    readPlain(p, r.QQ_MSN);
    readPlain(p, r.Company);
    readPlain(p, r.Address);
}

void parseV52(Fields& f, ImportLine& out, const QDateTime& now)
{
    reset(out);
    Parse p{f, out, {}};
    const int year = now.date().year();
    if (!readHead51(p, year))
        return;
    readPlain(p, out.rec.strPic);
    readRemark(p);
    readExtraDates(p, year);
    readReturnVisit(p);
    p.endRemark();
}

}  // namespace

namespace {

// Reads "yyyy-M-d", then at will blanks and "H:mm" or "H:mm:ss", whether or
// not the year, month and day make a date. Read by hand: a workbook may hold
// a date in every date column of 65,535 rows and twenty in each card history.
bool fileSolarParts(QStringView text, int& y, int& m, int& d)
{
    // The text read from its start, unit by unit.
    struct Cursor {
        const char16_t* p;
        const char16_t* const end;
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
    } at{text.utf16(), text.utf16() + text.size()};
    if ((y = at.number(4, 4)) < 0 || !at.take(u'-') || (m = at.number(1, 2)) < 0 || !at.take(u'-') ||
        (d = at.number(1, 2)) < 0)
        return false;
    if (at.p == at.end)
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
    return mi >= 0 && (!at.take(u':') || (sec = at.number(2, 2)) >= 0) && at.p == at.end && QTime::isValid(h, mi, sec);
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
    // of four.
    const qsizetype n = history.size();
    qsizetype at = 0;
    qint64 sum = 0;
    for (bool first = true; at <= n; first = false) {
        QStringView item[4];
        for (QStringView& v : item) {
            if (at > n)
                return false;
            qsizetype comma = at;
            while (comma < n && history[comma] != u',')
                ++comma;
            v = history.sliced(at, comma - at);
            at = comma + 1;
        }
        int y = 0, m = 0, d = 0;
        if (!fileSolarParts(item[0], y, m, d) || !QDate::isValid(y, m, d))
            return false;
        // A sign, then one to eight digits without a leading zero; the first adds.
        const QStringView amount = item[3];
        if (amount.size() < 2 || (amount[0] != u'+' && amount[0] != u'-') || (first && amount[0] != u'+') ||
            amount[1] == u'0' || !digitsOnly(amount.sliced(1), 8))
            return false;
        qint64 value = 0;
        for (const QChar c : amount.sliced(1))
            value = value * 10 + (c.unicode() - u'0');
        sum += amount[0] == u'-' ? -value : value;
        // A sum outside the balance's range fails the test.
        if (sum > INT32_MAX || sum < INT32_MIN)
            return false;
    }
    return sum == balance;
}

void ParseBirthLineV52(const QString& line, ImportLine& out, const QDateTime& now)
{
    Fields f{QStringView(line)};
    parseV52(f, out, now);
}

void ParseBirthRowV52(std::span<const QStringView> cells, ImportLine& out, const QDateTime& now)
{
    Fields f(cells);
    parseV52(f, out, now);
}

void ParseBirthLineV51(const QString& line, ImportLine& out, const QDateTime& now)
{
    reset(out);
    Fields f{QStringView(line)};
    Parse p{f, out, {}};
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
    Parse p{f, out, {}};
    const int year = now.date().year();
    if (!readName(p))
        return;
    BirthRec& r = out.rec;
    readCutThenRemoved(p, r.Nichen, kBlankComma);
    readType(p);
    readPhones5(p);
    readDate(p, r.strSr, year);
    readDate(p, r.strHr, year);
    readNums(p);
    readDuanxin(p);
    readSex(p);
    readCutThenRemoved(p, r.Chenhu, kBlankComma);
    readClass(p);
    readPlain(p, r.QQ_MSN);
    readPlain(p, r.Company);
    readPlain(p, r.Address);
    readCard50(p, now);
    readRemark(p);
    readExtraDates(p, year);
    p.endRemark();
}

void ParseBirthLineV31(const QString& line, ImportLine& out, const QDateTime& now)
{
    Q_UNUSED(now);
    reset(out);
    Fields f{QStringView(line)};
    Parse p{f, out, {}};
    if (!readHead31(p))
        return;
    BirthRec& r = out.rec;
    const CleanDate date(f.next());
    const QStringView t = date.text(), mode = f.next();
    NlDate nl;
    if (mode == kLunarMode) {
        if (ReadNlDateStr(t, nl))
            r.strSr = NlDateMidText(nl, u"农历");
    } else if (solarInRange(t)) {
        r.strSr = QStringLiteral("公历") + t;
    }
    readTail31(p);
    readCard31(p);
    p.endRemark();
}

void ParseBirthLineV20(const QString& line, ImportLine& out, const QDateTime& now)
{
    Q_UNUSED(now);
    reset(out);
    Fields f{QStringView(line)};
    Parse p{f, out, {}};
    if (!readHead31(p))
        return;
    BirthRec& r = out.rec;
    const CleanDate date(f.next());
    const QStringView t = date.text();
    QStringView mode;
    if (!f.next(mode)) {
        p.endRemark();
        return;
    }
    const QDate d = ReadFileSolarDate(t);
    NlDate nl;
    if (!solarInRange(t)) {
        // no birthday
    } else if (mode == kLunarMode) {
        if (GlToNlDate(d, nl))
            r.strSr = NlDateMidText(nl, u"农历");
    } else {
        r.strSr = QStringLiteral("公历") + t;
    }
    readTail31(p);
    p.endRemark();
}
