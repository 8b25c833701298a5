#pragma once
// What the two workbook readers (.xlsx and .xls) share: the bounds of a read,
// the text of a number cell (a date, or padded with zeros, when its style
// shows one so), the table of shared strings, and the hand-over of rows in
// order, merged cells given the values the sheet shows in them.
#include "platform/services.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <vector>

// The grid of a workbook: a cell beyond it is no cell of a sound file.
constexpr qint64 kSheetLastRow = 1048576;
constexpr int kSheetLastColumn = 16384;

// Text, in UTF-16 units, that one read may hold (the shared strings and the
// cell texts it keeps) and that it may hand out (every character of the
// cells it hands on, which the import parses). The file's bytes hold what
// the workbook keeps, but a shared string is one text that many cells may
// name: the program's own export of 20,000 contacts whose card histories are
// alike hands out some 26 characters for each byte of its file. Beyond a
// first 32M, a read holds and hands out at most 32 for each byte of its
// file, so that what it costs follows the file's size; it hands out never
// more than 256M, well above the 170M of 65,535 contacts with every field
// filled and a card history of sixty entries, and holds never more than 64M
// (128 MB): the shared strings of 65,535 contacts with every field filled
// and a card history of twenty transactions, each text its own, come to
// some 60M, and the import holds as much again.
constexpr qint64 kTextFloorChars = 32 << 20;
constexpr qint64 kTextCharsPerFileByte = 32;
constexpr qint64 kTextMostChars = 256 << 20;
constexpr qint64 kTextMostHeld = 64 << 20;
// Shared strings of a workbook: 64 for each of 65,536 contacts, more than
// the texts a contact has.
constexpr qsizetype kMaxSharedStrings = 1 << 22;
// Number formats a workbook defines: Excel keeps some 250 of its own, and no
// writer more than the formats its cells use.
constexpr qsizetype kMaxNumberFormats = 1 << 16;

// The text a read may still hold, or hand out (see above).
class TextBudget {
public:
    explicit TextBudget(qint64 fileBytes = 0, qint64 most = kTextMostHeld) : left_(std::min(most, TextLimit(fileBytes))) {}
    // What a read of a file of `fileBytes` may hand out.
    static qint64 TextLimit(qint64 fileBytes)
    {
        return std::min(kTextMostChars, kTextFloorChars + kTextCharsPerFileByte * std::max<qint64>(fileBytes, 0));
    }
    // Counts text held: false once the read holds more than it may.
    bool spend(qint64 chars)
    {
        left_ -= chars;
        return left_ >= 0;
    }

private:
    qint64 left_;
};

// A whole number that a cell's text writes digit by digit, of at most this
// many digits, is read as its digits: more than any card, ID or phone number
// has. A number of more is read as its text with an exponent, as a
// spreadsheet shows it.
constexpr int kWholeNumberDigits = 21;

// A spreadsheet's number (a double) tells every whole number below 2^53
// (9,007,199,254,740,992, sixteen digits) from the next. Past it, it does not
// hold the last digits of the number typed: an 18-digit ID number a
// spreadsheet made a number (330106198001011234) is one of many it stands
// for, and is read as a spreadsheet shows it, with its exponent, never with
// digits the file does not hold.
constexpr double kWholeExactBelow = 9007199254740992.0;

// Whether a number cell's text is a number no spreadsheet holds, as some
// programs write one: NaN, an infinity (INF, -inf, Infinity), or one past
// the range of a double (1e400, 1e-400).
bool NotFiniteNumber(QByteArrayView text);

// A number as a cell shows it without a style: a whole one below
// kWholeExactBelow as its digits (6222021234567891, 1000000000000000), any
// other in its shortest form of at most 15 significant digits.
QString NumberText(double value);

// What a cell's number format shows of a number, as a reader gives it:
// the number as General shows it (kShowNumber: General, "0.00", and "@",
// which marks the cell as text and shows a number as General does), the
// day it holds (kShowDate: the whole date, its year and day included,
// whatever of it the format shows: a date typed as 3/5 and shown as 3月5日
// holds the year it was typed in, and "mmm-yy" the day), or a whole number
// padded with zeros to a width of 2 to 255 digits ("000000" shows 123 as
// 000123), the width its value.
enum NumberShow : uint8_t { kShowNumber = 0, kShowDate = 1 };

// A number under a date style (an Excel date serial, in the 1900 or the 1904
// system): the day in the program's short date form, 29285 -> "1980-03-05",
// its time of day left out. A number that is no day a workbook can show
// (before its first day, past 9999-12-31) keeps its own text.
QString DateSerialText(double serial, bool date1904);
// A day in that form.
QString DayText(QDate day);

// A number under a format that pads it with zeros to `width` digits, as the
// format shows it: rounded to a whole one (123.5 -> "000124"), its sign
// before the zeros. One too large to be told from the next whole number
// keeps its own text.
QString PaddedText(double value, int width);
// Pads the whole number written from `from` on in `text` (its digits after
// a sign) with zeros to `width` digits, in place.
void PadDigits(QString& text, qsizetype from, int width);

// What a number format shows (NumberShow, or the width it pads to): the
// format code when the workbook defines one, else the built-in format `id`
// (those of a Chinese Excel). A format of a time of day alone shows the
// number.
int FormatShows(int id, const QString* code);

// The number formats a workbook defines, each told once what it shows
// however many styles name it; a format the workbook does not define is a
// built-in one.
class NumberFormats {
public:
    // False past the formats a workbook may define.
    bool define(qint64 id, const QString& code);
    int shows(qint64 id) const;

private:
    QHash<qint64, uint8_t> shows_;
};

// The least characters a block of a string table has room for.
constexpr qsizetype kStringBlockChars = 1 << 20;

// A workbook's shared strings (or a sheet's own texts), kept end to end in
// blocks of a million characters or more, each string whole in one block: the
// table grows without copying the strings it ended, and without holding twice
// its size while it grows; a string longer than a block grows in place, its
// block twice as large each time.
class StringTable {
public:
    // A string is appended in parts, then ended.
    void append(QStringView part);
    // The block the string being appended goes on in, with room for `chars`
    // more characters, which a reader may append to it itself.
    QString& room(qsizetype chars)
    {
        if (!blocks_.empty() && blocks_.back().size() + chars <= blocks_.back().capacity())
            return blocks_.back();
        return grow(chars);
    }
    void end() { ends_.push_back(chars()); }
    // The block of the string being appended, and where in it the characters
    // appended from `from` on (within that string, before chars()) begin:
    // they may be rewritten in place, never lengthened.
    QString& tail(qsizetype from, qsizetype& at)
    {
        at = from - starts_.back();
        return blocks_.back();
    }
    // The characters appended so far.
    qsizetype chars() const { return starts_.empty() ? 0 : starts_.back() + blocks_.back().size(); }
    // The characters its blocks have room for: never more than twice those
    // it holds and kStringBlockChars, however its strings came in parts.
    qsizetype capacity() const
    {
        qsizetype n = 0;
        for (const QString& b : blocks_)
            n += b.capacity();
        return n;
    }
    qsizetype size() const { return qsizetype(ends_.size()); }
    // String i; an empty text for an index that names none.
    QStringView at(qint64 i) const;

private:
    // room() where the last block has none.
    QString& grow(qsizetype chars);

    std::vector<QString> blocks_;
    std::vector<qsizetype> starts_;  // where each block begins among all characters
    std::vector<qsizetype> ends_;    // where each string ends
};

// Hands a reader's rows on in order: every row that holds a value, the
// first of them the sheet's titles (as Excel takes the first row of what a
// sheet uses), or one empty row for a sheet that holds none; and keeps the
// read's text budget, that of a file of `fileBytes`. A row is made cell by
// cell and handed on whole, its texts seen, not copied: a cell's own text is
// kept end to end with the row's others in one buffer.
class RowFeed {
public:
    RowFeed(int columns, const SheetRowSink& sink, qint64 fileBytes = 0);
    int columns() const { return columns_; }
    // A cell of the row being read (a column asked for): a text the reader
    // keeps until the row is handed on (a shared string), or one of the
    // cell's own. An empty text leaves the cell empty; one of a column not
    // asked for is dropped, the reader counting such a cell (countOutside).
    void cell(int column, QStringView kept);
    void cell(int column, const QString& own)
    {
        const qsizetype from = own_.size();
        own_ += own;
        ownCell(column, from);
    }
    // The row's own texts: a reader appends a cell's text to them, then names
    // the characters from `from` on as that cell's with ownCell(). A text the
    // cell does not take (empty, or of a column not asked for) is dropped.
    QString& ownTexts() { return own_; }
    void ownCell(int column, qsizetype from);
    // A cell of the row whose value cannot be read: handed on empty, named
    // among the row's faulty cells. Cells come left to right.
    void faulty(int column, CellFault fault);
    // A cell past the columns read that holds a value: only counted.
    void countOutside();
    // The last cell counted so far is none: a later one of its place
    // replaces it.
    void forgetOutside();
    // The cell of that column, given, may not be what it shows: it is named
    // among the row's faulty cells as Stale.
    void stale(int column);
    // The cell of that column given so far is none: the row's last given,
    // which a later one of the column replaces.
    void forget(int column);
    // Hands the row on when one of its cells holds a value (or one that
    // cannot be read), with its number in the sheet (from 1) and whether the
    // sheet hides it, then begins the next one empty. TooLarge when the sink
    // takes no more.
    SheetRead row(qint64 number, bool hidden = false);
    // The empty row of a sheet that gave none.
    void end();
    // A range of cells merged into one, from row `first` to row `last` (in
    // the sheet, from 1) and from column `column` on; told before the rows.
    // The cell of that column of each row the range covers after its first
    // gives the value of the range's first cell (the value the sheet shows
    // over the range), whatever it holds itself, in every row handed on. A
    // range of one row, right of the columns asked for, or whose first cell
    // holds no value, changes nothing.
    // False past the ranges a read takes.
    bool merge(qint64 first, qint64 last, int column);
    // A row (in the sheet, from 1) that a table of the sheet names its
    // totals row; told before the rows. Past what a read takes
    // (kMaxTables, kMaxTotalsRows) it is not kept.
    void totalsRow(qint64 number);
    // Counts text the read hands out: false once past its bound.
    bool spend(qint64 chars) { return handOut_.spend(chars); }
    // What the read holds.
    TextBudget& budget() { return budget_; }
    // The workbook's other worksheets that hold a value among their first
    // cells, as a short look at each of the first kLookSheets tells: not
    // read, only named.
    void otherSheet(const QString& name) { otherSheets_ << name; }
    const QStringList& otherSheets() const { return otherSheets_; }

private:
    // The cells of row `number` that merged ranges cover given their values;
    // false past what the read may hold or hand out.
    bool fillMerged(qint64 number);

    int columns_;
    SheetRowSink sink_;
    TextBudget budget_, handOut_;
    qint64 handed_ = 0;
    std::vector<QStringView> cells_;
    // Where each cell's own text lies in own_: size 0 for none.
    struct Own {
        qsizetype from = 0, size = 0;
    };
    std::vector<Own> owned_;
    std::vector<FaultyCell> faulty_;
    QString own_;
    bool holds_ = false;
    // The merged ranges, by their first rows once the rows begin; those
    // whose first row is passed, the one of each column that covers rows
    // being read, with the value of its first cell.
    struct Merge {
        qint64 first, last;
        int column;
    };
    std::vector<Merge> merges_;
    size_t nextMerge_ = 0;
    bool mergesSorted_ = true;
    struct Covering {
        qint64 first = 0, last = 0;  // none where last is 0
        QString value;
    };
    std::vector<Covering> covering_;
    int coverings_ = 0;
    // The totals rows of the sheet's tables, and the first of them not
    // passed, once the rows begin.
    std::vector<qint64> totals_;
    size_t nextTotals_ = 0;
    bool totalsSorted_ = true;
    bool merged_ = false;  // the row being handed on
    int outside_ = 0;      // its cells past the columns read that hold a value
    // A cell was forgotten: whether the row holds a value is told again.
    bool forgot_ = false;
    QStringList otherSheets_;
};

// The merged ranges a read takes (some 24 MB): more than a sheet of 65,536
// rows of fifty columns has in ranges of four rows.
constexpr size_t kMaxMerges = 1 << 20;
// The tables of a sheet whose totals rows a read takes, and the totals rows
// it takes of each (a table has one at most, as Excel makes them).
constexpr size_t kMaxTables = 1024;
constexpr qint64 kMaxTotalsRows = 4;
// The other sheets of a workbook looked at for a value, and how far: the
// tokens of an .xlsx sheet's XML, the records of an .xls sheet.
constexpr int kLookSheets = 32;
constexpr int kLookTokens = 4096, kLookRecords = 4096;
