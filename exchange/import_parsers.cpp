#include "import_record.h"

#include "core/date_text.h"
#include "core/helpers.h"
#include "core/lunar.h"

#include <QRegularExpression>

namespace {

const QString kSolarMode = QStringLiteral("按公历提醒");
const QString kLunarMode = QStringLiteral("按农历提醒");

// The fields of a line, left to right. A field not reached reads as empty.
class Fields {
public:
    explicit Fields(const QString& line) : s_(line + QLatin1Char('\t')) {}
    // Trimmed of blanks at both ends, or at the end only.
    bool next(QString& field, bool endOnly = false)
    {
        field.clear();
        if (s_.size() - p_ < 2) {
            p_ = s_.size();
            return false;
        }
        const qsizetype tab = s_.indexOf(QLatin1Char('\t'), p_);
        QStringView v = QStringView(s_).mid(p_, tab - p_);
        p_ = tab + 1;
        qsizetype a = 0, b = v.size();
        if (!endOnly)
            while (a < b && v[a] == u' ')
                ++a;
        while (b > a && v[b - 1] == u' ')
            --b;
        field = v.mid(a, b - a).toString();
        return true;
    }
    QString next()
    {
        QString f;
        next(f);
        return f;
    }

private:
    QString s_;
    qsizetype p_ = 0;
};

QString removed(QString s, const QString& chars)
{
    for (const QChar c : chars)
        s.remove(c);
    return s;
}

const QString kCrLfBlank = QStringLiteral("\r\n ");
const QString kCrLfBlankComma = QStringLiteral("\r\n ,");

bool inRange(const QDate& d) { return d.isValid() && d >= QDate(1901, 3, 1) && d <= QDate(2100, 12, 31); }

QString cleanDate(QString t)
{
    t.replace(QLatin1Char('/'), QLatin1Char('-'));
    t.replace(QLatin1Char('.'), QLatin1Char('-'));
    return t;
}

// The solar rule: "公历" + the text, trying the four years before last for a
// text without a year.
QString solarDate(const QString& t, int year)
{
    if (t.isEmpty())
        return {};
    if (t.size() <= 5) {
        // A month and day without a year, "M-d"; a number alone is none.
        if (!t.contains(QLatin1Char('-')))
            return {};
        for (int y = year - 2; y >= year - 5; --y) {
            const QString full = QString::number(y) + QLatin1Char('-') + t;
            if (inRange(ReadFileSolarDate(full)))
                return QStringLiteral("公历") + full;
        }
        return {};
    }
    return inRange(ReadFileSolarDate(t)) ? QStringLiteral("公历") + t : QString();
}

// The month (a leap one or not) and the day of a lunar date without a year,
// read as ChkNlDateStr reads them after a year: false when no year makes
// them a date. A file may hold such texts in every date column of every row,
// and each would otherwise be tried against 80 years.
bool lunarMonthDay(const QString& t, bool& leap, int& month)
{
    QString rest = QString(QStringLiteral("0000-") + t).trimmed();
    rest.remove(QLatin1Char(' '));
    rest = rest.mid(5);
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return false;
    leap = rest.startsWith(QChar(u'闰'));
    const QString m = rest.mid(leap ? 1 : 0, dash - (leap ? 1 : 0)), d = rest.mid(dash + 1);
    static const QRegularExpression oneOrTwo(QStringLiteral("^[0-9]{1,2}$"));
    if (!oneOrTwo.match(m).hasMatch() || !oneOrTwo.match(d).hasMatch())
        return false;
    month = m.toInt();
    const int day = d.toInt();
    // No lunar month has more than 30 days.
    return month >= 1 && month <= 12 && day >= 1 && day <= 30;
}

QString lunarDate(const QString& t, int year)
{
    if (t.isEmpty())
        return {};
    QString norm;
    if (t.size() <= 6) {
        bool leap = false;
        int month = 0;
        if (!lunarMonthDay(t, leap, month))
            return {};
        for (int y = year - 2; y >= year - 81; --y)
            if ((!leap || GetNlLeapMonth(y) == month) && ChkNlDateStr(QString::number(y) + QLatin1Char('-') + t, norm))
                return QStringLiteral("农历") + norm;
        return {};
    }
    return ChkNlDateStr(t, norm) ? QStringLiteral("农历") + norm : QString();
}

QString dateByMode(const QString& t, const QString& mode, int year)
{
    return mode == kLunarMode ? lunarDate(t, year) : solarDate(t, year);
}

bool isMobile(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^1[0-9]{10}$"));
    return re.match(s).hasMatch();
}

bool isBalance(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^(0|[1-9][0-9]{0,7})$"));
    return re.match(s).hasMatch();
}

QString withoutT(const QString& s)
{
    if (s.size() >= 2 && (s[0] == u'T' || s[0] == u't') && s[1] == u':')
        return s.mid(2);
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

// Rule of the name column; false when the line holds no contact.
bool readName(Fields& f, ImportLine& out)
{
    QString name = f.next();
    name.remove(QLatin1Char(' '));
    name = removed(CutToWidth(name, 16), QStringLiteral("\r\n,"));
    if (name.isEmpty())
        return false;
    BirthRec& r = out.rec;
    r.About = name;
    r.Type = QStringLiteral("其他");
    r.intNums = 7;
    r.Sex.clear();
    r.Duanxin = QStringLiteral("否");
    return true;
}

// Removal after the cut (the record's own width cuts on assignment otherwise).
QString cutThenRemove(const QString& v, int width, const QString& chars) { return removed(CutToWidth(v, width), chars); }

void readType(Fields& f, BirthRec& r)
{
    const QString t = removed(f.next(), kCrLfBlankComma);
    if (!t.isEmpty())
        r.Type = t;
}
void readClass(Fields& f, BirthRec& r) { r.Class = removed(f.next(), kCrLfBlank); }
void readNichen(Fields& f, BirthRec& r) { r.Nichen = cutThenRemove(f.next(), 16, kCrLfBlankComma); }
void readChenhu(Fields& f, BirthRec& r) { r.Chenhu = cutThenRemove(f.next(), 6, kCrLfBlankComma); }
template <int W>
void readPlain(Fields& f, FixedText<W>& into)
{
    into = cutThenRemove(f.next(), W, kCrLf);
}
void readRemark(Fields& f, ImportLine& out)
{
    QString v;
    f.next(v, true);
    out.beizhu = removed(v, kCrLf);
}

void readNums(Fields& f, BirthRec& r)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString v = f.next();
    if (!re.match(v).hasMatch())
        return;
    const double d = v.toDouble();
    if (d >= 0 && d <= 14)
        r.intNums = static_cast<int16_t>(d);
}
void readDuanxin(Fields& f, BirthRec& r)
{
    if (f.next() == QStringLiteral("是"))
        r.Duanxin = QStringLiteral("是");
}
void readSex(Fields& f, BirthRec& r)
{
    const QString v = f.next();
    if (v == QStringLiteral("男") || v == QStringLiteral("女"))
        r.Sex = v;
}

void readPhones5(Fields& f, BirthRec& r)
{
    const QString mobile = withoutT(f.next());
    if (isMobile(mobile))
        r.Tel = mobile;
    else
        r.gdTel = mobile;
    r.gdTel = withoutT(f.next());
}
void readPhone1(Fields& f, BirthRec& r)
{
    const QString v = f.next();
    if (isMobile(v))
        r.Tel = v;
    else
        r.gdTel = v;
}

template <int W>
void readDate(Fields& f, FixedText<W>& into, int year)
{
    const QString t = cleanDate(f.next());
    const QString mode = f.next();
    into = dateByMode(t, mode, year);
}

void dropCard(ImportLine& out)
{
    out.rec.No.clear();
    out.rec.NoType.clear();
    out.rec.Jifen = 0;
    out.rec.jsNo.clear();
    out.jifenProc.clear();
}

void readCard5(Fields& f, ImportLine& out)
{
    BirthRec& r = out.rec;
    QString v;
    readPlain(f, r.No);
    if (!f.next(v)) {
        r.No.clear();
        return;
    }
    r.NoType = cutThenRemove(v, 3, kCrLf);
    if (r.No.isEmpty())
        r.NoType.clear();
    else if (r.NoType != QStringLiteral("积分卡") && r.NoType != QStringLiteral("储值卡"))
        dropCard(out);
    if (!f.next(v)) {
        dropCard(out);
        return;
    }
    if (isBalance(v)) {
        r.Jifen = r.No.isEmpty() ? 0 : v.toInt();
    } else {
        dropCard(out);
    }
    if (!f.next(v)) {
        if (r.Jifen >= 1)
            dropCard(out);
        return;
    }
    out.jifenProc = removed(v, kCrLf);
    if (!out.jifenProc.isEmpty()) {
        if (r.No.isEmpty())
            out.jifenProc.clear();
        else if (!ChkJifenProc(out.jifenProc, r.Jifen))
            dropCard(out);
    } else if (r.Jifen > 0) {
        dropCard(out);
    }
    readPlain(f, r.jsNo);
    if (r.No.isEmpty() || r.NoType != QStringLiteral("积分卡"))
        r.jsNo.clear();
}

void readCard50(Fields& f, ImportLine& out, const QDateTime& now)
{
    BirthRec& r = out.rec;
    QString v;
    readPlain(f, r.No);
    if (!f.next(v)) {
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

void readCard31(Fields& f, BirthRec& r)
{
    readPlain(f, r.No);
    if (!r.No.isEmpty())
        r.NoType = QStringLiteral("积分卡");
}

void readExtraDates(Fields& f, BirthRec& r, int year)
{
    for (int k = 0; k < 8; ++k) {
        QString name, t, mode;
        if (!f.next(name))
            return;
        name = cutThenRemove(name, 16, kCrLfBlank);
        if (!f.next(t))
            return;
        t = cleanDate(t);
        if (!f.next(mode)) {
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

void readReturnVisit(Fields& f, BirthRec& r)
{
    const QString t = cleanDate(f.next());
    if (inRange(ReadFileSolarDate(t)))
        r.strHfr = QStringLiteral("公历") + t;
}

// Columns 1 to 9 of versions 5.2 and 5.1.
bool readHead51(Fields& f, ImportLine& out, int year)
{
    if (!readName(f, out))
        return false;
    BirthRec& r = out.rec;
    readType(f, r);
    readClass(f, r);
    readPhones5(f, r);
    readDate(f, r.strSr, year);
    readDate(f, r.strHr, year);
    readCard5(f, out);
    readNums(f, r);
    readDuanxin(f, r);
    readSex(f, r);
    readNichen(f, r);
    readChenhu(f, r);
    readPlain(f, r.QQ_MSN);
    readPlain(f, r.Company);
    readPlain(f, r.Address);
    readPlain(f, r.SfzNo);
    return true;
}

// Columns 1 to 4 of versions 4.x to 2.0.
bool readHead31(Fields& f, ImportLine& out)
{
    if (!readName(f, out))
        return false;
    readType(f, out.rec);
    readPhone1(f, out.rec);
    readRemark(f, out);
    return true;
}

void readTail31(Fields& f, BirthRec& r)
{
    readNums(f, r);
    readDuanxin(f, r);
    readSex(f, r);
    readClass(f, r);
    readPlain(f, r.QQ_MSN);
    readPlain(f, r.Company);
    readPlain(f, r.Address);
}

}  // namespace

// Reads "yyyy-M-d", then at will blanks and "H:mm" or "H:mm:ss". Read by
// hand: a workbook may hold a number in every date column of 65,535 rows.
QDate ReadFileSolarDate(const QString& text)
{
    qsizetype at = 0;
    const qsizetype n = text.size();
    // The value of `min` to `max` ASCII digits at `at`, or -1.
    const auto number = [&](int min, int max) {
        int value = 0, count = 0;
        while (at < n && count < max && text[at] >= u'0' && text[at] <= u'9') {
            value = value * 10 + (text[at].unicode() - u'0');
            ++at;
            ++count;
        }
        return count >= min ? value : -1;
    };
    const auto take = [&](char16_t c) {
        if (at < n && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    };
    const int y = number(4, 4);
    if (y < 0 || !take(u'-'))
        return {};
    const int m = number(1, 2);
    if (m < 0 || !take(u'-'))
        return {};
    const int d = number(1, 2);
    if (d < 0)
        return {};
    if (at < n) {
        if (text[at] != u' ')
            return {};
        while (take(u' ')) {
        }
        const int h = number(1, 2);
        if (h < 0 || !take(u':'))
            return {};
        const int mi = number(2, 2);
        int sec = 0;
        if (mi < 0 || (take(u':') && (sec = number(2, 2)) < 0) || at != n || !QTime::isValid(h, mi, sec))
            return {};
    }
    return QDate(y, m, d);
}

bool ChkJifenProc(const QString& history, int32_t balance)
{
    static const QRegularExpression amount(QStringLiteral("^[+-][1-9][0-9]{0,7}$"));
    QStringList items;
    SplitComma(history, items);
    if (items.size() % 4 != 0)
        return false;
    qint64 sum = 0;
    for (qsizetype i = 0; i < items.size(); i += 4) {
        if (!ReadFileSolarDate(items[i]).isValid())
            return false;
        const QString& a = items[i + 3];
        if (!amount.match(a).hasMatch() || (i == 0 && a[0] != u'+'))
            return false;
        sum += a.toLongLong();
        // A sum outside the balance's range fails the test.
        if (sum > INT32_MAX || sum < INT32_MIN)
            return false;
    }
    return sum == balance;
}

void ParseBirthLineV52(const QString& line, ImportLine& out, const QDateTime& now)
{
    reset(out);
    Fields f(line);
    const int year = now.date().year();
    if (!readHead51(f, out, year))
        return;
    readPlain(f, out.rec.strPic);
    readRemark(f, out);
    readExtraDates(f, out.rec, year);
    readReturnVisit(f, out.rec);
}

void ParseBirthLineV51(const QString& line, ImportLine& out, const QDateTime& now)
{
    reset(out);
    Fields f(line);
    const int year = now.date().year();
    if (!readHead51(f, out, year))
        return;
    readRemark(f, out);
    readExtraDates(f, out.rec, year);
}

void ParseBirthLineV50(const QString& line, ImportLine& out, const QDateTime& now)
{
    reset(out);
    Fields f(line);
    const int year = now.date().year();
    if (!readName(f, out))
        return;
    BirthRec& r = out.rec;
    readNichen(f, r);
    readType(f, r);
    readPhones5(f, r);
    readDate(f, r.strSr, year);
    readDate(f, r.strHr, year);
    readNums(f, r);
    readDuanxin(f, r);
    readSex(f, r);
    readChenhu(f, r);
    readClass(f, r);
    readPlain(f, r.QQ_MSN);
    readPlain(f, r.Company);
    readPlain(f, r.Address);
    readCard50(f, out, now);
    readRemark(f, out);
    readExtraDates(f, r, year);
}

void ParseBirthLineV31(const QString& line, ImportLine& out, const QDateTime& now)
{
    Q_UNUSED(now);
    reset(out);
    Fields f(line);
    if (!readHead31(f, out))
        return;
    BirthRec& r = out.rec;
    const QString t = cleanDate(f.next());
    const QString mode = f.next();
    QString norm;
    if (mode == kLunarMode) {
        if (ChkNlDateStr(t, norm))
            r.strSr = QStringLiteral("农历") + norm;
    } else if (inRange(ReadFileSolarDate(t))) {
        r.strSr = QStringLiteral("公历") + t;
    }
    readTail31(f, r);
    readCard31(f, r);
}

void ParseBirthLineV20(const QString& line, ImportLine& out, const QDateTime& now)
{
    Q_UNUSED(now);
    reset(out);
    Fields f(line);
    if (!readHead31(f, out))
        return;
    BirthRec& r = out.rec;
    const QString t = cleanDate(f.next());
    QString mode;
    if (!f.next(mode))
        return;
    const QDate d = ReadFileSolarDate(t);
    NlDate nl;
    if (!inRange(d)) {
        // no birthday
    } else if (mode == kLunarMode) {
        if (GlToNlDate(d, nl))
            r.strSr = QStringLiteral("农历%1-%2%3-%4")
                          .arg(nl.year, 4, 10, QLatin1Char('0'))
                          .arg(nl.leap ? QStringLiteral("闰") : QString())
                          .arg(nl.month, 2, 10, QLatin1Char('0'))
                          .arg(nl.day, 2, 10, QLatin1Char('0'));
    } else {
        r.strSr = QStringLiteral("公历") + t;
    }
    readTail31(f, r);
}
