#include "xls_reader.h"

#include "compound_file.h"
#include "little_endian.h"
#include "xls_crypt.h"
#include "xlsx_crypt.h"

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
                   kShrFmla = 0x04BC, kArray = 0x0221, kTable = 0x0236, kRow = 0x0208, kMergedCells = 0x00E5;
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
// The sheets a workbook may have before the one asked for: as many as its
// formulas can name.
constexpr size_t kMaxSheets = 65535;
// The most data a record holds; the rest of a longer one goes on in CONTINUE
// records. A longer length is a damaged one.
constexpr uint16_t kMaxRecordData = 8224;

// The stream is read through a window of this many bytes, which holds any
// record whole.
constexpr qsizetype kWindowBytes = 128 << 10;

// A record as read: its data (decrypted) lasts until the next record is read.
struct Record {
    uint16_t type = 0;
    qsizetype size = 0;  // of its data
    qint64 at = 0;       // of its data in the stream
    const char* data = nullptr;

    uint8_t u8(qsizetype o) const { return uint8_t(data[o]); }
    uint16_t u16(qsizetype o) const { return LeU16(data + o); }
    uint32_t u32(qsizetype o) const { return LeU32(data + o); }
    double f64(qsizetype o) const
    {
        const uint64_t bits = uint64_t(u32(o)) | uint64_t(u32(o + 4)) << 32;
        double d;
        memcpy(&d, &bits, sizeof d);
        return d;
    }
};

// Appends `count` characters from `p`, of one byte each (the low byte of a
// character, the high one 0) or of two.
void appendChars(QString& to, const char* p, qsizetype count, bool wide)
{
    const qsizetype held = to.size();
    to.resize(held + count);
    QChar* out = to.data() + held;
    for (qsizetype i = 0; i < count; ++i)
        out[i] = QChar(wide ? LeU16(p + 2 * i) : char16_t(uint8_t(p[i])));
}

// The records of a stream, one at a time from where the reading stands, each
// decrypted as it is read once the stream says it is encrypted. A record is
// false at the stream's end or where it runs past it or is longer than any
// (the callers then miss the end they read to), or where the file cannot be
// read.
class Records {
public:
    explicit Records(StreamBytes& s) : s_(s), window_(size_t(kWindowBytes)) {}

    void seek(qint64 at)
    {
        at_ = from_ = at;
        held_ = 0;
    }
    qint64 size() const { return s_.size(); }
    void decryptWith(XlsDecryptor& cipher) { cipher_ = &cipher; }

    bool next(Record& r)
    {
        if (!have(4))
            return false;
        const char* head = here();
        r.type = LeU16(head);
        r.size = LeU16(head + 2);
        if (r.size > kMaxRecordData || !have(4 + r.size))
            return false;
        char* data = here() + 4;
        r.at = at_ + 4;
        r.data = data;
        if (cipher_)
            cipher_->record(r.type, r.at, data, r.size);
        at_ = r.at + r.size;
        return true;
    }
    // The type of the next record; 0 at the end.
    uint16_t peek() { return have(4) ? LeU16(here()) : 0; }

private:
    char* here() { return window_.data() + (at_ - from_); }
    // Whether the window holds `n` bytes from the next record on, the rest
    // of the window read after what it still holds.
    bool have(qsizetype n)
    {
        const qsizetype in = qsizetype(at_ - from_);
        if (in + n <= held_)
            return true;
        if (at_ + n > s_.size())
            return false;
        const qsizetype kept = held_ - in;
        memmove(window_.data(), window_.data() + in, size_t(kept));
        const qsizetype more = qsizetype(std::min<qint64>(kWindowBytes - kept, s_.size() - at_ - kept));
        from_ = at_;
        held_ = kept;
        if (!s_.read(at_ + kept, more, window_.data() + kept))
            return false;
        held_ += more;
        return true;
    }

    StreamBytes& s_;
    std::vector<char> window_;
    qint64 from_ = 0;    // where the window begins in the stream
    qsizetype held_ = 0; // the bytes it holds
    qint64 at_ = 0;      // the next record
    XlsDecryptor* cipher_ = nullptr;
};

// A string within one record: its character count (`countBytes` of them),
// a byte of flags, its characters, appended to `out`. False when it runs
// past the record; `end` gets where it ends within the record.
bool recordString(const Record& r, qsizetype offset, int countBytes, QString& out, qsizetype& end)
{
    if (offset + countBytes + 1 > r.size)
        return false;
    const qsizetype count = countBytes == 1 ? r.u8(offset) : r.u16(offset);
    const bool wide = r.u8(offset + countBytes) & 1;
    const qsizetype from = offset + countBytes + 1;
    end = from + count * (wide ? 2 : 1);
    if (end > r.size)
        return false;
    appendChars(out, r.data + from, count, wide);
    return true;
}

// The data of a record and of the CONTINUE records after it, read as one
// run of bytes, except that characters of a string that go on in the next
// record go on after a byte of flags there (which says their width). Each
// CONTINUE record is read as the reading reaches it.
class Pieces {
public:
    Pieces(const Record& first, Records& records) : records_(records), piece_(first) {}

    bool u8(uint8_t& v)
    {
        if (!skipEmpty())
            return false;
        v = piece_.u8(o_++);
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
    // characters piece by piece, each seen only while it runs.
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
            // Characters that go on in a CONTINUE record do so after a byte
            // of flags, which some writers give a record of its own.
            if (left() == 0) {
                uint8_t f = 0;
                if (!next() || left() == 0 || !u8(f))
                    return false;
                wide = f & 1;
                continue;
            }
            const qsizetype take = std::min<qsizetype>(rest, left() / (wide ? 2 : 1));
            if (take == 0)  // a character cut in two
                return false;
            part_.truncate(0);
            appendChars(part_, piece_.data + o_, take, wide);
            add(QStringView(part_));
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

    Records& records_;
    Record piece_;
    qsizetype o_ = 0;
    QString part_;  // the characters handed to `add`, their room kept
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
        if (!data.string([&](QStringView part) {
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
    std::vector<qint64> sheetsAt;     // where each sheet begins, as its BOUNDSHEET says
    qsizetype sheet = -1;             // which of them is the sheet asked for
    int sheetType = 0;
    qint64 end = 0;                   // where the globals end
    QString sheetName;
    int sheets = 0;
    int firstType = 0;                // the first sheet's, the one read of a workbook of one
    QString firstName;
    bool sstSeen = false;
    XlsDecryptor cipher;              // of an encrypted stream
    bool unlocked = false;
    // The first of the other worksheets: their names and where they begin.
    QList<std::pair<QString, qint64>> others;
};

// The globals, from the first record of the stream to their end; the
// records after a FILEPASS record are decrypted as they are read.
SheetRead readGlobals(Records& records, const QString& sheet, Globals& g, TextBudget& budget)
{
    records.seek(0);
    Record r;
    if (!records.next(r))
        return SheetRead::Damaged;
    // Which Excel wrote the stream its first record tells, whatever its name.
    if (r.type == kBof2 || r.type == kBof3 || r.type == kBof4)
        return SheetRead::OldWorkbook;
    if (r.type != kBof || r.size < 4)
        return SheetRead::Damaged;
    switch (r.u16(0)) {
    case 0x0600:  // Excel 97-2003
        break;
    case 0x0500:  // Excel 5.0 and 95
        return SheetRead::OldWorkbook;
    default:      // no version of Excel's
        return SheetRead::Damaged;
    }
    if (r.u16(2) != 0x0005)
        return SheetRead::Damaged;
    while (records.next(r)) {
        switch (r.type) {
        case kEof:
            g.end = r.at + r.size;
            return SheetRead::Ok;
        case kFilePass:
            // The records after it are encrypted, once.
            if (std::exchange(g.unlocked, true))
                return SheetRead::Damaged;
            switch (g.cipher.open(QByteArray(r.data, r.size), r.at + r.size)) {
            case XlsUnlock::Opened: records.decryptWith(g.cipher); break;
            case XlsUnlock::Locked: return SheetRead::Protected;
            case XlsUnlock::Damaged: return SheetRead::Damaged;
            }
            break;
        case kDateMode:
            if (r.size < 2)
                return SheetRead::Damaged;
            g.date1904 = r.u16(0) == 1;
            break;
        case kFormat: {
            // A format only tells whether a number is a date or padded with
            // zeros: one whose code cannot be read shows it as General.
            if (r.size < 2)
                break;
            const uint16_t id = r.u16(0);
            QString code;
            Pieces data(r, records);
            if (!data.skip(2) || !data.string([&](QStringView part) { code += part; }) || !data.atEnd())
                code.clear();
            if (!g.formats.define(id, code))
                return SheetRead::TooLarge;
            break;
        }
        case kXf:
            if (r.size < 4)
                return SheetRead::Damaged;
            g.xfFormats.push_back(r.u16(2));
            break;
        case kBoundSheet: {
            QString name;
            qsizetype end = 0;
            if (r.size < 6 || !recordString(r, 6, 1, name, end) || end != r.size)
                return SheetRead::Damaged;
            if (++g.sheets == 1) {
                g.firstType = r.u8(5);
                g.firstName = name;
            }
            // Excel tells sheet names apart without regard to case; two
            // sheets of the name: whose cells are meant is no one's guess.
            if (name.compare(sheet, Qt::CaseInsensitive) != 0 && r.u8(5) == 0 && g.others.size() < kLookSheets)
                g.others.append({name, r.u32(0)});
            if (name.compare(sheet, Qt::CaseInsensitive) == 0) {
                if (g.sheet >= 0)
                    return SheetRead::Damaged;
                g.sheet = qsizetype(g.sheetsAt.size());
                g.sheetType = r.u8(5);
                g.sheetName = name;
            }
            // The sheets after it are not needed to find it.
            if (g.sheet < 0 || g.sheet == qsizetype(g.sheetsAt.size())) {
                if (g.sheetsAt.size() >= kMaxSheets)
                    return SheetRead::TooLarge;
                g.sheetsAt.push_back(r.u32(0));
            }
            break;
        }
        case kSst: {
            // A second table would shift every index after the first.
            if (std::exchange(g.sstSeen, true))
                return SheetRead::Damaged;
            const SheetRead s = readSst(Pieces(r, records), g.sst, budget);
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

// A cell kept for the columns asked for, until its row is handed on: where
// its text or number is kept.
struct Cell {
    // NoResult and Error: a cell whose value cannot be read (CellFault).
    enum Kind : uint8_t { Shared, Text, Number, Date, NoResult, Error };
    uint16_t row = 0;
    uint8_t column = 0;
    Kind kind = Text;
    uint32_t index = 0;  // of its shared string, its own text, or its number
};
static_assert(sizeof(Cell) == 8);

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

// A truth value as a cell shows it.
QString truthText(uint8_t value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

SheetRead sound(bool ok) { return ok ? SheetRead::Ok : SheetRead::Damaged; }

// The cells of a sheet's substream, and its width.
class SheetCells {
public:
    // The globals name the styles each cell names and the texts of its
    // shared strings; the texts the sheet keeps are counted in `budget`.
    SheetCells(const Globals& g, int columns, TextBudget& budget)
        : g_(g), columns_(columns), styles_(g.xfFormats.size()), budget_(budget)
    {
    }

    SheetRead read(Records& records, qint64 at);
    // The rows in order, each handed on.
    SheetRead handOut(RowFeed& feed);
    int width() const { return width_; }

private:
    // Counts a cell into the width: false for a column beyond the grid.
    bool widen(int column);
    // ... and keeps it when its column is asked for: a number (under the
    // style `xf`, or under none, as Excel 2.1's records give it, for -1), a
    // shared string, or a text the sheet keeps of its own.
    SheetRead number(uint16_t row, uint16_t column, int xf, double value);
    SheetRead shared(uint16_t row, uint16_t column, uint32_t index);
    SheetRead ownText(uint16_t row, uint16_t column, QStringView text);
    // ... or keeps a cell whose value cannot be read (Cell::NoResult or
    // Cell::Error).
    SheetRead faulty(uint16_t row, uint16_t column, Cell::Kind kind);
    // A truth value, or an error when `error`.
    SheetRead truthOrError(uint16_t row, uint16_t column, uint8_t value, bool error);
    SheetRead keep(uint16_t row, uint16_t column, Cell::Kind kind, uint32_t index);
    SheetRead cellRecord(const Record& r, Records& records);
    SheetRead formula(const Record& r, uint16_t row, uint16_t column, uint16_t xf);
    // The formula whose text did not come.
    SheetRead noResult();
    SheetRead oldCell(const Record& r, uint16_t row, uint16_t column);
    // What the style shows of a number (NumberShow).
    int shows(uint16_t xf);

    const Globals& g_;
    int columns_;
    size_t styles_;
    TextBudget& budget_;
    int width_ = 0;
    std::vector<Cell> cells_;
    std::vector<double> numbers_;
    std::vector<uint8_t> shows_;  // of each number, what its style shows
    // Whether the cells came in the order of their rows and columns, as
    // writers give them, so that they need no sorting.
    bool inOrder_ = true;
    StringTable texts_;
    QString scratch_;             // a text being read, its room kept
    std::vector<int16_t> showsXf_;  // per cell style: what it shows, -1 not yet known
    std::vector<bool> hidden_;    // by row, once a row is hidden
    // The merged ranges of several rows that begin in a column asked for:
    // first row, last row, column.
    struct Merge {
        uint16_t first, last, column;
    };
    std::vector<Merge> merges_;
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

SheetRead SheetCells::number(uint16_t row, uint16_t column, int xf, double value)
{
    if (!widen(column) || xf >= int(styles_))
        return SheetRead::Damaged;
    // A number Excel has none of (NaN, an infinity), as other programs may
    // write one: a cell of no value, named as an error value is.
    if (!std::isfinite(value))
        return faulty(row, column, Cell::Error);
    if (column >= columns_)
        return SheetRead::Ok;
    const int show = xf >= 0 ? shows(uint16_t(xf)) : kShowNumber;
    const SheetRead s = keep(row, column, show == kShowDate ? Cell::Date : Cell::Number, uint32_t(numbers_.size()));
    if (s == SheetRead::Ok) {
        numbers_.push_back(value);
        shows_.push_back(uint8_t(show));
    }
    return s;
}

SheetRead SheetCells::shared(uint16_t row, uint16_t column, uint32_t index)
{
    if (!widen(column))
        return SheetRead::Damaged;
    return column < columns_ ? keep(row, column, Cell::Shared, index) : SheetRead::Ok;
}

SheetRead SheetCells::ownText(uint16_t row, uint16_t column, QStringView text)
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
    return keep(row, column, Cell::Text, uint32_t(texts_.size() - 1));
}

SheetRead SheetCells::faulty(uint16_t row, uint16_t column, Cell::Kind kind)
{
    if (!widen(column))
        return SheetRead::Damaged;
    return column < columns_ ? keep(row, column, kind, 0) : SheetRead::Ok;
}

SheetRead SheetCells::truthOrError(uint16_t row, uint16_t column, uint8_t value, bool error)
{
    return error ? faulty(row, column, Cell::Error) : ownText(row, column, truthText(value));
}

SheetRead SheetCells::keep(uint16_t row, uint16_t column, Cell::Kind kind, uint32_t index)
{
    // More cells than the grid's columns asked for hold repeat one.
    if (cells_.size() >= size_t(kSheetMaxRows) * size_t(columns_))
        return SheetRead::Damaged;
    if (!cells_.empty()) {
        const Cell& last = cells_.back();
        inOrder_ = inOrder_ && (row > last.row || (row == last.row && column > last.column));
    }
    cells_.push_back({row, uint8_t(column), kind, index});
    return SheetRead::Ok;
}

SheetRead SheetCells::formula(const Record& r, uint16_t row, uint16_t column, uint16_t xf)
{
    // The result: a number, or (marked by 0xFFFF in its last two bytes) a
    // text that follows, a truth value, an error or an empty text. The
    // records of Excel 3.0 and 4.0 have the same result in fewer bytes.
    if (r.size < (r.type == kFormula ? 20 : 18))
        return SheetRead::Damaged;
    if (r.u16(12) != 0xFFFF)
        return number(row, column, xf, r.f64(6));
    const uint8_t kind = r.u8(6), value = r.u8(8);
    switch (kind) {
    case 0:
        pending_ = true;
        pendingRow_ = row;
        pendingColumn_ = column;
        return sound(widen(column));
    case 1:
    case 2: return truthOrError(row, column, value, kind == 2);
    case 3: return sound(widen(column));
    default: return SheetRead::Damaged;  // a result of no kind Excel has
    }
}

SheetRead SheetCells::noResult()
{
    pending_ = false;
    return faulty(pendingRow_, pendingColumn_, Cell::NoResult);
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
    const bool general = (r.u8(4) & 0x3F) == 0 && (r.u8(5) & 0x3F) == 0;
    switch (r.type) {
    case kBlank2:
        return sound(r.size == 7 && widen(column));
    case kInteger2:
        return r.size == 9 && general ? number(row, column, -1, r.u16(7)) : SheetRead::Damaged;
    case kNumber2:
        return r.size == 15 && general ? number(row, column, -1, r.f64(7)) : SheetRead::Damaged;
    case kBoolErr2: {
        if (r.size != 9)
            return SheetRead::Damaged;
        return truthOrError(row, column, r.u8(7), r.u8(8));
    }
    case kLabel2: {
        if (r.size < 8 || r.size != 8 + r.u8(7))
            return SheetRead::Damaged;
        for (qsizetype i = 8; i < r.size; ++i)
            if (r.u8(i) >= 0x80)
                return SheetRead::Damaged;
        scratch_.truncate(0);
        appendChars(scratch_, r.data + 8, r.size - 8, false);
        return ownText(row, column, scratch_);
    }
    }
    return SheetRead::Damaged;
}

// One record of the sheet's cells.
SheetRead SheetCells::cellRecord(const Record& r, Records& records)
{
    // A formula's text comes in the STRING record after it, behind the
    // records that share or spread the formula; a formula without it was
    // saved without its result.
    if (pending_ && r.type != kString) {
        if (r.type == kShrFmla || r.type == kArray || r.type == kTable || r.type == kContinue)
            return SheetRead::Ok;
        const SheetRead s = noResult();
        if (s != SheetRead::Ok)
            return s;
    }
    if (r.type == kString) {
        scratch_.truncate(0);
        Pieces data(r, records);
        if (!data.string([&](QStringView part) { scratch_ += part; }) || !data.atEnd())
            return SheetRead::Damaged;
        return std::exchange(pending_, false) ? ownText(pendingRow_, pendingColumn_, scratch_) : SheetRead::Ok;
    }
    // Cells merged into one: ranges of eight bytes each after their count.
    if (r.type == kMergedCells) {
        if (r.size < 2 || r.size != 2 + 8 * qsizetype(r.u16(0)))
            return SheetRead::Damaged;
        for (qsizetype at = 2; at < r.size; at += 8) {
            const uint16_t top = r.u16(at), bottom = r.u16(at + 2), left = r.u16(at + 4), right = r.u16(at + 6);
            if (std::min(left, right) >= kXlsColumns)
                return SheetRead::Damaged;
            if (top == bottom || std::min(left, right) >= columns_)
                continue;
            if (merges_.size() >= kMaxMerges)
                return SheetRead::TooLarge;
            merges_.push_back({std::min(top, bottom), std::max(top, bottom), std::min(left, right)});
        }
        return SheetRead::Ok;
    }
    // A row the sheet hides: a ROW record with its flag. One of another
    // size tells nothing of its row.
    if (r.type == kRow) {
        if (r.size == 16 && (r.u16(12) & 0x20)) {
            hidden_.resize(kSheetMaxRows);
            hidden_[r.u16(0)] = true;
        }
        return SheetRead::Ok;
    }
    switch (r.type) {
    case kLabelSst: case kLabel: case kRString: case kNumber: case kRk: case kMulRk: case kBoolErr:
    case kFormula: case kFormula3: case kFormula4: case kBlank: case kMulBlank:
        // A cell's row, column and style come first.
        if (r.size < 6)
            return SheetRead::Damaged;
        break;
    case kBlank2: case kInteger2: case kNumber2: case kLabel2: case kBoolErr2:
        return r.size < 4 ? SheetRead::Damaged : oldCell(r, r.u16(0), r.u16(2));
    default:
        return SheetRead::Ok;
    }
    const uint16_t row = r.u16(0), column = r.u16(2), xf = r.u16(4);
    if (xf >= styles_)
        return SheetRead::Damaged;
    // A cell record of a fixed size has that size: a length that says
    // otherwise is damaged, and so is what would be read after it.
    switch (r.type) {
    case kLabelSst:
        return r.size == 10 ? shared(row, column, r.u32(6)) : SheetRead::Damaged;
    case kLabel:
    case kRString: {
        // An empty text some writers give without its byte of flags.
        if (r.type == kLabel && r.size == 8 && r.u16(6) == 0)
            return sound(widen(column));
        scratch_.truncate(0);
        qsizetype end = 0;
        if (!recordString(r, 6, 2, scratch_, end))
            return SheetRead::Damaged;
        // Formatting runs follow a text with them; some writers end a plain
        // one with NUL bytes, no part of it.
        for (qsizetype i = end; r.type == kLabel && i < r.size; ++i)
            if (r.u8(i) != 0)
                return SheetRead::Damaged;
        return ownText(row, column, scratch_);
    }
    case kNumber:
        // Some writers give four zero bytes more.
        return r.size == 14 || (r.size == 18 && r.u32(14) == 0) ? number(row, column, xf, r.f64(6))
                                                                 : SheetRead::Damaged;
    case kRk:
        return r.size == 10 ? number(row, column, xf, rkValue(r.u32(6))) : SheetRead::Damaged;
    case kMulRk: {
        const qsizetype n = (r.size - 6) / 6;
        if ((r.size - 6) % 6 != 0 || n == 0 || r.u16(r.size - 2) != column + n - 1)
            return SheetRead::Damaged;
        for (qsizetype k = 0; k < n; ++k) {
            const SheetRead s = number(row, uint16_t(column + k), r.u16(4 + 6 * k), rkValue(r.u32(6 + 6 * k)));
            if (s != SheetRead::Ok)
                return s;
        }
        return SheetRead::Ok;
    }
    case kBoolErr:
        // OpenOffice.org writes a byte more.
        if (r.size != 8 && r.size != 9)
            return SheetRead::Damaged;
        return truthOrError(row, column, r.u8(6), r.u8(7));
    case kFormula:
    case kFormula3:
    case kFormula4:
        return formula(r, row, column, xf);
    case kBlank:
        return sound(r.size == 6 && widen(column));
    case kMulBlank: {
        const qsizetype n = (r.size - 6) / 2;
        const uint16_t last = r.u16(r.size - 2);
        return sound((r.size - 6) % 2 == 0 && n > 0 && last == column + n - 1 && widen(last));
    }
    }
    return SheetRead::Ok;
}

SheetRead SheetCells::read(Records& records, qint64 at)
{
    if (at < 0 || at >= records.size())
        return SheetRead::Damaged;
    // Room for the most cells the stream can hold (six bytes a cell in a row
    // of numbers), which is only touched as far as it fills.
    cells_.reserve(std::min(size_t(records.size() / 6), size_t(kSheetMaxRows) * size_t(columns_)));
    records.seek(at);
    Record r;
    if (!records.next(r) || r.type != kBof || r.size < 4 || r.u16(0) != 0x0600 || r.u16(2) != 0x0010)
        return SheetRead::Damaged;
    // Charts within the sheet are substreams of their own.
    int depth = 1;
    while (records.next(r)) {
        if (r.type == kBof || r.type == kEof) {
            const SheetRead s = pending_ ? noResult() : SheetRead::Ok;
            if (s != SheetRead::Ok)
                return s;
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

int SheetCells::shows(uint16_t xf)
{
    if (xf >= g_.xfFormats.size())
        return kShowNumber;
    if (showsXf_.empty())
        showsXf_.assign(g_.xfFormats.size(), -1);
    if (showsXf_[xf] < 0)
        showsXf_[xf] = int16_t(g_.formats.shows(g_.xfFormats[xf]));
    return showsXf_[xf];
}

SheetRead SheetCells::handOut(RowFeed& feed)
{
    for (const Merge& m : merges_)
        if (!feed.merge(qint64(m.first) + 1, qint64(m.last) + 1, m.column))
            return SheetRead::TooLarge;
    // Cells out of order are read as if in order; one cell written twice is
    // then beside itself.
    if (!inOrder_)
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
            if (c.kind == Cell::Shared && c.index >= uint64_t(g_.sst.size()))
                return SheetRead::Damaged;
            QString text;
            QStringView kept;
            switch (c.kind) {
            case Cell::Shared: kept = g_.sst.at(c.index); break;
            case Cell::Text: kept = texts_.at(c.index); break;
            case Cell::Date: text = DateSerialText(numbers_[c.index], g_.date1904); break;
            case Cell::Number:
                text = shows_[c.index] == kShowNumber ? NumberText(numbers_[c.index])
                                                      : PaddedText(numbers_[c.index], shows_[c.index]);
                break;
            case Cell::NoResult: feed.faulty(c.column, CellFault::NoResult); continue;
            case Cell::Error: feed.faulty(c.column, CellFault::Error); continue;
            }
            if (!feed.spend(text.size() + kept.size()))
                return SheetRead::TooLarge;
            if (kept.isEmpty())
                feed.cell(c.column, std::move(text));
            else
                feed.cell(c.column, kept);
        }
        const SheetRead r = feed.row(qint64(row) + 1, row < hidden_.size() && hidden_[row]);
        if (r != SheetRead::Ok)
            return r;
    }
    feed.end();
    return SheetRead::Ok;
}

// Whether a BOF record lies at `at`.
bool bofAt(Records& records, qint64 at)
{
    Record r;
    if (at < 0 || at >= records.size())
        return false;
    records.seek(at);
    return records.next(r) && r.type == kBof;
}

// Where the substream that begins at `at` ends (charts within it are
// substreams of their own); -1 where none begins or ends, or where its
// records are more bytes than `walk` has left.
qint64 substreamEnd(Records& records, qint64 at, qint64& walk)
{
    if (!bofAt(records, at))
        return -1;
    Record r;
    for (int depth = 1; records.next(r);) {
        walk -= 4 + r.size;
        if (walk < 0)
            return -1;
        if (r.type == kBof)
            ++depth;
        else if (r.type == kEof && --depth == 0)
            return r.at + r.size;
    }
    return -1;
}

// Where the sheet asked for begins, as LibreOffice finds it: where its
// BOUNDSHEET record says, when a BOF record lies there; else (some writers
// give a place a few bytes past it) where the sheet before it ends, or the
// globals for the first, as the substreams follow each other. The sheets
// before it are walked over no more bytes than the stream has: sheets that
// place themselves again and again in one substream are no layout a writer
// gives.
qint64 sheetStart(Records& records, const Globals& g)
{
    const std::vector<qint64>& at = g.sheetsAt;
    if (bofAt(records, at[size_t(g.sheet)]))
        return at[size_t(g.sheet)];
    qint64 next = g.end, walk = records.size();
    for (qsizetype i = 0; i < g.sheet && next >= 0; ++i)
        next = substreamEnd(records, bofAt(records, at[size_t(i)]) ? at[size_t(i)] : next, walk);
    return next;
}

// Whether the substream of a sheet that begins at `at` holds a cell of a
// value among its first kLookRecords records.
bool holdsValue(Records& records, qint64 at)
{
    if (!bofAt(records, at))
        return false;
    Record r;
    for (int n = 0; n < kLookRecords && records.next(r) && r.type != kEof; ++n)
        switch (r.type) {
        case kLabelSst:
        case kLabel:
        case kRString:
        case kNumber:
        case kRk:
        case kMulRk:
        case kBoolErr:
        case kFormula:
        case kFormula3:
        case kFormula4: return true;
        default: break;
        }
    return false;
}

// The sheet named `sheet` of the workbook stream `stream`: its globals, then
// its own substream, each read in order.
SheetRead readStream(StreamBytes& stream, const QString& sheet, RowFeed& feed, int& width, QString* name)
{
    width = 0;
    Records records(stream);
    Globals g;
    SheetRead r = readGlobals(records, sheet, g, feed.budget());
    if (r != SheetRead::Ok)
        return r;
    if (g.sheet < 0 && g.sheets == 1) {
        g.sheet = 0;
        g.sheetType = g.firstType;
        g.sheetName = g.firstName;
    }
    if (name)
        *name = g.sheetName;
    // Only a worksheet has cells.
    if (g.sheet < 0 || g.sheetType != 0)
        return SheetRead::NoSheet;
    SheetCells cells(g, feed.columns(), feed.budget());
    r = cells.read(records, sheetStart(records, g));
    if (r != SheetRead::Ok)
        return r;
    width = cells.width();
    r = cells.handOut(feed);
    if (r == SheetRead::Ok && g.sheets > 1)
        for (const auto& [other, at] : std::as_const(g.others))
            if (holdsValue(records, at))
                feed.otherSheet(other);
    return r;
}

}  // namespace

bool IsOldExcelFile(const QByteArray& head)
{
    if (head.size() < 8)
        return false;
    // A BOF record of Excel 2.1 to 4.0: version, then the kind of sheet
    // (worksheet, chart, macro sheet, or the workbook of Excel 4.0).
    const uint16_t type = LeU16(head, 0), size = LeU16(head, 2), kind = LeU16(head, 6);
    return (type == kBof2 || type == kBof3 || type == kBof4) && size >= 4 && size <= 16 &&
           (kind == 0x0010 || kind == 0x0020 || kind == 0x0040 || kind == 0x0100);
}

SheetRead ReadXlsStream(const QByteArray& stream, const QString& sheet, RowFeed& feed, int& width, QString* name)
{
    StreamBytes bytes(stream);
    return readStream(bytes, sheet, feed, width, name);
}

SheetRead ReadXls(QIODevice& file, const QString& sheet, RowFeed& feed, int& width, QString* name)
{
    width = 0;
    StreamBytes stream;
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
                       ? ReadEncryptedXlsx(c, sheet, feed, width, name)
                       : SheetRead::NotWorkbook;
        }
    }
    const SheetRead r = readStream(stream, sheet, feed, width, name);
    if (!stream.failed())
        return r;
    width = 0;
    return SheetRead::Unreadable;
}
