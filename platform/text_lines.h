#pragma once
// The lines of a text file a user gives, split one way for every reader of
// it: the import of a contact file and the count of a text backup's
// contacts alike.
#include <QByteArrayView>
#include <QStringList>
#include <QStringView>
#include <functional>

// How the lines of a text ended, outside the cells a spreadsheet quoted:
// how many at a CR LF, a lone LF and a lone CR, and the first line (from 1)
// of each.
struct TextLineEnds {
    qint64 crlf = 0, lf = 0, cr = 0;
    qint64 firstCrlf = 0, firstLf = 0, firstCr = 0;
    // Lines ended in more than one way: a file the file itself cannot tell
    // line ends from the line breaks of values in.
    bool mixed() const { return (crlf > 0) + (lf > 0) + (cr > 0) > 1; }
};

// Hands each line of `text` (without its end) to `each`, in order, until it
// answers false, and tells how the lines handed on ended. Every line a
// person or a program wrote is a line: each ends at a CR LF, a lone LF or a
// lone CR, whichever the file holds, one or several (two files joined, a
// line added in another editor). With `quoted` (a file a spreadsheet may
// have written), a cell it quoted (from a '"' that begins a field to the one
// that ends it, each quote between doubled) keeps its line breaks: its
// value's. A last line without an end counts.
TextLineEnds ForEachTextLine(QStringView text, bool quoted, const std::function<bool(QStringView)>& each);
// The same over the bytes of an encoding whose characters of several bytes
// hold no byte of a CR, an LF, a TAB or a '"' (UTF-8, GB18030): its lines
// are those of the decoded text, byte for byte.
TextLineEnds ForEachTextLine(QByteArrayView text, bool quoted, const std::function<bool(QByteArrayView)>& each);
// The lines (from 1, each once, the first `named`) that the places of
// bytes given, in order, lie in: as ForEachTextLine splits them.
QList<qint64> TextLinesAt(QByteArrayView text, bool quoted, const QList<qint64>& places, int named);
// Where a cell that a spreadsheet quoted ends: `from` is the '"' that begins
// it; the place of the '"' that ends it, each quote between doubled, which
// the separator of cells (a TAB, or a comma in a CSV file), the text's end
// or (`lines`) a line break follows. -1 when there is none: the quote is
// then a character of the cell.
qsizetype QuotedCellEnd(QStringView text, qsizetype from, bool lines, QChar separator = u'\t');
// The lines of ForEachTextLine, copied.
QStringList SplitTextLines(QStringView text, bool quoted = true);
