#include "sheet_cells.h"

#include <QDate>
#include <QLocale>
#include <QVarLengthArray>

#include <charconv>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// The significant digits of a number's text, its exponent aside.
int significantDigits(const QString& text)
{
    int digits = 0;
    bool leading = true;
    for (const QChar c : text) {
        if (c == u'e')
            break;
        if (!c.isDigit() || (leading && c == u'0'))
            continue;
        leading = false;
        ++digits;
    }
    return digits;
}

}  // namespace

bool NotFiniteNumber(QByteArrayView text)
{
    const QByteArrayView t = text.trimmed();
    if (t.isEmpty())
        return false;
    // from_chars takes no '+'; a sign is no part of the question.
    const qsizetype at = t.front() == '+' || t.front() == '-' ? 1 : 0;
    double value = 0;
    const auto [end, error] = std::from_chars(t.data() + at, t.data() + t.size(), value);
    return end == t.data() + t.size() && (error == std::errc::result_out_of_range || (error == std::errc() && !std::isfinite(value)));
}

QString NumberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < kWholeExactBelow)
        return QString::number(static_cast<qlonglong>(value));
    // A cell shows 15 significant digits. Where the shortest text that reads
    // back as the number has no more, it is that same text, found several
    // times quicker; a sheet may hold millions of such numbers.
    if (std::fabs(value) >= 1e-3 && std::fabs(value) < 1e15) {
        const QString shortest = QString::number(value, 'g', QLocale::FloatingPointShortest);
        if (significantDigits(shortest) <= 15)
            return shortest;
    }
    return QString::number(value, 'g', 15);
}

namespace {

// A day as the program's files write it.
QString dayText(int year, int month, int day)
{
    const char16_t t[] = {char16_t(u'0' + year / 1000 % 10), char16_t(u'0' + year / 100 % 10),
                          char16_t(u'0' + year / 10 % 10),   char16_t(u'0' + year % 10),
                          u'-',                              char16_t(u'0' + month / 10),
                          char16_t(u'0' + month % 10),       u'-',
                          char16_t(u'0' + day / 10),         char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar*>(t), std::size(t));
}

}  // namespace

QString DayText(QDate day) { return dayText(day.year(), day.month(), day.day()); }

QString DateSerialText(double serial, bool date1904)
{
    // 9999-12-31 is day 2958465 of the 1900 system, the last a workbook shows.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return NumberText(serial);
    // A workbook shows a time to the millisecond, rounded.
    const qint64 day = qint64(std::floor(serial + 0.5 / 86400000));
    QDate d;
    if (date1904) {
        d = QDate(1904, 1, 1).addDays(day);
    } else if (day >= 61) {
        d = QDate(1899, 12, 30).addDays(day);
    } else if (day == 60) {
        // The 1900 system counts a 29 February 1900 that never was.
        return dayText(1900, 2, 29);
    } else if (day >= 1) {
        d = QDate(1899, 12, 31).addDays(day);
    } else {
        return NumberText(serial);
    }
    if (!d.isValid() || d.year() > 9999)
        return NumberText(serial);
    return DayText(d);
}

void PadDigits(QString& text, qsizetype from, int width)
{
    if (from < text.size() && (text[from] == u'-' || text[from] == u'+'))
        ++from;
    const qsizetype digits = text.size() - from;
    if (digits < width)
        text.insert(from, QString(width - digits, u'0'));
}

QString PaddedText(double value, int width)
{
    // As a spreadsheet rounds a number to a format of no decimals: half
    // away from zero.
    const double whole = std::round(value);
    if (!std::isfinite(whole) || std::fabs(whole) >= kWholeExactBelow)
        return NumberText(value);
    QString text = QString::number(static_cast<qlonglong>(whole));
    PadDigits(text, 0, width);
    return text;
}

namespace {

// The built-in formats that show a date: 14 to 17 and 22 everywhere, and the
// year, month and day formats of a Chinese Excel (its 32 to 35, 55 and 56 are
// times of day).
bool builtInDate(int id)
{
    switch (id) {
    case 14: case 15: case 16: case 17: case 22:
    case 27: case 28: case 29: case 30: case 31: case 36:
    case 50: case 51: case 52: case 53: case 54: case 57: case 58:
        return true;
    default:
        return false;
    }
}

// The widest padding read: no writer pads a number to more digits.
constexpr int kMostPadding = 255;

// What a format code shows. A date when its first section (the one for a
// positive number) holds a year, a day or a month: an "m" right after hours
// or right before seconds is a minute. Quoted and escaped characters, fills,
// spacers, AM/PM and bracketed parts (colours, locales) are literal; [h], [m]
// and [s] are spans of time. A padding when that section is two zeros or
// more and nothing else but its colour, locale, spacers and fills.
int codeShows(const QString& code)
{
    // The runs of the letters of dates and times, in order: 'y', 'm', 'd',
    // 'h' (hours, or a span of time), 's' and 'e'.
    QVarLengthArray<char16_t, 16> runs;
    qsizetype zeros = 0;
    bool other = false;  // the section shows more than zeros
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t c = QChar::toLower(code[i].unicode());
        if (c == u';') {
            break;
        } else if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            i = close < 0 ? code.size() : close;
            other = true;
        } else if (c == u'\\') {
            ++i;
            other = true;
        } else if (c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            const QString inside = code.mid(i + 1, (close < 0 ? code.size() : close) - i - 1).toLower();
            if (!inside.isEmpty() && (inside.count(u'h') == inside.size() || inside.count(u'm') == inside.size() ||
                                      inside.count(u's') == inside.size()))
                runs.append(u'h');
            // A condition ([<100]) chooses what the section shows.
            other = other || inside.startsWith(u'<') || inside.startsWith(u'>') || inside.startsWith(u'=');
            i = close < 0 ? code.size() : close;
        } else if (QStringView(code).sliced(i).startsWith(u"am/pm", Qt::CaseInsensitive)) {
            i += 4;
            other = true;
        } else if (QStringView(code).sliced(i).startsWith(u"a/p", Qt::CaseInsensitive)) {
            i += 2;
            other = true;
        } else if (QStringView(u"ymdhse").contains(QChar(c))) {
            if (runs.isEmpty() || runs.back() != c || i == 0 || QChar::toLower(code[i - 1].unicode()) != c)
                runs.append(c);
            other = true;
        } else if (c == u'0') {
            ++zeros;
        } else {
            other = true;
        }
    }
    bool date = false;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const char16_t c = runs[r];
        const bool minute = c == u'm' && ((r > 0 && runs[r - 1] == u'h') || (r + 1 < runs.size() && runs[r + 1] == u's'));
        date = date || c == u'y' || c == u'd' || (c == u'm' && !minute);
    }
    if (date)
        return kShowDate;
    return !other && zeros >= 2 && zeros <= kMostPadding ? int(zeros) : kShowNumber;
}

}  // namespace

int FormatShows(int id, const QString* code)
{
    if (code)
        return codeShows(*code);
    return builtInDate(id) ? kShowDate : kShowNumber;
}

bool NumberFormats::define(qint64 id, const QString& code)
{
    if (!shows_.contains(id) && shows_.size() >= kMaxNumberFormats)
        return false;
    shows_.insert(id, uint8_t(FormatShows(int(std::min<qint64>(id, INT_MAX)), &code)));
    return true;
}

int NumberFormats::shows(qint64 id) const
{
    const auto it = shows_.constFind(id);
    if (it != shows_.constEnd())
        return *it;
    return id >= 0 && id <= INT_MAX ? FormatShows(int(id), nullptr) : kShowNumber;
}

QString& StringTable::grow(qsizetype chars)
{
    // Where the string begun in the last block begins in it.
    const qsizetype begun = (ends_.empty() ? 0 : ends_.back()) - (starts_.empty() ? 0 : starts_.back());
    if (!blocks_.empty() && begun == 0) {
        // A block of that string alone grows in place to twice its room: a
        // string given in many small parts is not copied at each.
        QString& block = blocks_.back();
        block.reserve(std::max(2 * block.capacity(), block.size() + chars));
        return block;
    }
    // A new block, to which the string begun in the last one moves; the last
    // keeps no more room than its ended strings take.
    const QStringView open = blocks_.empty() ? QStringView() : QStringView(blocks_.back()).sliced(begun);
    QString block;
    block.reserve(std::max(kStringBlockChars, open.size() + chars));
    block += open;
    if (!blocks_.empty()) {
        blocks_.back().truncate(begun);
        blocks_.back().squeeze();
    }
    starts_.push_back(ends_.empty() ? 0 : ends_.back());
    blocks_.push_back(std::move(block));
    return blocks_.back();
}

void StringTable::append(QStringView part) { room(part.size()) += part; }

QStringView StringTable::at(qint64 i) const
{
    if (i < 0 || i >= qint64(ends_.size()))
        return {};
    const qsizetype from = i == 0 ? 0 : ends_[size_t(i - 1)];
    const qsizetype size = ends_[size_t(i)] - from;
    if (size == 0)
        return {};
    // The block the string lies in: the last that begins at or before it.
    const size_t b = size_t(std::upper_bound(starts_.begin(), starts_.end(), from) - starts_.begin()) - 1;
    return QStringView(blocks_[b]).mid(from - starts_[b], size);
}

RowFeed::RowFeed(int columns, const SheetRowSink& sink, qint64 fileBytes)
    : columns_(columns), sink_(sink), budget_(fileBytes), handOut_(fileBytes, kTextMostChars), cells_(size_t(std::max(columns, 0))),
      owned_(size_t(std::max(columns, 0)))
{
}

void RowFeed::cell(int column, QStringView kept)
{
    if (kept.isEmpty() || column < 0 || column >= columns_)
        return;
    cells_[size_t(column)] = kept;
    owned_[size_t(column)] = {};
    holds_ = true;
}

void RowFeed::ownCell(int column, qsizetype from)
{
    if (column < 0 || column >= columns_ || own_.size() == from) {
        own_.truncate(from);
        return;
    }
    // Seen once the row is whole: own_ may move as it grows.
    owned_[size_t(column)] = {from, own_.size() - from};
    cells_[size_t(column)] = {};
    holds_ = true;
}

void RowFeed::countOutside()
{
    ++outside_;
    holds_ = true;
}

void RowFeed::forgetOutside()
{
    if (outside_ > 0) {
        --outside_;
        forgot_ = true;
    }
}

void RowFeed::faulty(int column, CellFault fault)
{
    if (column < 0 || column >= columns_)
        return;
    cells_[size_t(column)] = {};
    owned_[size_t(column)] = {};
    faulty_.push_back({column, fault});
    holds_ = true;
}

void RowFeed::stale(int column)
{
    if (column < 0 || column >= columns_)
        return;
    faulty_.push_back({column, CellFault::Stale});
    holds_ = true;
}

void RowFeed::forget(int column)
{
    if (column < 0 || column >= columns_)
        return;
    cells_[size_t(column)] = {};
    owned_[size_t(column)] = {};
    // Faulty cells come left to right: the column's is the last, if any.
    if (!faulty_.empty() && faulty_.back().column == column)
        faulty_.pop_back();
    forgot_ = true;
}

namespace {

// A row's own texts past this are let go once it is handed on, not kept
// for the rows after it.
constexpr qsizetype kOwnKeptChars = 1 << 16;

}  // namespace

bool RowFeed::merge(qint64 first, qint64 last, int column)
{
    if (column < 0 || column >= columns_ || last <= first)
        return true;
    if (merges_.size() >= kMaxMerges)
        return false;
    mergesSorted_ = mergesSorted_ && (merges_.empty() || merges_.back().first <= first);
    merges_.push_back({first, last, column});
    return true;
}

void RowFeed::totalsRow(qint64 number)
{
    if (totals_.size() >= kMaxTables * size_t(kMaxTotalsRows))
        return;
    totalsSorted_ = totalsSorted_ && (totals_.empty() || totals_.back() <= number);
    totals_.push_back(number);
}

bool RowFeed::fillMerged(qint64 number)
{
    if (!std::exchange(mergesSorted_, true))
        std::stable_sort(merges_.begin(), merges_.end(), [](const Merge& a, const Merge& b) { return a.first < b.first; });
    if (covering_.empty())
        covering_.resize(size_t(columns_));
    // The ranges whose first row is this one, or one passed that held no
    // value: the last to begin covers its column. One that begins within a
    // range of a value (ranges that overlap, which no sound sheet has) shows
    // that value in its first cell, and so over it: that range then covers
    // the rows of both.
    for (; nextMerge_ < merges_.size() && merges_[nextMerge_].first <= number; ++nextMerge_) {
        const Merge& m = merges_[nextMerge_];
        Covering& c = covering_[size_t(m.column)];
        if (c.last >= m.first && !c.value.isEmpty()) {
            c.last = std::max(c.last, m.last);
            continue;
        }
        coverings_ += c.last == 0 ? 1 : 0;
        c.first = m.first;
        c.last = m.last;
        c.value.clear();
        if (m.first == number) {
            const QStringView first = cells_[size_t(m.column)];
            // Kept as long as the range covers rows: what the read holds.
            if (!budget_.spend(first.size()))
                return false;
            c.value = first.toString();
        }
    }
    bool merged = false;
    for (size_t column = 0; coverings_ > 0 && column < covering_.size(); ++column) {
        Covering& c = covering_[column];
        if (c.last == 0 || c.first >= number)
            continue;
        if (c.last < number) {
            c = Covering();
            --coverings_;
            continue;
        }
        // A range whose first cell holds no value gives none.
        if (c.value.isEmpty())
            continue;
        if (!handOut_.spend(c.value.size()))
            return false;
        cells_[column] = c.value;
        std::erase_if(faulty_, [&](const FaultyCell& f) { return f.column == int(column); });
        merged = true;
    }
    merged_ = merged;
    return true;
}

SheetRead RowFeed::row(qint64 number, bool hidden)
{
    if (std::exchange(forgot_, false) && holds_) {
        holds_ = !faulty_.empty() || outside_ > 0;
        for (size_t c = 0; c < cells_.size() && !holds_; ++c)
            holds_ = !cells_[c].isEmpty() || owned_[c].size > 0;
        // The texts of the cells forgotten are none of the next row's.
        if (!holds_)
            own_.truncate(0);
    }
    if (!std::exchange(holds_, false))
        return SheetRead::Ok;
    for (size_t c = 0; c < owned_.size(); ++c)
        if (owned_[c].size > 0)
            cells_[c] = QStringView(own_).sliced(owned_[c].from, owned_[c].size);
    if (!merges_.empty() && !fillMerged(number))
        return SheetRead::TooLarge;
    bool totals = false;
    if (!totals_.empty()) {
        if (!std::exchange(totalsSorted_, true))
            std::sort(totals_.begin(), totals_.end());
        while (nextTotals_ < totals_.size() && totals_[nextTotals_] < number)
            ++nextTotals_;
        totals = nextTotals_ < totals_.size() && totals_[nextTotals_] == number;
    }
    const bool more = sink_(SheetRow{cells_, number, hidden, faulty_, std::exchange(merged_, false),
                                       std::exchange(outside_, 0), totals});
    ++handed_;
    std::fill(cells_.begin(), cells_.end(), QStringView());
    std::fill(owned_.begin(), owned_.end(), Own());
    faulty_.clear();
    if (own_.capacity() > kOwnKeptChars)
        own_ = QString();
    else
        own_.truncate(0);
    return more ? SheetRead::Ok : SheetRead::TooLarge;
}

void RowFeed::end()
{
    if (handed_ == 0) {
        sink_(SheetRow{cells_, 1, false, {}});
        ++handed_;
    }
}
