#pragma once
// One contact read from an exchange file: the record and, beside it, the full
// remark and the card history that the record's fields cannot hold.
#include "core/records.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <limits>
#include <span>

struct ImportLine {
    BirthRec rec;
    // Whole remark, right-trimmed, its line breaks as ">>"; after it the
    // values that no field took as the file writes them (`kept`).
    QString beizhu;
    QString jifenProc;  // card history in its comma form, or empty
    // Those values, each "title:value" under its column's title, in the
    // order they were read.
    QStringList kept;
    // Among them a date the contact has (a birthday, a wedding day or an
    // extra date): its greeting is not switched off for want of one.
    bool dateKept = false;
    // The columns of a date or a card number (bit c for column c) whose
    // value, kept in the remark, is words without a number, which no date
    // and no card number is ("欢迎光临", "金卡享折扣").
    uint64_t wordsOnly = 0;
    // The characters of remark and card history the import may still hold,
    // set before the line is read: the remark, and each value kept whole in
    // it, count against it before they are copied. A line that would hold
    // more is `tooLarge`: what is past it is never copied, and the reading
    // of its fields stops there.
    qint64 room = std::numeric_limits<qint64>::max();
    bool tooLarge = false;
};

// Keeps a value of the file that no field takes as it is written: whole (its
// line breaks and TABs a blank each) under `title`, to follow the remark.
void KeepInRemark(ImportLine& line, QStringView title, QStringView value);
// The same, its lines as the remark's own (">>").
void KeepLinesInRemark(ImportLine& line, QStringView title, QStringView value);

// The line parsers of the contact files of every version. None refuses a line:
// a value that breaks its rule is dropped, and an empty rec.About tells the
// caller that the line holds no contact. `now` is the moment of the import
// (the year of year-less dates, the time stamp of a made-up card history).
// The record's key and sent flags are left as they were.
void ParseBirthLineV52(const QString& line, ImportLine& out, const QDateTime& now);
// The same over a workbook's row, each cell one column. The cells after the
// fiftieth, which no field takes, are kept in the remark, each under its
// title in `titles` (that of the 51st cell first), or under its place
// ("第51列") where it has none.
void ParseBirthRowV52(std::span<const QStringView> cells, ImportLine& out, const QDateTime& now,
                      std::span<const QString> titles = {});
void ParseBirthLineV51(const QString& line, ImportLine& out, const QDateTime& now);
void ParseBirthLineV50(const QString& line, ImportLine& out, const QDateTime& now);
void ParseBirthLineV31(const QString& line, ImportLine& out, const QDateTime& now);
void ParseBirthLineV20(const QString& line, ImportLine& out, const QDateTime& now);

// The first line of a field that holds a character other than blanks of any
// width, TABs and `chars`, as the fields of one word (a name, a category)
// are read from it; empty for none. `more`: a line follows it.
QStringView WordLine(QStringView field, QStringView chars, bool& more);
// The line of a name's cell that the name is read from: the first that holds
// a character other than blanks and commas.
QStringView NameLine(QStringView cell);
// A name as its field takes it from the line it is read from: without
// commas, and without blanks between two Han characters (王 芳 is 王芳) or of
// no width; blanks of every width between words of other scripts one blank
// (Kim Minsu, Nguyễn Thị Hoa). A view of the line, or of `own`.
QStringView NameText(QStringView line, QString& own);

// A card history that is sound (groups of four items, a date first, a signed
// amount of 1..8 digits last, the first one added) and sums to the balance.
bool ChkJifenProc(QStringView history, int32_t balance);

// A solar date as the exchange files write it: a four-digit year, a one- or
// two-digit month and day joined by "-", optionally followed by a blank and a
// time of day. Null when the text is not such a date.
QDate ReadFileSolarDate(QStringView text);
