#include "xls_reader.h"

#include "compound_file.h"
#include "little_endian.h"
#include "xls_crypt.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Record types.
constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kFilePass = 0x002F, kDateMode = 0x0022, kFormat = 0x041E,
                   kXf = 0x00E0, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C, kLabelSst = 0x00FD,
                   kLabel = 0x0204, kRString = 0x00D6, kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD,
                   kBoolErr = 0x0205, kFormula = 0x0006, kString = 0x0207, kBlank = 0x0201, kMulBlank = 0x00BE,
                   kShrFmla = 0x04BC, kArray = 0x0221, kTable = 0x0236;
// The formula records of Excel 3.0 and 4.0, which some writers (Apple
// Numbers) give the cells of an Excel 97-2003 sheet: their result lies where
// it does in the later record.
constexpr uint16_t kFormula3 = 0x0206, kFormula4 = 0x0406;
// The cell records of Excel 2.1, whose cells name no style but a set of
// attributes of three bytes.
constexpr uint16_t kBlank2 = 0x0001, kInteger2 = 0x0002, kNumber2 = 0x0003, kLabel2 = 0x0004, kBoolErr2 = 0x0005;
// The BOF records of Excel 2.1, 3.0 and 4.0.
constexpr uint16_t kBof2 = 0x0009, kBof3 = 0x0209, kBof4 = 0x0409;
// The columns of an Excel 97-2003 sheet (its rows fit their 16-bit number).
constexpr int kXlsColumns = 256;
// The most data a record holds; the rest of a longer one goes on in CONTINUE
// records. A longer length is a damaged one.
constexpr uint16_t kMaxRecordData = 8224;

struct Record {
    uint16_t type = 0;
    qsizetype at = 0;    // of its data in the stream
    qsizetype size = 0;  // of its data
};

// The bytes of a stream, read within bounds that the callers check.
class Bytes {
public:
    explicit Bytes(const QByteArray& s) : s_(s) {}
    uint8_t u8(qsizetype at) const { return uint8_t(s_[at]); }
    uint16_t u16(qsizetype at) const { return LeU16(s_, at); }
    uint32_t u32(qsizetype at) const { return LeU32(s_, at); }
    double f64(qsizetype at) const
    {
        const uint64_t bits = uint64_t(u32(at)) | uint64_t(u32(at + 4)) << 32;
        double d;
        memcpy(&d, &bits, sizeof d);
        return d;
    }
    qsizetype size() const { return s_.size(); }

    // `count` characters from `at`, of one byte each (the low byte of a
    // character, the high one 0) or of two.
    QString chars(qsizetype at, qsizetype count, bool wide) const
    {
        QString t(count, Qt::Uninitialized);
        QChar* out = t.data();
        for (qsizetype i = 0; i < count; ++i)
            out[i] = QChar(wide ? u16(at + 2 * i) : char16_t(u8(at + i)));
        return t;
    }

private:
    const QByteArray& s_;
};

// The records of a stream from a position: false at the stream's end or at
// a record that runs past it or is longer than any (the callers then miss
// the end they read to).
class Records {
public:
    Records(const Bytes& b, qsizetype from) : b_(b), at_(from) {}
    bool next(Record& r)
    {
        if (at_ + 4 > b_.size())
            return false;
        r.type = b_.u16(at_);
        r.size = b_.u16(at_ + 2);
        r.at = at_ + 4;
        if (r.size > kMaxRecordData || r.at + r.size > b_.size())
            return false;
        at_ = r.at + r.size;
        return true;
    }
    // The type of the next record; 0 at the end.
    uint16_t peek() const { return at_ + 4 <= b_.size() ? b_.u16(at_) : 0; }

private:
    const Bytes& b_;
    qsizetype at_;
};

// A string within one record: its character count (`countBytes` of them),
// a byte of flags, its characters. False when it runs past the record;
// `end` gets where it ends within the record.
bool recordString(const Bytes& b, const Record& r, qsizetype offset, int countBytes, QString& out, qsizetype& end)
{
    if (offset + countBytes + 1 > r.size)
        return false;
    const qsizetype count = countBytes == 1 ? b.u8(r.at + offset) : b.u16(r.at + offset);
    const bool wide = b.u8(r.at + offset + countBytes) & 1;
    const qsizetype from = offset + countBytes + 1;
    end = from + count * (wide ? 2 : 1);
    if (end > r.size)
        return false;
    out = b.chars(r.at + from, count, wide);
    return true;
}

// The data of a record and of the CONTINUE records after it, read as one
// run of bytes, except that characters of a string that go on in the next
// record go on after a byte of flags there (which says their width). Each
// CONTINUE record is taken from the records as the reading reaches it.
class Pieces {
public:
    Pieces(const Bytes& b, const Record& first, Records& records) : b_(b), records_(records), piece_(first) {}

    bool u8(uint8_t& v)
    {
        if (!skipEmpty())
            return false;
        v = b_.u8(piece_.at + o_++);
        return true;
    }
    bool u16(uint16_t& v)
    {
        uint8_t lo = 0, hi = 0;
        if (!u8(lo) || !u8(hi))
            return false;
        v = uint16_t(lo | hi << 8);
        return true;
    }
    bool u32(uint32_t& v)
    {
        uint16_t lo = 0, hi = 0;
        if (!u16(lo) || !u16(hi))
            return false;
        v = uint32_t(lo) | uint32_t(hi) << 16;
        return true;
    }
    bool skip(qint64 n)
    {
        while (n > 0) {
            if (!skipEmpty())
                return false;
            const qint64 take = std::min<qint64>(n, left());
            o_ += take;
            n -= take;
        }
        return true;
    }
    // Whether every byte of the record and its CONTINUE records was read.
    bool atEnd()
    {
        while (left() == 0 && next()) {
        }
        return left() == 0;
    }
    // A string: its count, flags, run and phonetic sizes, characters, runs
    // and phonetic data (which is no part of its text). `add` receives the
    // characters piece by piece.
    template <typename Add>
    bool string(Add&& add)
    {
        uint16_t count = 0;
        uint8_t flags = 0;
        uint16_t runs = 0;
        uint32_t phonetic = 0;
        if (!u16(count) || !u8(flags) || ((flags & 0x08) && !u16(runs)) || ((flags & 0x04) && !u32(phonetic)))
            return false;
        bool wide = flags & 1;
        for (qsizetype rest = count; rest > 0;) {
            if (left() == 0) {
                uint8_t f = 0;
                if (!next() || left() == 0 || !u8(f))
                    return false;
                wide = f & 1;
            }
            const qsizetype take = std::min<qsizetype>(rest, left() / (wide ? 2 : 1));
            if (take == 0)  // a character cut in two
                return false;
            add(b_.chars(piece_.at + o_, take, wide));
            o_ += take * (wide ? 2 : 1);
            rest -= take;
        }
        return skip(4 * qint64(runs)) && skip(phonetic);
    }

private:
    qsizetype left() const { return piece_.size - o_; }
    // The CONTINUE record after the piece read, if one follows.
    bool next()
    {
        Record r;
        if (records_.peek() != kContinue || !records_.next(r))
            return false;
        piece_ = r;
        o_ = 0;
        return true;
    }
    // Moves past the end of a piece to the next that holds anything.
    bool skipEmpty()
    {
        while (left() == 0)
            if (!next())
                return false;
        return true;
    }

    const Bytes& b_;
    Records& records_;
    Record piece_;
    qsizetype o_ = 0;
};

SheetRead readSst(Pieces&& data, StringTable& sst, TextBudget& budget)
{
    uint32_t total = 0, unique = 0;
    if (!data.u32(total) || !data.u32(unique))
        return SheetRead::Damaged;
    // Some writers say more strings than the table holds: it holds those
    // up to its end, and a cell naming one past them is damaged.
    for (uint32_t i = 0; i < unique && !data.atEnd(); ++i) {
        bool fits = true;
        if (!data.string([&](const QString& part) {
                fits = fits && budget.spend(part.size());
                if (fits)
                    sst.append(part);
            }))
            return SheetRead::Damaged;
        if (!fits)
            return SheetRead::TooLarge;
        sst.end();
        if (sst.size() > kMaxSharedStrings)
            return SheetRead::TooLarge;
    }
    // The table holds its strings and nothing more: a count of fewer, or a
    // length that tells otherwise, is damaged.
    return data.atEnd() ? SheetRead::Ok : SheetRead::Damaged;
}

// What the workbook's globals tell of its sheets' cells.
struct Globals {
    StringTable sst;
    std::vector<uint16_t> xfFormats;  // the number format of each cell style
    NumberFormats formats;            // the workbook's own number formats
    bool date1904 = false;
    qint64 sheetAt = -1;              // where the sheet asked for begins
    int sheetType = 0;
    bool sstSeen = false;
    bool unlocked = false;            // the stream was decrypted
};

// The globals of the workbook stream `stream`, which `b` reads; an encrypted
// stream is decrypted in place.
SheetRead readGlobals(const Bytes& b, QByteArray& stream, const QString& sheet, Globals& g, TextBudget& budget)
{
    Records records(b, 0);
    Record r;
    if (!records.next(r))
        return SheetRead::Damaged;
    // Which Excel wrote the stream its first record tells, whatever its name.
    if (r.type == kBof2 || r.type == kBof3 || r.type == kBof4)
        return SheetRead::OldWorkbook;
    if (r.type != kBof || r.size < 4)
        return SheetRead::Damaged;
    switch (b.u16(r.at)) {
    case 0x0600:  // Excel 97-2003
        break;
    case 0x0500:  // Excel 5.0 and 95
        return SheetRead::OldWorkbook;
    default:      // no version of Excel's
        return SheetRead::Damaged;
    }
    if (b.u16(r.at + 2) != 0x0005)
        return SheetRead::Damaged;
    while (records.next(r)) {
        switch (r.type) {
        case kEof:
            return SheetRead::Ok;
        case kFilePass:
            // The records after it are encrypted, once.
            if (std::exchange(g.unlocked, true))
                return SheetRead::Damaged;
            switch (UnlockXlsStream(stream, r.at, r.size)) {
            case XlsUnlock::Opened: break;
            case XlsUnlock::Locked: return SheetRead::Protected;
            case XlsUnlock::Damaged: return SheetRead::Damaged;
            }
            break;
        case kDateMode:
            if (r.size < 2)
                return SheetRead::Damaged;
            g.date1904 = b.u16(r.at) == 1;
            break;
        case kFormat: {
            // A format only tells whether a number is a date: one whose code
            // cannot be read shows none.
            if (r.size < 2)
                break;
            const uint16_t id = b.u16(r.at);
            QString code;
            Pieces data(b, r, records);
            if (!data.skip(2) || !data.string([&](const QString& part) { code += part; }) || !data.atEnd())
                code.clear();
            if (!g.formats.define(id, code))
                return SheetRead::TooLarge;
            break;
        }
        case kXf:
            if (r.size < 4)
                return SheetRead::Damaged;
            g.xfFormats.push_back(b.u16(r.at + 2));
            break;
        case kBoundSheet: {
            QString name;
            qsizetype end = 0;
            if (r.size < 6 || !recordString(b, r, 6, 1, name, end) || end != r.size)
                return SheetRead::Damaged;
            // Excel tells sheet names apart without regard to case; two
            // sheets of the name: whose cells are meant is no one's guess.
            if (name.compare(sheet, Qt::CaseInsensitive) == 0) {
                if (g.sheetAt >= 0)
                    return SheetRead::Damaged;
                g.sheetAt = b.u32(r.at);
                g.sheetType = b.u8(r.at + 5);
            }
            break;
        }
        case kSst: {
            // A second table would shift every index after the first.
            if (std::exchange(g.sstSeen, true))
                return SheetRead::Damaged;
            const SheetRead s = readSst(Pieces(b, r, records), g.sst, budget);
            if (s != SheetRead::Ok)
                return s;
            break;
        }
        default:
            break;
        }
    }
    return SheetRead::Damaged;
}

// A cell kept for the columns asked for, until its row is handed on.
struct Cell {
    // Plain: a number that names no style (of Excel 2.1's records).
    enum Kind : uint8_t { Shared, Number, Plain, Text };
    uint16_t row = 0, column = 0, xf = 0;
    Kind kind = Text;
    double value = 0;  // the number, or the index of its text (shared, or the sheet's own)
};

// An RK value: a 30-bit integer or the high 30 bits of a double, maybe
// divided by 100.
double rkValue(uint32_t rk)
{
    double v;
    if (rk & 2) {
        v = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        memcpy(&v, &bits, sizeof v);
    }
    return rk & 1 ? v / 100 : v;
}

QString errorText(uint8_t code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return {};
    }
}

// A truth value or, when `error`, an error code, as a cell shows it.
QString truthOrError(uint8_t value, bool error) { return error ? errorText(value) : QString::number(value ? 1 : 0); }

SheetRead sound(bool ok) { return ok ? SheetRead::Ok : SheetRead::Damaged; }

// The cells of a sheet's substream, and its width.
class SheetCells {
public:
    // `styles`: the cell styles of the workbook, one of which each cell names;
    // the texts the sheet keeps are counted in `budget`.
    SheetCells(const Bytes& b, int columns, size_t styles, TextBudget& budget)
        : b_(b), columns_(columns), styles_(styles), budget_(budget)
    {
    }

    SheetRead read(qint64 at);
    // The rows in order, each handed on.
    SheetRead handOut(const Globals& g, RowFeed& feed);
    int width() const { return width_; }

private:
    // Counts a cell into the width: false for a column beyond the grid.
    bool widen(int column);
    // ... and keeps it when its column is asked for.
    SheetRead add(uint16_t row, uint16_t column, uint16_t xf, Cell::Kind kind, double value);
    SheetRead addText(uint16_t row, uint16_t column, const QString& text);
    SheetRead cellRecord(const Record& r, Records& records);
    SheetRead formula(const Record& r, uint16_t row, uint16_t column, uint16_t xf);
    SheetRead oldCell(const Record& r, uint16_t row, uint16_t column);
    bool isDate(const Globals& g, uint16_t xf);

    const Bytes& b_;
    int columns_;
    size_t styles_;
    TextBudget& budget_;
    int width_ = 0;
    std::vector<Cell> cells_;
    StringTable texts_;
    std::vector<int8_t> dateXf_;  // per cell style: -1 not yet known
    // A formula whose text result comes in the STRING record after it.
    bool pending_ = false;
    uint16_t pendingRow_ = 0, pendingColumn_ = 0;
};

bool SheetCells::widen(int column)
{
    if (column >= kXlsColumns)
        return false;
    width_ = std::max(width_, std::min(column + 1, columns_));
    return true;
}

SheetRead SheetCells::add(uint16_t row, uint16_t column, uint16_t xf, Cell::Kind kind, double value)
{
    // A number is finite: Excel has no other.
    const bool number = kind == Cell::Number || kind == Cell::Plain;
    if (!widen(column) || (kind == Cell::Number && xf >= styles_) || (number && !std::isfinite(value)))
        return SheetRead::Damaged;
    if (column >= columns_)
        return SheetRead::Ok;
    // More cells than the grid's columns asked for hold repeat one.
    if (cells_.size() >= size_t(kSheetMaxRows) * size_t(columns_))
        return SheetRead::Damaged;
    cells_.push_back({row, column, xf, kind, value});
    return SheetRead::Ok;
}

SheetRead SheetCells::addText(uint16_t row, uint16_t column, const QString& text)
{
    if (!widen(column))
        return SheetRead::Damaged;
    if (column >= columns_)
        return SheetRead::Ok;
    // What the sheet keeps of its own counts as what the read holds.
    if (!budget_.spend(text.size()))
        return SheetRead::TooLarge;
    texts_.append(text);
    texts_.end();
    return add(row, column, 0, Cell::Text, double(texts_.size() - 1));
}

SheetRead SheetCells::formula(const Record& r, uint16_t row, uint16_t column, uint16_t xf)
{
    // The result: a number, or (marked by 0xFFFF in its last two bytes) a
    // text that follows, a truth value, an error or an empty text. The
    // records of Excel 3.0 and 4.0 have the same result in fewer bytes.
    if (r.size < (r.type == kFormula ? 20 : 18))
        return SheetRead::Damaged;
    if (b_.u16(r.at + 12) != 0xFFFF)
        return add(row, column, xf, Cell::Number, b_.f64(r.at + 6));
    const uint8_t kind = b_.u8(r.at + 6), value = b_.u8(r.at + 8);
    switch (kind) {
    case 0:
        pending_ = true;
        pendingRow_ = row;
        pendingColumn_ = column;
        return sound(widen(column));
    case 1:
    case 2: return addText(row, column, truthOrError(value, kind == 2));
    case 3: return sound(widen(column));
    default: return SheetRead::Damaged;  // a result of no kind Excel has
    }
}

// A cell record of Excel 2.1 in a later sheet: row, column and three bytes
// of attributes, then the value. The attributes name a style and a number
// format by their place among the workbook's, which a later workbook numbers
// otherwise: a number whose attributes name any but the first, which might
// show a date, cannot be known; nor can a text of bytes past ASCII, whose
// code page is the writer's.
SheetRead SheetCells::oldCell(const Record& r, uint16_t row, uint16_t column)
{
    if (r.size < 7)
        return SheetRead::Damaged;
    const bool general = (b_.u8(r.at + 4) & 0x3F) == 0 && (b_.u8(r.at + 5) & 0x3F) == 0;
    switch (r.type) {
    case kBlank2:
        return sound(r.size == 7 && widen(column));
    case kInteger2:
        return r.size == 9 && general ? add(row, column, 0, Cell::Plain, b_.u16(r.at + 7)) : SheetRead::Damaged;
    case kNumber2:
        return r.size == 15 && general ? add(row, column, 0, Cell::Plain, b_.f64(r.at + 7)) : SheetRead::Damaged;
    case kBoolErr2: {
        if (r.size != 9)
            return SheetRead::Damaged;
        const uint8_t value = b_.u8(r.at + 7);
        return addText(row, column, truthOrError(value, b_.u8(r.at + 8)));
    }
    case kLabel2: {
        if (r.size < 8 || r.size != 8 + b_.u8(r.at + 7))
            return SheetRead::Damaged;
        for (qsizetype i = 8; i < r.size; ++i)
            if (b_.u8(r.at + i) >= 0x80)
                return SheetRead::Damaged;
        return addText(row, column, b_.chars(r.at + 8, r.size - 8, false));
    }
    }
    return SheetRead::Damaged;
}

// One record of the sheet's cells.
SheetRead SheetCells::cellRecord(const Record& r, Records& records)
{
    const auto u16 = [&](qsizetype at) { return b_.u16(r.at + at); };
    // A formula's text comes in the STRING record after it, behind the
    // records that share or spread the formula: a cell whose text is missing
    // cannot be known.
    if (pending_ && r.type != kString)
        return sound(r.type == kShrFmla || r.type == kArray || r.type == kTable || r.type == kContinue);
    if (r.type == kString) {
        QString text;
        Pieces data(b_, r, records);
        if (!data.string([&](const QString& part) { text += part; }) || !data.atEnd())
            return SheetRead::Damaged;
        return std::exchange(pending_, false) ? addText(pendingRow_, pendingColumn_, text) : SheetRead::Ok;
    }
    switch (r.type) {
    case kLabelSst: case kLabel: case kRString: case kNumber: case kRk: case kMulRk: case kBoolErr:
    case kFormula: case kFormula3: case kFormula4: case kBlank: case kMulBlank:
        // A cell's row, column and style come first.
        if (r.size < 6)
            return SheetRead::Damaged;
        break;
    case kBlank2: case kInteger2: case kNumber2: case kLabel2: case kBoolErr2:
        return r.size < 4 ? SheetRead::Damaged : oldCell(r, u16(0), u16(2));
    default:
        return SheetRead::Ok;
    }
    const uint16_t row = u16(0), column = u16(2), xf = u16(4);
    if (xf >= styles_)
        return SheetRead::Damaged;
    // A cell record of a fixed size has that size: a length that says
    // otherwise is damaged, and so is what would be read after it.
    switch (r.type) {
    case kLabelSst:
        return r.size == 10 ? add(row, column, xf, Cell::Shared, b_.u32(r.at + 6)) : SheetRead::Damaged;
    case kLabel:
    case kRString: {
        QString text;
        qsizetype end = 0;
        if (!recordString(b_, r, 6, 2, text, end))
            return SheetRead::Damaged;
        // Formatting runs follow a text with them; some writers end a plain
        // one with NUL bytes, no part of it.
        for (qsizetype i = end; r.type == kLabel && i < r.size; ++i)
            if (b_.u8(r.at + i) != 0)
                return SheetRead::Damaged;
        return addText(row, column, text);
    }
    case kNumber:
        return r.size == 14 ? add(row, column, xf, Cell::Number, b_.f64(r.at + 6)) : SheetRead::Damaged;
    case kRk:
        return r.size == 10 ? add(row, column, xf, Cell::Number, rkValue(b_.u32(r.at + 6))) : SheetRead::Damaged;
    case kMulRk: {
        const qsizetype n = (r.size - 6) / 6;
        if ((r.size - 6) % 6 != 0 || n == 0 || u16(r.size - 2) != column + n - 1)
            return SheetRead::Damaged;
        for (qsizetype k = 0; k < n; ++k) {
            const SheetRead s =
                add(row, uint16_t(column + k), u16(4 + 6 * k), Cell::Number, rkValue(b_.u32(r.at + 6 + 6 * k)));
            if (s != SheetRead::Ok)
                return s;
        }
        return SheetRead::Ok;
    }
    case kBoolErr: {
        // OpenOffice.org writes a byte more.
        if (r.size != 8 && r.size != 9)
            return SheetRead::Damaged;
        const uint8_t value = b_.u8(r.at + 6);
        return addText(row, column, truthOrError(value, b_.u8(r.at + 7)));
    }
    case kFormula:
    case kFormula3:
    case kFormula4:
        return formula(r, row, column, xf);
    case kBlank:
        return sound(r.size == 6 && widen(column));
    case kMulBlank: {
        const qsizetype n = (r.size - 6) / 2;
        const uint16_t last = u16(r.size - 2);
        return sound((r.size - 6) % 2 == 0 && n > 0 && last == column + n - 1 && widen(last));
    }
    }
    return SheetRead::Ok;
}

SheetRead SheetCells::read(qint64 at)
{
    if (at < 0 || at >= b_.size())
        return SheetRead::Damaged;
    // Room for the most cells the stream can hold (six bytes a cell in a row
    // of numbers), which is only touched as far as it fills.
    cells_.reserve(std::min(size_t(b_.size() / 6), size_t(kSheetMaxRows) * size_t(columns_)));
    Records records(b_, at);
    Record r;
    if (!records.next(r) || r.type != kBof || r.size < 4 || b_.u16(r.at) != 0x0600 || b_.u16(r.at + 2) != 0x0010)
        return SheetRead::Damaged;
    // Charts within the sheet are substreams of their own.
    int depth = 1;
    while (records.next(r)) {
        if (r.type == kBof || r.type == kEof) {
            if (pending_)
                return SheetRead::Damaged;
            depth += r.type == kBof ? 1 : -1;
            if (depth == 0)
                return SheetRead::Ok;
        } else if (depth == 1) {
            const SheetRead s = cellRecord(r, records);
            if (s != SheetRead::Ok)
                return s;
        }
    }
    return SheetRead::Damaged;
}

bool SheetCells::isDate(const Globals& g, uint16_t xf)
{
    if (xf >= g.xfFormats.size())
        return false;
    if (dateXf_.empty())
        dateXf_.assign(g.xfFormats.size(), -1);
    if (dateXf_[xf] < 0)
        dateXf_[xf] = g.formats.isDate(g.xfFormats[xf]) ? 1 : 0;
    return dateXf_[xf] == 1;
}

SheetRead SheetCells::handOut(const Globals& g, RowFeed& feed)
{
    std::sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (size_t i = 0; i < cells_.size();) {
        const uint16_t row = cells_[i].row;
        for (int last = -1; i < cells_.size() && cells_[i].row == row; ++i) {
            const Cell& c = cells_[i];
            // One cell written twice: which one counts is no one's guess.
            if (c.column == last)
                return SheetRead::Damaged;
            last = c.column;
            // A shared string the table has not is damage.
            if (c.kind == Cell::Shared && c.value >= double(g.sst.size()))
                return SheetRead::Damaged;
            QString text;
            QStringView kept;
            if (c.kind == Cell::Shared)
                kept = g.sst.at(qint64(c.value));
            else if (c.kind == Cell::Text)
                kept = texts_.at(qint64(c.value));
            else if (c.kind == Cell::Number && isDate(g, c.xf))
                text = DateSerialText(c.value, g.date1904);
            else
                text = NumberText(c.value);
            if (!feed.spend(text.size() + kept.size()))
                return SheetRead::TooLarge;
            if (kept.isEmpty())
                feed.cell(c.column, std::move(text));
            else
                feed.cell(c.column, kept);
        }
        const SheetRead r = feed.row();
        if (r != SheetRead::Ok)
            return r;
    }
    feed.end();
    return SheetRead::Ok;
}

}  // namespace

bool IsOldExcelFile(const QByteArray& head)
{
    if (head.size() < 8)
        return false;
    const Bytes b(head);
    // A BOF record of Excel 2.1 to 4.0: version, then the kind of sheet
    // (worksheet, chart, macro sheet, or the workbook of Excel 4.0).
    const uint16_t type = b.u16(0), size = b.u16(2), kind = b.u16(6);
    return (type == kBof2 || type == kBof3 || type == kBof4) && size >= 4 && size <= 16 &&
           (kind == 0x0010 || kind == 0x0020 || kind == 0x0040 || kind == 0x0100);
}

SheetRead ReadXlsStream(QByteArray stream, const QString& sheet, RowFeed& feed, int& width)
{
    width = 0;
    const Bytes b(stream);
    Globals g;
    SheetRead r = readGlobals(b, stream, sheet, g, feed.budget());
    if (r != SheetRead::Ok)
        return r;
    // Only a worksheet has cells.
    if (g.sheetAt < 0 || g.sheetType != 0)
        return SheetRead::NoSheet;
    SheetCells cells(b, feed.columns(), g.xfFormats.size(), feed.budget());
    r = cells.read(g.sheetAt);
    if (r != SheetRead::Ok)
        return r;
    width = cells.width();
    // What the rows are made of is kept apart from the stream, which goes.
    stream = QByteArray();
    return cells.handOut(g, feed);
}

SheetRead ReadXls(QIODevice& file, const QString& sheet, RowFeed& feed, int& width)
{
    width = 0;
    QByteArray stream;
    {
        CompoundFile c(file);
        if (!c.open())
            return c.unreadable() ? SheetRead::Unreadable : SheetRead::Damaged;
        // Excel 97-2003 names the workbook stream "Workbook", Excel 5.0 and
        // 95 "Book", as do writers of the later format; what the stream
        // holds its first record tells.
        CompoundFile::Stream found = c.stream(QStringLiteral("Workbook"), stream);
        if (found == CompoundFile::Stream::Missing)
            found = c.stream(QStringLiteral("Book"), stream);
        if (c.unreadable())
            return SheetRead::Unreadable;
        switch (found) {
        case CompoundFile::Stream::Found: break;
        case CompoundFile::Stream::Damaged: return SheetRead::Damaged;
        case CompoundFile::Stream::Missing:
            // An encrypted .xlsx is a compound file of its own kind.
            return c.has(QStringLiteral("EncryptionInfo")) && c.has(QStringLiteral("EncryptedPackage"))
                       ? SheetRead::Protected
                       : SheetRead::NotWorkbook;
        }
    }
    return ReadXlsStream(std::move(stream), sheet, feed, width);
}
