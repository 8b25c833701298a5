/*
 * Cuts text into lines in one forward scan, a template shared by UTF-16 and byte text so that both
 * are cut alike. At a quote that begins a field the scan looks for the closing quote and jumps to
 * it, so breaks in between end no line. The callbacks get views into the caller's text, which must
 * outlive them; SplitTextLines copies.
 */
#include "text_lines.h"

namespace {

// A unit of either kind of text, as a character of the first 128.
char16_t unit(QChar c) { return c.unicode(); }
// Through uchar, since plain char may be signed: byte 0xE4 must become 0x00E4, not 0xFFE4.
char16_t unit(char c) { return char16_t(uchar(c)); }

// Where a field that a spreadsheet quoted ends (see QuotedCellEnd).
template <typename View>
qsizetype quotedFieldEnd(View text, qsizetype from, bool lines, char16_t separator = u'\t')
{
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        if (unit(text[i]) != u'"')
            continue;
        if (i + 1 < text.size() && unit(text[i + 1]) == u'"') {
            ++i;
            continue;
        }
        if (i + 1 == text.size() || unit(text[i + 1]) == separator ||
            (lines && (unit(text[i + 1]) == u'\n' || unit(text[i + 1]) == u'\r')))
            return i;
        // A single quote with other text after it closes nothing: "ab"c gives -1.
        return -1;
    }
    return -1;
}

template <typename View, typename Each>
TextLineEnds forEachLine(View text, bool quoted, Each&& each)
{
    TextLineEnds ends;
    qint64 line = 1;
    qsizetype start = 0;
    bool fieldStart = true;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = unit(text[i]);
        if (quoted && fieldStart && c == u'"') {
            fieldStart = false;
            // The loop then steps past the closing quote. Without one the scan goes on at the next
            // character, and line breaks there end lines again.
            if (const qsizetype end = quotedFieldEnd(text, i, true); end >= 0)
                i = end;
            continue;
        }
        if (c != u'\r' && c != u'\n') {
            fieldStart = c == u'\t';
            continue;
        }
        const bool crlf = c == u'\r' && i + 1 < n && unit(text[i + 1]) == u'\n';
        qint64& count = crlf ? ends.crlf : c == u'\n' ? ends.lf : ends.cr;
        qint64& first = crlf ? ends.firstCrlf : c == u'\n' ? ends.firstLf : ends.firstCr;
        if (count++ == 0)
            first = line;
        if (!each(text.sliced(start, i - start)))
            return ends;
        i += crlf ? 1 : 0;
        start = i + 1;
        fieldStart = true;
        ++line;
    }
    // A text that ends in a line break has no empty line after it: "a\n" is one line.
    if (start < n)
        each(text.sliced(start));
    return ends;
}

}  // namespace

TextLineEnds ForEachTextLine(QStringView text, bool quoted, const std::function<bool(QStringView)>& each)
{
    return forEachLine(text, quoted, each);
}

TextLineEnds ForEachTextLine(QByteArrayView text, bool quoted, const std::function<bool(QByteArrayView)>& each)
{
    return forEachLine(text, quoted, each);
}

QList<qint64> TextLinesAt(QByteArrayView text, bool quoted, const QList<qint64>& places, int named)
{
    QList<qint64> lines;
    qsizetype next = 0;  // the first place not yet placed
    qint64 line = 0;
    const auto placeBefore = [&](qint64 end) {
        for (; next < places.size() && places[next] < end; ++next)
            if (line > 0 && (lines.isEmpty() || lines.back() != line) && lines.size() < named)
                lines << line;
    };
    ForEachTextLine(text, quoted, [&](QByteArrayView l) {
        placeBefore(l.data() - text.data());
        ++line;
        return next < places.size() && lines.size() < named;
    });
    // One past the size, so that a place at the very end of the text still counts.
    placeBefore(text.size() + 1);
    return lines;
}

qsizetype QuotedCellEnd(QStringView text, qsizetype from, bool lines, QChar separator)
{
    return quotedFieldEnd(text, from, lines, separator.unicode());
}

QStringList SplitTextLines(QStringView text, bool quoted)
{
    QStringList lines;
    ForEachTextLine(text, quoted, [&](QStringView line) {
        lines << line.toString();
        return true;
    });
    return lines;
}
