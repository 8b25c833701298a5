#include "ansi_codec.h"

#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <memory>
#include <iconv.h>

namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

iconv_t toGb()
{
    static thread_local Iconv cd("GB18030", "UTF-8");
    return cd.get();
}

iconv_t fromGb()
{
    static thread_local Iconv cd("UTF-8", "GB18030");
    return cd.get();
}

}  // namespace

namespace {

// Runs iconv over the whole input. `onBad` handles a byte it cannot convert
// (given it and its place in the input, it returns what to write for it);
// the output grows as needed.
template <typename OnBad>
QByteArray convert(iconv_t cd, QByteArrayView input, qsizetype guess, OnBad&& onBad)
{
    QByteArray out(guess + 8, Qt::Uninitialized);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // iconv's input is not written to, whatever its type says.
    char* ip = const_cast<char*>(input.data());
    size_t il = size_t(input.size());
    qsizetype used = 0;
    while (true) {
        char* op = out.data() + used;
        size_t ol = size_t(out.size() - used);
        const size_t r = iconv(cd, &ip, &il, &op, &ol);
        used = op - out.data();
        if (r != size_t(-1) || il == 0)
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL (a sequence cut at the end): one bad byte.
        const char* put = onBad(static_cast<unsigned char>(*ip), qsizetype(ip - input.data()));
        const qsizetype n = qsizetype(strlen(put));
        if (out.size() - used < n)
            out.resize(out.size() * 2 + n);
        memcpy(out.data() + used, put, size_t(n));
        used += n;
        ++ip;
        --il;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
}

}  // namespace

namespace {

// GB18030 keeps no state between characters: a text's bytes are its
// characters' bytes in turn. So each character of the basic plane is
// converted once and kept; characters beyond it (surrogate pairs) are rare
// and converted as they come.
class GbBytes {
public:
    void append(QByteArray& out, const QChar* p, qsizetype n)
    {
        // At most four bytes a character (two UTF-16 units give four too).
        const qsizetype start = out.size();
        if (out.capacity() < start + 4 * n)
            out.reserve(qMax(start + 4 * n, 2 * out.capacity()));
        out.resize(start + 4 * n);
        char* o = out.data() + start;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = p[i].unicode();
            if (c < 0x80) {
                *o++ = char(c);
            } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode())) {
                const QByteArray b = convertOne(QString(p + i, 2));
                const qsizetype m = qMin<qsizetype>(b.size(), 8);
                memcpy(o, b.constData(), size_t(m));
                o += m;
                ++i;
            } else {
                // All four bytes at once, then only the character's count
                // kept: each character before this one took at most four, so
                // there is room.
                const Entry& e = entry(c);
                memcpy(o, e.bytes, sizeof e.bytes);
                o += e.size;
            }
        }
        out.resize(o - out.constData());
    }

private:
    struct Entry {
        char bytes[4];
        qsizetype size = 0;
    };
    static QByteArray convertOne(const QString& ch)
    {
        // toUtf8 turns a lone surrogate into U+FFFD, so iconv always sees
        // valid input; GB18030 encodes every character.
        const QByteArray utf8 = ch.toUtf8();
        return convert(toGb(), utf8, 8, [](unsigned char, qsizetype) { return ""; });
    }
    const Entry& entry(char16_t c)
    {
        if (!table_)
            table_ = std::make_unique<Entry[]>(0x10000);
        Entry& e = table_[c];
        if (e.size == 0) {
            const QByteArray b = convertOne(QString(QChar(c)));
            e.size = qMin<qsizetype>(b.size(), 4);
            memcpy(e.bytes, b.constData(), size_t(e.size));
        }
        return e;
    }
    std::unique_ptr<Entry[]> table_;
};

GbBytes& gbBytes()
{
    static thread_local GbBytes t;
    return t;
}

}  // namespace

QByteArray ToAnsi(const QString& text)
{
    QByteArray out;
    AppendAnsi(out, text);
    return out;
}

void AppendAnsi(QByteArray& out, QStringView text)
{
    gbBytes().append(out, text.data(), text.size());
}

QString FromAnsi(const QByteArray& bytes)
{
    bool undecodable = false;
    return FromAnsi(bytes, undecodable);
}

namespace {

// The text of the code page's bytes; `bad` gets the places of the bytes
// that are no character, the first `named` of them (and the count of all).
QString fromAnsi(QByteArrayView bytes, qint64& bad, QList<qint64>* at = nullptr, int named = 0)
{
    bad = 0;
    if (bytes.isEmpty())
        return {};
    // A lone 0x80 is the euro sign of the old code page; any other bad byte
    // becomes the replacement character.
    return QString::fromUtf8(convert(fromGb(), bytes, bytes.size() * 3, [&](unsigned char b, qsizetype place) {
        if (b == 0x80)
            return "\xE2\x82\xAC";
        if (at && at->size() < named)
            *at << place;
        ++bad;
        return "\xEF\xBF\xBD";
    }));
}

QString fromAnsi(QByteArrayView bytes, bool& undecodable)
{
    qint64 bad = 0;
    QString text = fromAnsi(bytes, bad);
    undecodable = bad > 0;
    return text;
}

}  // namespace

QString FromAnsi(const QByteArray& bytes, bool& undecodable)
{
    return fromAnsi(bytes, undecodable);
}

namespace {

// The bytes of a text without a byte order mark as UTF-8: its characters of
// more than one byte and of three or more, and the bytes that begin or
// continue none, with the places of the first few (each on a line of its
// own, as an editor counts lines); its lines (so counted) that hold such
// characters and no such byte, and those that hold such bytes. And what
// its characters of two bytes would be in the code page: a Chinese
// character of GB2312 each (lead 0xB0 to 0xF7, trail 0xA1 to 0xFE), and
// whether any stands next to another or to a Latin letter.
struct Utf8Scan {
    qint64 multiByte = 0, longer = 0, bad = 0;
    QList<qint64> badAt;
    qint64 soundLines = 0, badLines = 0;
    qint64 twoByte = 0, twoByteHanzi = 0, twoByteNextToLatin = 0, twoBytePairs = 0;
};
constexpr int kBadPlacesKept = 16;

Utf8Scan scanUtf8(QByteArrayView b)
{
    Utf8Scan s;
    const qsizetype n = b.size();
    const auto cont = [&](qsizetype i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return i < n && uint8_t(b[i]) >= lo && uint8_t(b[i]) <= hi;
    };
    const auto latin = [&](qsizetype i) {
        if (i < 0 || i >= n)
            return false;
        const char c = char(b[i] | 0x20);
        return c >= 'a' && c <= 'z';
    };
    bool lineSound = false, lineBad = false;
    qsizetype lastTwoByteEnd = -1;
    const auto lineEnds = [&] {
        s.soundLines += lineSound && !lineBad ? 1 : 0;
        s.badLines += lineBad ? 1 : 0;
        lineSound = lineBad = false;
    };
    for (qsizetype i = 0; i < n;) {
        const uint8_t c = uint8_t(b[i]);
        if (c < 0x80) {
            if (c == '\n' || (c == '\r' && (i + 1 == n || b[i + 1] != '\n')))
                lineEnds();
            ++i;
            continue;
        }
        // The length of a sound character from here, 0 for none.
        qsizetype len = 0;
        if (c >= 0xC2 && c <= 0xDF)
            len = cont(i + 1) ? 2 : 0;
        else if (c >= 0xE0 && c <= 0xEF)
            len = cont(i + 1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) && cont(i + 2) ? 3 : 0;
        else if (c >= 0xF0 && c <= 0xF4)
            len = cont(i + 1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) && cont(i + 2) && cont(i + 3) ? 4 : 0;
        if (len > 0) {
            ++s.multiByte;
            s.longer += len > 2 ? 1 : 0;
            lineSound = true;
            if (len == 2) {
                ++s.twoByte;
                s.twoByteHanzi += uint8_t(b[i + 1]) >= 0xA1 ? 1 : 0;
                s.twoByteNextToLatin += latin(i - 1) || latin(i + 2) ? 1 : 0;
                s.twoBytePairs += lastTwoByteEnd == i ? 1 : 0;
                lastTwoByteEnd = i + 2;
            }
            i += len;
            continue;
        }
        ++s.bad;
        if (!lineBad && s.badAt.size() < kBadPlacesKept)
            s.badAt << i;
        lineBad = true;
        ++i;
    }
    lineEnds();
    return s;
}

// Two NUL bytes in every so many of a text's characters, all at one side
// of each pair of bytes: UTF-16 without its byte order mark (a text of the
// code page or of UTF-8 holds no NUL), the side of its high bytes telling
// its byte order. 0 for none, 1 for little-endian, 2 for big-endian.
int utf16WithoutMark(QByteArrayView b)
{
    qint64 nul[2] = {0, 0};
    for (qsizetype i = 0; i < b.size(); ++i)
        nul[i & 1] += b[i] == '\0' ? 1 : 0;
    const qint64 pairs = b.size() / 2;
    for (const int side : {1, 0})
        if (pairs > 0 && nul[side] * 16 >= pairs && nul[1 - side] * 8 < nul[side])
            return side == 1 ? 1 : 2;
    return 0;
}

UserTextCoding choose(QByteArrayView bytes, Utf8Scan& s)
{
    if (bytes.startsWith("\xFF\xFE"))
        return {TextCoding::Utf16LE, 2};
    if (bytes.startsWith("\xFE\xFF"))
        return {TextCoding::Utf16BE, 2};
    // A workbook: a zip package (.xlsx) or a compound file (.xls).
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return {TextCoding::Workbook, 0};
    if (const int order = utf16WithoutMark(bytes))
        return {order == 1 ? TextCoding::Utf16LE : TextCoding::Utf16BE, 0};
    const bool mark = bytes.startsWith("\xEF\xBB\xBF");
    s = scanUtf8(bytes.sliced(mark ? 3 : 0));
    if (mark)
        return {TextCoding::Utf8, 3};
    // Text of the code page holds few byte sequences that are sound UTF-8,
    // and many that are not: a Chinese character of it is one in some seven.
    // So its sound UTF-8, where all of it is, is a few characters of two
    // bytes, each of which the code page reads as a common Chinese
    // character, next to each other as a name's are and to no Latin letter
    // (谢平 reads as "лƽ" in UTF-8); text of UTF-8 holds Chinese characters
    // of three bytes, or Latin, Cyrillic or Greek words, some of whose
    // letters the code page reads as no common Chinese character.
    if (s.bad == 0 && s.multiByte > 0) {
        const bool gbName = s.longer == 0 && s.twoByteHanzi == s.twoByte && s.twoByteNextToLatin == 0 &&
                            s.twoBytePairs > 0;
        return {gbName ? TextCoding::Gb18030 : TextCoding::Utf8, 0};
    }
    // UTF-8 that is so but for a stray byte here and there holds many sound
    // characters for each; or one whose bad bytes lie in a few of its lines
    // (a remark pasted in another encoding) holds many more lines of sound
    // characters of three bytes (Chinese) than of bad bytes.
    if (s.multiByte > 0 && (s.multiByte >= 4 * s.bad || (s.longer > 0 && s.soundLines >= 4 * s.badLines)))
        return {TextCoding::Utf8, 0};
    return {TextCoding::Gb18030, 0};
}

QString encodingName(TextCoding c)
{
    switch (c) {
    case TextCoding::Utf8: return QStringLiteral("UTF-8");
    case TextCoding::Utf16LE:
    case TextCoding::Utf16BE: return QStringLiteral("UTF-16");
    case TextCoding::Workbook: return {};
    default: return QStringLiteral("GB18030");
    }
}

QString decoded(QByteArrayView bytes, QStringConverter::Encoding e)
{
    // The byte order mark is taken off before: a second one is a character.
    QStringDecoder decode(e, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return QString(decode(bytes));
}

}  // namespace

UserTextCoding ChooseUserTextCoding(QByteArrayView bytes)
{
    Utf8Scan s;
    return choose(bytes, s);
}

QString DecodeUserText(QByteArrayView bytes, TextCoding coding)
{
    switch (coding) {
    case TextCoding::Utf8: return decoded(bytes, QStringConverter::Utf8);
    case TextCoding::Utf16LE: return decoded(bytes, QStringConverter::Utf16LE);
    case TextCoding::Utf16BE: return decoded(bytes, QStringConverter::Utf16BE);
    case TextCoding::Workbook: return {};
    default: {
        qint64 bad = 0;
        return fromAnsi(bytes, bad);
    }
    }
}

UserText ReadUserText(const QByteArray& bytes)
{
    Utf8Scan s;
    const UserTextCoding how = choose(bytes, s);
    UserText t;
    t.coding = how.coding;
    t.mark = how.mark;
    t.encoding = encodingName(how.coding);
    const QByteArrayView body = QByteArrayView(bytes).sliced(how.mark);
    if (how.coding == TextCoding::Gb18030) {
        t.text = fromAnsi(body, t.badBytes, &t.badAt, kBadPlacesKept);
    } else {
        t.text = DecodeUserText(body, how.coding);
        if (how.coding == TextCoding::Utf8) {
            t.badBytes = s.bad;
            t.badAt = s.badAt;
        }
    }
    return t;
}

QString FromUserText(const QByteArray& bytes) { return ReadUserText(bytes).text; }

int AnsiWidth(const QString& text)
{
    return int(ToAnsi(text).size());
}
