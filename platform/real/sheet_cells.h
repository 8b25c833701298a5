#pragma once
// What the two workbook readers (.xlsx and .xls) share: the bounds of a read,
// the text of a number cell (a date when its style shows one), the table of
// shared strings, and the hand-over of rows in order.
#include "platform/services.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// The grid of a workbook: a cell beyond it is no cell of a sound file.
constexpr qint64 kSheetLastRow = 1048576;
constexpr int kSheetLastColumn = 16384;

// Text, in UTF-16 units, that one read may hold: the cells it hands out all
// together, and a workbook's shared strings. A sheet of 65,536 contacts of
// 500 characters each fits; what the import keeps of it stays well within
// the program's memory.
constexpr qint64 kMaxCellChars = 32 << 20;
constexpr qint64 kMaxSharedChars = 32 << 20;
// Shared strings of a workbook: 32 for each of 65,536 contacts, twice as
// many texts as a contact has.
constexpr qsizetype kMaxSharedStrings = 1 << 21;

// A number as a cell shows it without a style: its shortest form.
QString NumberText(double value);

// A number under a date style (an Excel date serial, in the 1900 or the 1904
// system): the day in the program's short date form, 29285 -> "1980-03-05",
// its time of day left out. A number that is no day a workbook can show
// (before its first day, past 9999-12-31) keeps its own text.
QString DateSerialText(double serial, bool date1904);

// Whether a number format shows a date: the format code when the workbook
// defines one, else the built-in format `id` (those of a Chinese Excel).
// A format of a time of day alone is no date.
bool IsDateFormat(int id, const QString* code);

// A workbook's shared strings, kept end to end in one text.
class StringTable {
public:
    // A string is appended in parts, then ended.
    void append(QStringView part) { text_ += part; }
    void end() { ends_.push_back(text_.size()); }
    // The characters appended so far.
    qsizetype chars() const { return text_.size(); }
    qsizetype size() const { return qsizetype(ends_.size()); }
    // String i; an empty text for an index that names none.
    QStringView at(qint64 i) const;

private:
    QString text_;
    std::vector<qsizetype> ends_;
};

// Hands a reader's rows on in order: the first row always (empty when the
// sheet has none before a later one, or none at all), every later row that
// holds a value; and counts the text the cells hand out.
class RowFeed {
public:
    RowFeed(int columns, const SheetRowSink& sink) : columns_(columns), sink_(sink) {}
    int columns() const { return columns_; }
    // Row `index` (from 0, after every row handed before), `columns` cells.
    // TooManyRows past an old sheet's rows.
    SheetRead row(qint64 index, const QStringList& cells, bool holdsValue);
    // The first row, when the sheet gave none.
    void end();
    // Counts text a cell hands out: false once the cells hold more than a
    // read may.
    bool spend(qsizetype chars)
    {
        chars_ += chars;
        return chars_ <= kMaxCellChars;
    }

private:
    int columns_;
    SheetRowSink sink_;
    qint64 handed_ = 0;
    qint64 chars_ = 0;
};
