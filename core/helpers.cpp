/*
 * Keeps no state between calls; the file-local helpers at the top serve the public functions
 * below. The trimming routines differ in which characters they count as blank, so they can't be
 * swapped freely. Both calendar tips go through wnlTip, which passes lines to MyJsLineMark only
 * when it is given a day. ClearJsNoChild edits its caller's vector in place, and GetTaskbarHeight
 * reads the screen and the tray from svc().
 */
#include "helpers.h"

#include "date_text.h"
#include "platform/ansi_codec.h"
#include "platform/services.h"

#include <QMultiHash>

#include <algorithm>

namespace {

inline bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Also true when nothing lies at or after `from`, so the caller has to check the length itself, as
// IsTelNo does.
bool digitsFrom(const QString& s, int from)
{
    for (int i = from; i < s.size(); ++i)
        if (!isAsciiDigit(s.at(i)))
            return false;
    return true;
}

int hexPair(const QString& hex, int from)
{
    bool ok = false;
    const int v = hex.mid(from, 2).toInt(&ok, 16);
    return ok ? v : 0;
}

QString wnlTip(const QString& text, const QString& more, const QString* dayText)
{
    if (text.isEmpty())
        return {};
    // A line break at the very end gives an empty last part, which counts as a line here.
    const QStringList lines = text.split(kCrLf);
    QString out;
    const int n = std::min<int>(4, int(lines.size()));
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            out += kCrLf;
        out += dayText ? MyJsLineMark(lines[i], *dayText) : lines[i];
    }
    if (lines.size() > 4)
        out += kCrLf + more;
    return out;
}

}  // namespace

void SplitBlank(const QString& text, QStringList& parts) { parts = text.split(QLatin1Char(' ')); }

void SplitComma(const QString& text, QStringList& parts) { parts = text.split(QLatin1Char(',')); }

QString TrimBlanks(const QString& text)
{
    qsizetype a = 0, b = text.size();
    while (a < b && text.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && text.at(b - 1) == QLatin1Char(' '))
        --b;
    return text.mid(a, b - a);
}

bool IsAnyBlank(QChar c)
{
    const char16_t u = c.unicode();
    // Settles ASCII with one comparison; TABs and line breaks are turned down here too.
    if (u < 0xA0)
        return u == u' ';
    return u == 0x00A0 || u == 0x3000 || (u >= 0x2000 && u <= 0x200D) || u == 0x202F || u == 0x205F ||
           u == 0x2060 || u == 0xFEFF || u == 0x180E || u == 0x00AD || u == 0x115F || u == 0x1160 ||
           u == 0x3164 || u == 0xFFA0 || u == 0x2028 || u == 0x2029;
}

bool IsBlankOrSpace(QChar c)
{
    // QChar::isSpace looks a character past ASCII up in the character
    // tables, where a CJK ideograph, with which most cells begin, is none.
    return IsAnyBlank(c) || ((c < u'\u4E00' || c > u'\u9FFF') && c.isSpace());
}

QStringView TrimAnyBlanks(QStringView text)
{
    qsizetype a = 0, b = text.size();
    while (a < b && IsAnyBlank(text[a]))
        ++a;
    while (b > a && IsAnyBlank(text[b - 1]))
        --b;
    // The result points into the caller's characters and must not outlive them.
    return text.sliced(a, b - a);
}

QString CaseFolded(const QString& text)
{
    QString folded = text;
    // Folded by hand, as toUpper() would also change letters such as "é" and turn "ß" into "SS".
    for (QChar& c : folded)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return folded;
}

bool SameWithoutCase(const QString& a, const QString& b) { return CaseFolded(a) == CaseFolded(b); }

QString RTrimNull(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && (text.at(n - 1) == QLatin1Char(' ') || text.at(n - 1).unicode() == 0))
        --n;
    return text.left(n);
}

int HexToRgb(const QString& hex)
{
    // Red is the lowest byte: "FF8000" gives 255 + 256 * 128 + 0 = 33023.
    return hexPair(hex, 0) + 256 * hexPair(hex, 2) + 65536 * hexPair(hex, 4);
}

bool IsTelNo(const QString& text)
{
    const QString s = text.trimmed();
    const int n = int(s.size());
    // The length test also makes the reads of characters 0 and 1 below valid.
    if (n < 10 || n > 12 || !digitsFrom(s, 0))
        return false;
    const QChar c0 = s.at(0), c1 = s.at(1);
    if (c0 == QLatin1Char('1'))
        return n == 11;
    if (c0 != QLatin1Char('0'))
        return false;
    if (c1 == QLatin1Char('1'))
        return n == 11;
    return c1 != QLatin1Char('0');  // "0", 2..9 and 8 to 10 more digits
}

QString CutStrByBytes(int mode, const QString& text, int a, int b)
{
    const int limit = mode == 1 ? b : a;
    const int known = mode == 1 ? a : b;
    // A known width within the limit ends the work unmeasured, so a caller that passes too small a
    // width gets the text back uncut.
    if (known <= limit || AnsiWidth(text) <= limit)
        return text;
    int width = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is taken as one step, so the cut can't fall between its halves.
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const int w = text.at(i).unicode() < 0x80 ? 1 : AnsiWidth(text.mid(i, len));
        // With limit 4, "a中文" keeps "a中": the widths add up to 1, then 3, and the next character
        // would make 5.
        if (width + w > limit)
            break;
        width += w;
        i += len;
    }
    return text.left(i);
}

bool CanInsertCode(const QString& text, int caret)
{
    if (caret <= 0 || caret >= text.size())
        return true;
    bool afterOpen = false;
    // In "{a}b{c}" caret 2 finds "{" behind it and "}" ahead, so the answer is false; caret 4
    // meets "}" first on the way back, so it is true.
    for (int i = caret - 1; i >= 0; --i) {
        if (text.at(i) == QLatin1Char('{')) {
            afterOpen = true;
            break;
        }
        if (text.at(i) == QLatin1Char('}'))
            break;
    }
    for (int i = caret; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('}'))
            return !afterOpen;
        if (text.at(i) == QLatin1Char('{'))
            return true;
    }
    return true;
}

void ClearJsNoChild(std::vector<CardCandRec>& cards, const QString& no)
{
    if (cards.empty())
        return;
    // Cards by their introducer's number; the walk keeps a list of numbers still
    // to visit instead of recursing, so a long chain cannot exhaust the stack.
    QMultiHash<QString, std::size_t> byIntroducer;
    // Holds positions in `cards`, which stay valid because the vector is not resized during the
    // walk.
    for (std::size_t i = 0; i < cards.size(); ++i)
        byIntroducer.insert(cards[i].jsNo.trimmed(), i);
    QStringList pending{no.trimmed()};
    while (!pending.isEmpty()) {
        const QString cur = pending.takeLast();
        if (cur.isEmpty())
            continue;  // a card without number introduced nobody
        // Entries with an equal key lie next to each other in a QMultiHash, so the run ends at the
        // first other key.
        for (auto it = byIntroducer.constFind(cur); it != byIntroducer.cend() && it.key() == cur; ++it) {
            CardCandRec& c = cards[it.value()];
            // A card with any other flag is left alone and not followed, so the cards it
            // introduced are not reached through it. Clearing the flag before queueing the number
            // is what ends a cycle.
            if (c.Flag == -1) {
                c.Flag = 0;
                pending.append(c.No.trimmed());
            }
        }
    }
}

QString MyTxShortText(const QString& text, bool mode, bool hint)
{
    const QChar sep = mode ? QChar(u'\r') : QChar(u' ');
    // The added separator ends the last item like the others; the final chop(1) takes one off
    // again. "1|A 2|B 3|C 4|D" with mode false becomes "A B C " plus the hint.
    const QString s = text + sep;
    QString out;
    qsizetype pos = 0;
    for (int taken = 0; taken < 3; ++taken) {
        const qsizetype end = s.indexOf(sep, pos);
        if (end < 0)
            break;
        QString item = s.mid(pos, end - pos + 1);
        if (!mode) {
            const qsizetype bar = item.indexOf(QLatin1Char('|'));
            if (bar >= 0)
                item = item.mid(bar + 1);
        }
        out += item;
        pos = end + 1;
    }
    if (pos < s.size())
        out += (hint ? QStringLiteral("更多请双击...") : QStringLiteral("更多请见生日提醒窗口...")) + sep;
    out.chop(1);
    return out;
}

QString MyJsLineMark(const QString& line, const QString& dayText)
{
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    // The part before the bar is parsed without its first two characters, while dayText is parsed
    // whole. A line with no bar leaves an empty text to parse.
    const QDate done = GlTextToDate(line.left(bar < 0 ? 0 : bar).mid(2));
    const QDate day = GlTextToDate(dayText);
    // Both dates must be valid, so a line whose date can't be read gets the blank instead of the
    // mark.
    const bool on = done.isValid() && day.isValid() && done >= day;
    const qsizetype open = line.indexOf(QLatin1Char('['));
    return (on ? QStringLiteral("√") : QStringLiteral("　")) + (open < 0 ? QString() : line.mid(open));
}

QString MyWnlIconTip(const QString& text, const QString& dayText)
{
    return wnlTip(text, QStringLiteral("----更多请双击小图标----"), &dayText);
}

QString MyWnlDayTip(const QString& text)
{
    return wnlTip(text, QStringLiteral("----更多请双击日期----"), nullptr);
}

int GetTaskbarHeight()
{
    const Screen* screen = svc().screen;
    if (!screen)
        return 0;
    const QRect all = screen->geometry();
    // QRect::bottom() is the last row inside the rectangle, on both sides here, so the difference
    // needs no correction: 1079 - 1039 = 40.
    const int published = std::max(0, all.bottom() - screen->availableGeometry().bottom());
    if (!svc().tray)
        return published;
    // A bare tray host publishes no work area: the panel that holds the tray
    // icons counts then, as the tray host tells it, else taken as wide above
    // the icon as below it. Only a panel in the lower half of the screen.
    int height = published;
    const QRect panel = svc().tray->panelGeometry();
    // The centre must lie on this screen, which leaves out a panel on another one. A top of 1040
    // on a screen ending at row 1079 gives 1079 - 1040 + 1 = 40.
    if (panel.isValid() && all.contains(panel.center()) && panel.center().y() > all.center().y())
        height = std::max(height, all.bottom() - panel.top() + 1);
    const QRect icon = svc().tray->iconGeometry();
    if (icon.isValid() && all.contains(icon.center()) && icon.center().y() > all.center().y()) {
        const int below = all.bottom() - icon.bottom();
        // Mirrors the gap below the icon to the space above it: an icon from row 1050 to 1069 on a
        // screen ending at 1079 has 10 below, so the panel is taken to start at 1040 and be 40
        // high.
        height = std::max(height, all.bottom() - (icon.top() - below) + 1);
    }
    return height;
}
