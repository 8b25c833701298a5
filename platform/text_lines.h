#pragma once
// The lines of a text file a user gives, split one way for every reader of
// it: the import of a contact file and the count of a text backup's
// contacts alike.
#include <QByteArrayView>
#include <QStringList>
#include <QStringView>
#include <functional>

// Hands each line of `text` (without its end) to `each`, in order, until it
// answers false. A CR outside the cells a spreadsheet quoted tells a file of
// CR lines (the program's own files, and those of Windows programs): each
// line then ends at a CR, an LF right after it belonging to the line end and
// a lone LF staying in the line. Else each ends at an LF (as programs on
// Linux write them) but for one within a quoted cell (from a '"' that begins
// a field to the one that ends it, each quote between doubled), where a CR
// is the cell's too. A last line without an end counts.
void ForEachTextLine(QStringView text, const std::function<bool(QStringView)>& each);
// The same over the bytes of an encoding whose characters of several bytes
// hold no byte of a CR, an LF, a TAB or a '"' (UTF-8, GB18030): its lines
// are those of the decoded text, byte for byte.
void ForEachTextLine(QByteArrayView text, const std::function<bool(QByteArrayView)>& each);
// Where a cell that a spreadsheet quoted ends: `from` is the '"' that begins
// it; the place of the '"' that ends it, each quote between doubled, which a
// TAB, the text's end or (`lines`) a line break follows. -1 when there is
// none: the quote is then a character of the cell.
qsizetype QuotedCellEnd(QStringView text, qsizetype from, bool lines);
// The lines of ForEachTextLine, copied.
QStringList SplitTextLines(QStringView text);
