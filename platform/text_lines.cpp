#include "text_lines.h"

namespace {

// A unit of either kind of text, as a character of the first 128.
char16_t unit(QChar c) { return c.unicode(); }
char16_t unit(char c) { return char16_t(uchar(c)); }

// Where a field that a spreadsheet quoted ends: `from` is the '"' that
// begins it; the place of the '"' that ends it, each quote between doubled,
// which a TAB, the text's end or (`lines`) a line break follows. -1 when
// there is none: the quote is then a character of the field.
template <typename View>
qsizetype quotedFieldEnd(View text, qsizetype from, bool lines)
{
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        if (unit(text[i]) != u'"')
            continue;
        if (i + 1 < text.size() && unit(text[i + 1]) == u'"') {
            ++i;
            continue;
        }
        if (i + 1 == text.size() || unit(text[i + 1]) == u'\t' ||
            (lines && (unit(text[i + 1]) == u'\n' || unit(text[i + 1]) == u'\r')))
            return i;
        return -1;
    }
    return -1;
}

// Each line of a text whose lines end at a CR.
template <typename View, typename Each>
void forEachCrLine(View text, Each&& each)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (unit(text[i]) != u'\r')
            continue;
        if (!each(text.sliced(start, i - start)))
            return;
        if (i + 1 < text.size() && unit(text[i + 1]) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        each(text.sliced(start));
}

template <typename View, typename Each>
void forEachLine(View text, Each&& each)
{
    // The text is passed over once to find a CR outside quoted cells, and
    // once more for its lines.
    const auto scan = [&](bool emit) {
        qsizetype start = 0;
        bool fieldStart = true;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = unit(text[i]);
            if (fieldStart && c == u'"') {
                fieldStart = false;
                if (const qsizetype end = quotedFieldEnd(text, i, true); end >= 0)
                    i = end;
                continue;
            }
            if (c == u'\r')
                return true;
            fieldStart = c == u'\t' || c == u'\n';
            if (c == u'\n' && emit) {
                if (!each(text.sliced(start, i - start)))
                    return false;
                start = i + 1;
            }
        }
        if (emit && start < text.size())
            each(text.sliced(start));
        return false;
    };
    if (scan(false))
        forEachCrLine(text, each);
    else
        scan(true);
}

}  // namespace

void ForEachTextLine(QStringView text, const std::function<bool(QStringView)>& each)
{
    forEachLine(text, each);
}

void ForEachTextLine(QByteArrayView text, const std::function<bool(QByteArrayView)>& each)
{
    forEachLine(text, each);
}

qsizetype QuotedCellEnd(QStringView text, qsizetype from, bool lines)
{
    return quotedFieldEnd(text, from, lines);
}

QStringList SplitTextLines(QStringView text)
{
    QStringList lines;
    ForEachTextLine(text, [&](QStringView line) {
        lines << line.toString();
        return true;
    });
    return lines;
}
