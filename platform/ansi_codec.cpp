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
// (and returns what to write for it); the output grows as needed.
QByteArray convert(iconv_t cd, QByteArrayView input, qsizetype guess, const char* (*onBad)(unsigned char))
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
        const char* put = onBad(static_cast<unsigned char>(*ip));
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
        return convert(toGb(), utf8, 8, [](unsigned char) { return ""; });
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

QString fromAnsi(QByteArrayView bytes, bool& undecodable)
{
    undecodable = false;
    if (bytes.isEmpty())
        return {};
    // A lone 0x80 is the euro sign of the old code page; any other bad byte
    // becomes the replacement character.
    static thread_local bool bad = false;
    bad = false;
    const QString text = QString::fromUtf8(convert(fromGb(), bytes, bytes.size() * 3, [](unsigned char b) {
        if (b == 0x80)
            return "\xE2\x82\xAC";
        bad = true;
        return "\xEF\xBF\xBD";
    }));
    undecodable = bad;
    return text;
}

}  // namespace

QString FromAnsi(const QByteArray& bytes, bool& undecodable)
{
    return fromAnsi(bytes, undecodable);
}

namespace {

// The bytes of a text without a byte order mark as UTF-8: its characters of
// more than one byte, and the bytes that begin or continue none, with the
// lines (as an editor counts them) of the first few.
struct Utf8Scan {
    qint64 multiByte = 0, bad = 0;
    QList<qint64> badLines;
};
Utf8Scan scanUtf8(QByteArrayView b)
{
    Utf8Scan s;
    qint64 line = 1;
    const qsizetype n = b.size();
    const auto cont = [&](qsizetype i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return i < n && uint8_t(b[i]) >= lo && uint8_t(b[i]) <= hi;
    };
    for (qsizetype i = 0; i < n;) {
        const uint8_t c = uint8_t(b[i]);
        if (c < 0x80) {
            if (c == '\n' || (c == '\r' && (i + 1 == n || b[i + 1] != '\n')))
                ++line;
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
            i += len;
            continue;
        }
        ++s.bad;
        if (s.badLines.size() < 3 && (s.badLines.isEmpty() || s.badLines.back() != line))
            s.badLines << line;
        ++i;
    }
    return s;
}

}  // namespace

namespace {

UserTextCoding choose(QByteArrayView bytes, Utf8Scan& s)
{
    if (bytes.startsWith("\xFF\xFE"))
        return {TextCoding::Utf16LE, 2};
    if (bytes.startsWith("\xFE\xFF"))
        return {TextCoding::Utf16BE, 2};
    const bool mark = bytes.startsWith("\xEF\xBB\xBF");
    s = scanUtf8(bytes.sliced(mark ? 3 : 0));
    // Text of the code page holds few byte sequences that are sound UTF-8,
    // and many that are not: a Chinese character of it is one in some seven.
    // UTF-8 that is so but for a stray byte here and there holds many.
    if (mark || (s.multiByte > 0 && s.multiByte >= 4 * s.bad))
        return {TextCoding::Utf8, mark ? 3 : 0};
    return {TextCoding::Gb18030, 0};
}

QString encodingName(TextCoding c)
{
    switch (c) {
    case TextCoding::Utf8: return QStringLiteral("UTF-8");
    case TextCoding::Utf16LE:
    case TextCoding::Utf16BE: return QStringLiteral("UTF-16");
    default: return QStringLiteral("GB18030");
    }
}

}  // namespace

UserTextCoding ChooseUserTextCoding(QByteArrayView bytes)
{
    Utf8Scan s;
    return choose(bytes, s);
}

QString DecodeUserText(QByteArrayView bytes, TextCoding coding)
{
    const auto decoded = [&](QStringConverter::Encoding e) {
        QStringDecoder decode(e, QStringDecoder::Flag::Stateless);
        return QString(decode(bytes));
    };
    switch (coding) {
    case TextCoding::Utf8: return decoded(QStringConverter::Utf8);
    case TextCoding::Utf16LE: return decoded(QStringConverter::Utf16LE);
    case TextCoding::Utf16BE: return decoded(QStringConverter::Utf16BE);
    default: {
        bool bad = false;
        return fromAnsi(bytes, bad);
    }
    }
}

UserText ReadUserText(const QByteArray& bytes)
{
    Utf8Scan s;
    const UserTextCoding how = choose(bytes, s);
    UserText t;
    t.encoding = encodingName(how.coding);
    t.text = DecodeUserText(QByteArrayView(bytes).sliced(how.mark), how.coding);
    if (how.coding == TextCoding::Utf8) {
        t.badBytes = s.bad;
        t.badLines = s.badLines;
    }
    return t;
}

QString FromUserText(const QByteArray& bytes) { return ReadUserText(bytes).text; }

int AnsiWidth(const QString& text)
{
    return int(ToAnsi(text).size());
}
