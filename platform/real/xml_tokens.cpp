#include "xml_tokens.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// What reading may cost, whatever the XML says of itself.
// One tag or text: far more than a cell holds (32,767 characters).
constexpr qint64 kTokenMaxBytes = 1 << 20;
// Asked of the source at a time, or as much as is held when more: a token
// that spans many reads is then scanned again only a few times.
constexpr qint64 kChunkBytes = 256 << 10;
constexpr qint64 kBufferBytes = kTokenMaxBytes + std::max(kChunkBytes, kTokenMaxBytes);
// Zero bytes after those held, where scans stop or look past them.
constexpr qsizetype kPadBytes = 16;
// Attributes (with namespace declarations) of one tag: a sound part's richest
// carry about twenty-five.
constexpr int kMaxAttributes = 64;
// Names of markup compatibility (namespaces ignorable, elements whose content
// is read) in scope: as many as namespaces may be, far more than any writer
// declares.
constexpr qsizetype kMaxCompatibilityNames = kMaxAttributes * kXmlMaxDepth;
// A name of such a list (or of the namespaces a choice requires) is looked up
// where it stands, and counts against the tokens a read may take as the
// tokens whose reading takes as long: a list of a megabyte holds half a
// million names, and an element may carry one again and again.
constexpr qint64 kTokensPerListedName = 8;

// Bytes that end a name (white space, and markup) or stop a scan of one (a
// colon, the zero byte after those held).
enum : uint8_t { kSpace = 1, kEndsName = 2, kStopsName = 4 };
constexpr std::array<uint8_t, 256> kClasses = [] {
    std::array<uint8_t, 256> c{};
    for (const char s : {' ', '\t', '\n', '\r'})
        c[uint8_t(s)] = kSpace | kEndsName | kStopsName;
    for (const char m : {'>', '/', '=', '<', '"', '\''})
        c[uint8_t(m)] = kEndsName | kStopsName;
    for (const char m : {':', '\0'})
        c[uint8_t(m)] |= kStopsName;
    return c;
}();

bool space(char c) { return kClasses[uint8_t(c)] & kSpace; }
bool endsName(char c) { return kClasses[uint8_t(c)] & kEndsName; }

// The scans below run over held bytes that zero bytes follow.

const char* skipSpace(const char* p)
{
    while (space(*p))
        ++p;
    return p;
}

// Where the name from `p` ends: at the first byte that ends one, or at
// `end`; `colon` is set to its last colon.
const char* nameEnd(const char* p, const char* end, const char*& colon)
{
    for (;; ++p) {
        while (!(kClasses[uint8_t(*p)] & kStopsName))
            ++p;
        if (*p == ':')
            colon = p;
        else if (*p != '\0' || p == end)
            return p;
    }
}

// Where `c` (no zero byte) first stands from `p` to `end`, or null.
const char* findByte(const char* p, const char* end, char c)
{
    // A few bytes looked at in place first, as most values and texts of a
    // sheet are that short.
    for (const char* near = std::min(end, p + 16); p < near; ++p)
        if (*p == c)
            return p;
    return p < end ? static_cast<const char*>(memchr(p, c, size_t(end - p))) : nullptr;
}

// Where the value from `p` ends at its closing `quote`, or `end`; or the
// "<" within it, which no value holds.
const char* valueEnd(const char* p, const char* end, char quote)
{
    for (;; ++p) {
        while (*p != quote && *p != '\0' && *p != '<')
            ++p;
        if (*p != '\0' || p == end)
            return p;
    }
}

// Whether the `size` bytes from `a` and `b` are the same: most names are
// compared in place, as a call would take longer.
bool sameBytes(const char* a, const char* b, int size)
{
    if (size > 16)
        return memcmp(a, b, size_t(size)) == 0;
    for (int k = 0; k < size; ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

// A character a reference may stand for: any a text may hold as it stands,
// those XML leaves out too (U+0001, U+FFFF), which texts hold as their
// writers gave them, raw or referred to alike; not a surrogate, which is half
// of one.
bool referable(char32_t c) { return c <= 0x10FFFF && !QChar::isSurrogate(c); }

// A character's UTF-8 (at most 4 bytes) written at `to`: where they end.
char* utf8(char* to, char32_t c)
{
    if (c < 0x80) {
        *to++ = char(c);
    } else if (c < 0x800) {
        *to++ = char(0xC0 | c >> 6);
        *to++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *to++ = char(0xE0 | c >> 12);
        *to++ = char(0x80 | (c >> 6 & 0x3F));
        *to++ = char(0x80 | (c & 0x3F));
    } else {
        *to++ = char(0xF0 | c >> 18);
        *to++ = char(0x80 | (c >> 12 & 0x3F));
        *to++ = char(0x80 | (c >> 6 & 0x3F));
        *to++ = char(0x80 | (c & 0x3F));
    }
    return to;
}

void appendUtf8(QByteArray& out, char32_t c)
{
    char bytes[4];
    out.append(bytes, utf8(bytes, c) - bytes);
}

// The value of a character reference's digits from `i` on, read as they are
// met (some texts are a reference for each character): at most 9, one more
// than a character has; `i` is left past them. In place, as a call would
// take longer.
[[gnu::always_inline]] inline char32_t referenceDigits(QByteArrayView raw, qsizetype& i, bool hex)
{
    const qsizetype first = i;
    char32_t value = 0;
    for (; i < raw.size() && i - first <= 8; ++i) {
        const char d = raw[i];
        const int v = hex ? HexDigit(char32_t(uint8_t(d))) : d >= '0' && d <= '9' ? d - '0' : -1;
        if (v < 0)
            break;
        value = value * (hex ? 16 : 10) + char32_t(v);
    }
    return value;
}

// The reference whose "&" is at `at` of `raw`: its character, and where its
// ";" is (-1 for a reference that is none).
qsizetype referenceAt(QByteArrayView raw, qsizetype at, char32_t& c)
{
    if (at + 1 < raw.size() && raw[at + 1] == '#') {
        const bool hex = at + 2 < raw.size() && raw[at + 2] == 'x';
        const qsizetype first = at + (hex ? 3 : 2);
        qsizetype i = first;
        char32_t value = referenceDigits(raw, i, hex);
        if (i - first > 8) [[unlikely]] {
            // Leading zeros count for nothing, however many (&#0000019977;).
            qsizetype from = first;
            while (from < raw.size() && raw[from] == '0')
                ++from;
            i = from;
            value = referenceDigits(raw, i, hex);
            if (i - from > 8)
                return -1;
        }
        if (i == first || i >= raw.size() || raw[i] != ';' || !referable(value))
            return -1;
        c = value;
        return i;
    }
    // The predefined entities.
    static const struct {
        const char* name;
        char c;
    } predefined[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
    const QByteArrayView rest = raw.sliced(at + 1);
    for (const auto& p : predefined)
        if (rest.startsWith(QByteArrayView(p.name))) {
            c = char32_t(p.c);
            return at + qsizetype(strlen(p.name));
        }
    return -1;
}

// The bytes of a text or an attribute's value as XML gives them: references
// resolved (none in character data), line ends made LF and, in a value, every
// white space a blank. False when a reference is none or a value holds a "<".
bool resolve(QByteArrayView raw, bool value, bool cdata, QByteArray& out)
{
    out.clear();
    out.reserve(raw.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '&' && c != '\r' && c != '<' && !(value && (c == '\n' || c == '\t')))
            continue;
        out.append(raw.sliced(run, i - run));
        if (c == '&' && !cdata) {
            char32_t ref = 0;
            const qsizetype semi = referenceAt(raw, i, ref);
            if (semi < 0)
                return false;
            appendUtf8(out, ref);
            i = semi;
        } else if (c == '\r') {
            out += value ? ' ' : '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
        } else if (c == '<' && value) {
            return false;
        } else if (value) {
            out += ' ';
        } else {
            out += c;
        }
        run = i + 1;
    }
    out.append(raw.sliced(run));
    return true;
}

// A character as UTF-16 written at `to`: one unit, or two.
void writeUtf16(QChar*& to, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        *to++ = QChar(QChar::highSurrogate(c));
        *to++ = QChar(QChar::lowSurrogate(c));
    } else {
        *to++ = QChar(char16_t(c));
    }
}

// The character of UTF-8 past ASCII whose first byte is at `at` of `raw`,
// written at `to`: where its bytes end, or -1 for bytes that are no UTF-8
// (cut short, an overlong form, a surrogate, past U+10FFFF), as the UTF-8
// decoder of the other texts finds them. Here rather than the decoder's, as
// its call for each run of such characters (a text has few) cost more than
// the decoding.
[[gnu::always_inline]] inline qsizetype utf8Char(QByteArrayView raw, qsizetype at, QChar*& to)
{
    const auto lead = uint8_t(raw[at]);
    // C0 and C1 lead only overlong forms; past F4 lies past U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4)
        return -1;
    const int follow = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    if (raw.size() - at <= follow)
        return -1;
    char32_t c = lead & (0x7F >> (follow + 1));
    for (int k = 1; k <= follow; ++k) {
        const auto next = uint8_t(raw[at + k]);
        if ((next & 0xC0) != 0x80)
            return -1;
        c = c << 6 | (next & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[follow] || c > 0x10FFFF || QChar::isSurrogate(c))
        return -1;
    writeUtf16(to, c);
    return at + follow + 1;
}

// A text's characters as resolve() gives its bytes, appended to `out` as
// they are read: false where a reference is none or the bytes are no UTF-8.
// Texts written with a reference for every character past ASCII read here
// without bytes between.
bool appendResolved(QByteArrayView raw, bool cdata, QString& out)
{
    // A byte gives at most one unit of UTF-16, a reference (three bytes at
    // least) at most two. Grown as a string grows: a text may come in many.
    const qsizetype held = out.size();
    if (out.capacity() < held + raw.size())
        out.reserve(std::max(held + raw.size(), 2 * out.capacity()));
    out.resize(held + raw.size());
    QChar* const begin = out.data();
    QChar* to = begin + held;
    for (qsizetype i = 0; i < raw.size();) {
        // Most bytes are ASCII as it stands, copied at once up to the next
        // that is not.
        while (i < raw.size() && uint8_t(raw[i]) < 0x80 && raw[i] != '&' && raw[i] != '\r')
            *to++ = QChar(char16_t(raw[i++]));
        if (i == raw.size())
            break;
        const char c = raw[i];
        if (uint8_t(c) >= 0x80) {
            i = utf8Char(raw, i, to);
            if (i < 0)
                return false;
        } else if (c == '&' && !cdata) {
            char32_t ref = 0;
            const qsizetype semi = referenceAt(raw, i, ref);
            if (semi < 0)
                return false;
            writeUtf16(to, ref);
            i = semi + 1;
        } else if (c == '\r') {
            *to++ = u'\n';
            i += i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
        } else {
            *to++ = QChar(char16_t(c));
            ++i;
        }
    }
    out.truncate(to - begin);
    return true;
}

constexpr auto kUtf8Flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

// UTF-8 as a text; false when the bytes are no UTF-8.
bool utf8(QByteArrayView bytes, QString& text)
{
    QStringDecoder decode(QStringDecoder::Utf8, kUtf8Flags);
    text = decode(bytes);
    return !decode.hasError();
}


// Where the empty element whose tag begins at `p` ends, when it is one that
// startTag() reads as sound and that declares no namespace: its name and its
// attributes' without a prefix, at most kMaxAttributes of them, each apart
// from what stands before it. Null for any other markup, and for a tag that
// goes on past the bytes held (zero bytes follow them, where every scan
// stops): read() then reads it as a token.
const char* emptyElementEnd(const char* p)
{
    // Not "<?" nor "<!", which begin no element, nor "</".
    if (*p != '<' || p[1] == '?' || p[1] == '!')
        return nullptr;
    const char* q = p + 1;
    while (!(kClasses[uint8_t(*q)] & kStopsName))
        ++q;
    if (q == p + 1 || q - p - 1 > kXmlMaxNameBytes)
        return nullptr;
    for (int count = 0; space(*q); ++count) {
        q = skipSpace(q);
        if (*q == '/')
            break;
        const char* const name = q;
        while (!(kClasses[uint8_t(*q)] & kStopsName))
            ++q;
        const char quote = q[1];
        if (q == name || *q != '=' || (quote != '"' && quote != '\'') || count == kMaxAttributes ||
            (q - name == 5 && memcmp(name, "xmlns", 5) == 0))
            return nullptr;
        for (q += 2; *q != quote; ++q)
            if (*q == '\0' || *q == '<')
                return nullptr;
        ++q;
    }
    return q[0] == '/' && q[1] == '>' ? q + 2 : nullptr;
}

}  // namespace

QByteArray XmlToken::resolvedValue(QByteArrayView raw) const
{
    QByteArray out;
    if (!resolve(raw, true, false, out))
        malformed_ = true;
    return out;
}

QString XmlToken::utf8Text(const QByteArray& bytes) const
{
    QString text;
    if (!utf8(bytes, text))
        malformed_ = true;
    return text;
}

QByteArray XmlToken::resolvedText(QByteArrayView raw) const
{
    QByteArray bytes;
    if (!resolve(raw, false, cdata_, bytes))
        malformed_ = true;
    return bytes;
}

void XmlToken::appendText(QString& out) const
{
    const qsizetype held = out.size();
    if (!appendResolved(span(text_), cdata_, out)) {
        out.truncate(held);
        malformed_ = true;
    }
}

QString XmlToken::text() const
{
    const QByteArrayView raw = span(text_);
    QString text;
    if (plainText(raw)) {
        if (!utf8(raw, text))
            malformed_ = true;
        return text;
    }
    QByteArray bytes;
    if (!resolve(raw, false, cdata_, bytes) || !utf8(bytes, text))
        malformed_ = true;
    return text;
}

// A source of UTF-16 read as UTF-8, a character at a time: a source may end
// a read within one. Its bytes that are no UTF-16 (half a unit at its end, a
// surrogate without its other half) are damage.
class Utf16Source {
public:
    // `held` are the source's first bytes, already read.
    Utf16Source(const ByteSource& more, bool bigEndian, QByteArrayView held, bool ended)
        : more_(more), big_(bigEndian), in_(std::max<qsizetype>(kInBytes, held.size())), ended_(ended)
    {
        std::copy(held.begin(), held.end(), in_.begin());
        size_ = held.size();
    }

    qint64 read(char* data, qint64 size)
    {
        char* to = data;
        // A character takes at most 4 bytes of UTF-8.
        char* const last = data + size - 4;
        // What comes before bytes that are no UTF-16 is handed on first, as
        // it would be were it read apart.
        const auto damaged = [&] { return to > data ? to - data : -1; };
        for (;;) {
            while (to <= last && size_ - at_ >= 2) {
                char32_t c = unit(at_);
                if (c >= 0xDC00 && c <= 0xDFFF)
                    return damaged();
                if (c >= 0xD800 && c <= 0xDBFF) {
                    if (size_ - at_ < 4)
                        break;
                    const char32_t low = unit(at_ + 2);
                    if (low < 0xDC00 || low > 0xDFFF)
                        return damaged();
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    at_ += 2;
                }
                at_ += 2;
                to = utf8(to, c);
            }
            if (to > data)
                return to - data;
            if (ended_)
                return at_ == size_ ? 0 : -1;
            // Less than a character held: the rest of it first.
            std::copy(in_.begin() + at_, in_.begin() + size_, in_.begin());
            size_ -= at_;
            at_ = 0;
            const qint64 n = more_(in_.data() + size_, qint64(in_.size()) - size_);
            if (n < 0)
                return n;
            ended_ = n == 0;
            size_ += n;
        }
    }

private:
    static constexpr qsizetype kInBytes = 128 << 10;
    char32_t unit(qsizetype at) const
    {
        const auto first = uint8_t(in_[size_t(at)]), second = uint8_t(in_[size_t(at + 1)]);
        return big_ ? char32_t(first << 8 | second) : char32_t(second << 8 | first);
    }

    const ByteSource& more_;
    bool big_;
    std::vector<char> in_;
    qsizetype at_ = 0, size_ = 0;  // the bytes held not yet read: from at_ to size_
    bool ended_;
};

XmlReader::XmlReader(const ByteSource& more, TokenBudget* tokens)
    // Only the pages a source fills are ever touched.
    : more_(more), tokens_(tokens), buf_(std::make_unique_for_overwrite<char[]>(kBufferBytes + kPadBytes))
{
    memset(buf_.get(), 0, kPadBytes);
}

XmlReader::~XmlReader() = default;

qint64 XmlReader::pull(char* data, qint64 size) { return utf16_ ? utf16_->read(data, size) : more_(data, size); }

SheetRead XmlReader::fill()
{
    if (ended_)
        return SheetRead::Ok;
    const qsizetype held = size_ - pos_;
    if (held > kTokenMaxBytes)
        return SheetRead::TooLarge;
    if (pos_ > 0) {
        memmove(buf_.get(), buf_.get() + pos_, size_t(held));
        size_ = held;
        pos_ = 0;
    }
    const qint64 n = pull(buf_.get() + size_, std::max(kChunkBytes, held));
    size_ += std::max<qint64>(n, 0);
    memset(buf_.get() + size_, 0, kPadBytes);
    if (n < 0)
        return n == kSourceTooLarge ? SheetRead::TooLarge : SheetRead::Damaged;
    ended_ = n == 0;
    return SheetRead::Ok;
}

qsizetype XmlReader::find(QByteArrayView what, qsizetype from, SheetRead& fault)
{
    for (;;) {
        const qsizetype at = QByteArrayView(buf_.get(), size_).indexOf(what, pos_ + from);
        if (at >= 0)
            return at;
        // Search again from just before what was held.
        from = std::max<qsizetype>(from, size_ - pos_ - what.size());
        if (ended_) {
            fault = SheetRead::Damaged;
            return -1;
        }
        fault = fill();
        if (fault != SheetRead::Ok)
            return -1;
    }
}

SheetRead XmlReader::more()
{
    if (ended_)
        return SheetRead::Damaged;
    return fill();
}

SheetRead XmlReader::declaration(QByteArrayView pi)
{
    // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>: the encoding
    // the part is in, which is UTF-8 where it is not named. UTF-16 without a
    // byte order mark is told by the declaration alone, which must name it.
    const qsizetype at = pi.indexOf("encoding");
    if (at < 0)
        return unmarked_ ? SheetRead::Damaged : SheetRead::Ok;
    qsizetype i = at + 8;
    while (i < pi.size() && space(pi[i]))
        ++i;
    if (i >= pi.size() || pi[i] != '=')
        return SheetRead::Damaged;
    ++i;
    while (i < pi.size() && space(pi[i]))
        ++i;
    if (i >= pi.size() || (pi[i] != '"' && pi[i] != '\''))
        return SheetRead::Damaged;
    const qsizetype close = pi.indexOf(pi[i], i + 1);
    if (close < 0)
        return SheetRead::Damaged;
    const QByteArrayView name = pi.sliced(i + 1, close - i - 1);
    auto is = [&](const char* encoding) { return name.compare(encoding, Qt::CaseInsensitive) == 0; };
    // A part in UTF-16 may name its byte order too.
    const bool named = encoding_ == Encoding::Utf8
                           ? is("UTF-8")
                           : is("UTF-16") || is(encoding_ == Encoding::Utf16Be ? "UTF-16BE" : "UTF-16LE");
    return named ? SheetRead::Ok : SheetRead::Damaged;
}

namespace {

// The namespaces a workbook's parts are read in, by their names.
XmlNs namespaceNamed(QByteArrayView uri)
{
    static const struct {
        const char* uri;
        XmlNs ns;
    } known[] = {
        {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", XmlNs::Spreadsheet},
        {"http://purl.oclc.org/ooxml/spreadsheetml/main", XmlNs::Spreadsheet},
        {"http://schemas.openxmlformats.org/package/2006/relationships", XmlNs::PackageRelationships},
        {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", XmlNs::Relationships},
        {"http://purl.oclc.org/ooxml/officeDocument/relationships", XmlNs::Relationships},
        {"http://schemas.microsoft.com/office/2006/encryption", XmlNs::Encryption},
        {"http://schemas.microsoft.com/office/2006/keyEncryptor/password", XmlNs::PasswordKeyEncryptor},
    };
    for (const auto& k : known)
        if (uri == QByteArrayView(k.uri))
            return k.ns;
    if (uri == QByteArrayView("http://schemas.openxmlformats.org/markup-compatibility/2006"))
        return XmlNs::Compatibility;
    return uri.isEmpty() ? XmlNs::None : XmlNs::Other;
}

// Each of the names a list of them holds apart by white space, until `each`
// answers false: false then.
template <typename Each>
bool forEachName(QByteArrayView list, Each&& each)
{
    for (qsizetype i = 0; i < list.size();) {
        while (i < list.size() && space(list[i]))
            ++i;
        const qsizetype from = i;
        while (i < list.size() && !space(list[i]))
            ++i;
        if (i > from && !each(list.sliced(from, i - from)))
            return false;
    }
    return true;
}

}  // namespace

bool XmlReader::declare(const XmlToken& t, int& declared)
{
    declared = 0;
    for (int k = 0; k < t.attributeCount_; ++k) {
        const XmlToken::Attribute& a = t.attributes_[k];
        if (!a.declaration)
            continue;
        const QByteArray uri = t.valueBytes(a);
        // xmlns:p="" undeclares nothing; "xmlns" is no prefix to declare.
        const QByteArrayView prefix = a.prefixSize ? t.span(a.local) : QByteArrayView();
        if (t.malformed_ || (a.prefixSize && uri.isEmpty()) || prefix == "xmlns")
            return false;
        const XmlNs ns = namespaceNamed(uri);
        bindings_.push_back({declarations_.size(), int(prefix.size()), int(uri.size()), ns});
        declarations_.append(prefix.data(), size_t(prefix.size()));
        declarations_.append(uri.constData(), size_t(uri.size()));
        if (prefix.isEmpty()) {
            defaults_.push_back(ns);
            default_ = ns;
        }
        ++declared;
    }
    return true;
}

void XmlReader::index() const
{
    for (; indexed_ < bindings_.size(); ++indexed_) {
        Binding& d = bindings_[indexed_];
        d.hash = prefixHash(d.prefix(declarations_));
        const size_t slot = slotOf(d.prefix(declarations_), d.hash);
        d.hides = index_[slot] - 1;
        if (d.ns == XmlNs::Other)
            d.uri = qHash(QByteArrayView(declarations_.data() + d.at + d.size, d.uriSize), QHashSeed::globalSeed());
        index_[slot] = int(indexed_ + 1);
    }
}

// Within read(): a call for each start tag would cost a tenth of the
// tokenizer's time.
[[gnu::always_inline]] inline XmlReader::Tag XmlReader::startTag(XmlToken& t)
{
    const char* const b = buf_.get();
    const char* const end = b + size_;
    const char* const name = b + pos_ + 1;
    const char* colon = nullptr;
    const char* p = nameEnd(name, end, colon);
    if (p == end)
        return Tag::Incomplete;
    if (p == name || p - name > kXmlMaxNameBytes || (rootSeen_ && depth_ == 0) || depth_ == kXmlMaxDepth)
        return Tag::Damaged;
    const char* const nameStop = p;
    int count = 0;
    // Whether an attribute declares a namespace (1), and whether one has a
    // prefix and a local name as long as one of markup compatibility's (2),
    // which most prefixed ones (xml:space) have not.
    unsigned marks = 0;
    for (;;) {
        const char* const before = p;
        p = skipSpace(p);
        if (p + 1 >= end)
            return Tag::Incomplete;
        if (*p == '>' || (*p == '/' && p[1] == '>'))
            break;
        // Attributes stand apart: a name, "=", a quoted value.
        if (p == before || endsName(*p))
            return Tag::Damaged;
        const char* const attribute = p;
        const char* attributeColon = nullptr;
        const char* const attributeEnd = nameEnd(p, end, attributeColon);
        // Most attributes are name="value", without white space around "=".
        p = attributeEnd;
        if (*p != '=') {
            p = skipSpace(p);
            if (p == end)
                return Tag::Incomplete;
            if (*p != '=')
                return Tag::Damaged;
        }
        ++p;
        if (*p != '"' && *p != '\'') {
            p = skipSpace(p);
            if (p == end)
                return Tag::Incomplete;
        }
        const char quote = *p;
        if (quote != '"' && quote != '\'')
            return Tag::Damaged;
        const char* const close = valueEnd(p + 1, end, quote);
        if (close == end)
            return Tag::Incomplete;
        if (*close == '<')
            return Tag::Damaged;
        if (count == kMaxAttributes)
            return Tag::Damaged;
        const char* const local = attributeColon ? attributeColon + 1 : attribute;
        const int prefix = attributeColon ? int(attributeColon - attribute) : 0;
        // "xmlns" or "xmlns:" and a prefix declares a namespace.
        const bool declaration = (prefix ? prefix : attributeEnd - attribute) == 5 && memcmp(attribute, "xmlns", 5) == 0;
        const qsizetype localSize = attributeEnd - local;
        const bool compatible = prefix != 0 && (localSize == 9 || localSize == 14);  // Ignorable, ProcessContent
        marks |= unsigned(declaration) | unsigned(compatible) << 1;
        t.attributes_[count++] = {{int(local - b), int(localSize)}, {int(p + 1 - b), int(close - p - 1)},
                                  prefix, declaration};
        p = close + 1;
    }
    setToken(t, XmlToken::Start, depth_ + 1);
    t.attributeCount_ = count;
    int declared = 0;
    if ((marks & 1) && !declare(t, declared))
        return Tag::Damaged;
    XmlNs ns = default_;
    if (colon && !resolve(QByteArrayView(name, colon - name), ns))
        return Tag::Damaged;
    const char* const local = colon ? colon + 1 : name;
    t.ns_ = ns;
    t.local_ = {int(local - b), int(nameStop - local)};
    // Markup compatibility's elements and attributes, and an element of
    // another namespace where some are ignorable, are looked at before they
    // are handed on.
    if (ns >= XmlNs::Compatibility || marks >= 2)
        t.compatibility_ = ns == XmlNs::Compatibility || (ns == XmlNs::Other && !compatibilityNames_.isEmpty()) ||
                           (marks >= 2 && compatibilityAttributes(t));
    open_[depth_] = {int(nameStop - name), int(local - name), ns, 0};
    if (declared > 0) {
        open_[depth_].scope = kDeclares;
        declared_[depth_] = declared;
    }
    // Most names are of 16 bytes or fewer, copied as 16 at once: the buffer
    // and the names kept have room past them.
    if (nameStop - name <= 16)
        memcpy(names_[depth_], name, 16);
    else
        memcpy(names_[depth_], name, size_t(nameStop - name));
    ++depth_;
    rootSeen_ = true;
    closeNext_ = *p == '/';
    pos_ = p + (closeNext_ ? 2 : 1) - b;
    return Tag::Read;
}

void XmlReader::undeclare(int declared)
{
    for (; declared > 0; --declared) {
        const Binding& d = bindings_.back();
        if (indexed_ == bindings_.size()) {
            // Its slot is the binding's it hid, or free: bindings leave in
            // the order opposite to the one they came in, and only one that
            // came after it, none of which is left, may have looked past it.
            index_[slotOf(d.prefix(declarations_), d.hash)] = d.hides + 1;
            --indexed_;
        }
        if (d.size == 0)
            defaults_.pop_back();
        declarations_.resize(d.at);
        bindings_.pop_back();
    }
    default_ = defaults_.empty() ? XmlNs::None : defaults_.back();
}

void XmlReader::closeScopes(XmlToken& t)
{
    const Open& o = open_[depth_ - 1];
    if (o.scope & kDeclares)
        undeclare(declared_[depth_ - 1]);
    if (o.scope & kHidden) {
        --hidden_;
        t.compatibility_ = true;
    }
    for (int k = (o.scope & kNames) ? namesAdded_[depth_ - 1] : 0; k > 0; --k) {
        compatibilityNames_.remove(compatibilityOrder_.back());
        compatibilityOrder_.pop_back();
    }
}

[[gnu::always_inline]] inline XmlReader::Tag XmlReader::endTag(XmlToken& t)
{
    const char* const b = buf_.get();
    const char* const end = b + size_;
    const char* const name = b + pos_ + 2;
    qsizetype last = -1;
    if (depth_ > 0) {
        // Most end tags are the open element's name and ">".
        const Open& o = open_[depth_ - 1];
        if (end - name > o.size && name[o.size] == '>' && sameBytes(name, names_[depth_ - 1], o.size))
            last = name + o.size - b;
    }
    if (last < 0) {
        const char* const gt = findByte(b + pos_, end, '>');
        if (!gt)
            return Tag::Incomplete;
        last = gt - b;
        while (last > pos_ + 2 && space(b[last - 1]))
            --last;
        if (depth_ == 0)
            return Tag::Damaged;
        const Open& o = open_[depth_ - 1];
        if (last - pos_ - 2 != o.size || memcmp(name, names_[depth_ - 1], size_t(o.size)) != 0)
            return Tag::Damaged;
        last = gt - b;
    }
    const Open& o = open_[depth_ - 1];
    setToken(t, XmlToken::End, depth_);
    t.local_ = {int(pos_ + 2 + o.local), o.size - o.local};
    close(t);
    pos_ = last + 1;
    return Tag::Read;
}

SheetRead XmlReader::begin(XmlToken& t)
{
    t.data_ = buf_.get();
    t.reader_ = this;
    while (size_ < 4 && !ended_) {
        const SheetRead r = fill();
        if (r != SheetRead::Ok)
            return r;
    }
    const QByteArrayView head(buf_.get(), size_);
    if (head.startsWith("\xEF\xBB\xBF")) {
        pos_ = 3;
        return SheetRead::Ok;
    }
    // UTF-16, told by its byte order mark or, as XML tells it without one,
    // by the "<?" its declaration begins with.
    if (head.startsWith("\xFF\xFE") || head.startsWith(QByteArrayView("<\0?\0", 4)))
        encoding_ = Encoding::Utf16Le;
    else if (head.startsWith("\xFE\xFF") || head.startsWith(QByteArrayView("\0<\0?", 4)))
        encoding_ = Encoding::Utf16Be;
    else
        return SheetRead::Ok;
    unmarked_ = head[0] == '<' || head[0] == '\0';
    utf16_ = std::make_unique<Utf16Source>(more_, encoding_ == Encoding::Utf16Be, head.sliced(unmarked_ ? 0 : 2), ended_);
    size_ = 0;
    ended_ = false;
    SheetRead r = SheetRead::Ok;
    while (r == SheetRead::Ok && size_ < 6 && !ended_)
        r = fill();
    // Without a mark, what begins "<?" is the declaration that names UTF-16.
    const bool declared = size_ >= 6 && QByteArrayView(buf_.get(), size_).startsWith("<?xml") && space(buf_[5]);
    if (r == SheetRead::Ok && unmarked_ && !declared)
        return SheetRead::Damaged;
    return r;
}

SheetRead XmlReader::read(XmlToken& t)
{
    for (;;) {
        // Enough bytes to tell markup apart by its first ones.
        if (size_ - pos_ < 9) {
            if (!ended_) {
                const SheetRead r = fill();
                if (r != SheetRead::Ok)
                    return r;
                continue;
            }
            if (pos_ >= size_) {
                // The end: sound only once the root closed.
                atEnd_ = true;
                return rootClosed() ? SheetRead::Ok : SheetRead::Damaged;
            }
        }
        const char* const b = buf_.get();
        SheetRead fault = SheetRead::Ok;
        if (b[pos_] != '<') {
            const char* const lt = findByte(b + pos_ + textScanned_, b + size_, '<');
            if (!lt && !ended_) {
                // The text goes on past what is held: read on, and look on
                // from where this look ended.
                textScanned_ = size_ - pos_;
                fault = fill();
                if (fault != SheetRead::Ok)
                    return fault;
                continue;
            }
            textScanned_ = 0;
            const qsizetype end = lt ? lt - b : size_;
            if (depth_ == 0) {
                // Outside the root only white space.
                for (qsizetype i = pos_; i < end; ++i)
                    if (!space(b[i]))
                        return SheetRead::Damaged;
                pos_ = end;
                continue;
            }
            setText(t, int(pos_), int(end - pos_));
            pos_ = end;
            return SheetRead::Ok;
        }
        // Most markup is a tag; the rest starts "<?" or "<!".
        const char second = b[pos_ + 1];
        if (second != '?' && second != '!') {
            const Tag tag = second == '/' ? endTag(t) : startTag(t);
            if (tag == Tag::Read)
                return SheetRead::Ok;
            if (tag == Tag::Damaged)
                return SheetRead::Damaged;
            // The tag goes on past what is held: read on, then again.
            fault = more();
            if (fault != SheetRead::Ok)
                return fault;
            continue;
        }
        bool token = false;
        fault = markup(t, token);
        if (fault != SheetRead::Ok || token)
            return fault;
        // A comment or an instruction passed over takes as long as a token.
        if (!takeTokens(1))
            return SheetRead::TooLarge;
    }
}

SheetRead XmlReader::markup(XmlToken& t, bool& token)
{
    SheetRead fault = SheetRead::Ok;
    const QByteArrayView head(buf_.get() + pos_, size_ - pos_);
    if (head.startsWith("<?")) {
        const qsizetype end = find("?>", 2, fault);
        if (end < 0)
            return fault;
        const QByteArrayView pi(buf_.get() + pos_ + 2, end - pos_ - 2);
        if (pi.startsWith("xml") && (pi.size() == 3 || space(pi[3]))) {
            fault = declaration(pi);
            if (fault != SheetRead::Ok)
                return fault;
        }
        pos_ = end + 2;
    } else if (head.startsWith("<!--")) {
        const qsizetype end = find("-->", 4, fault);
        if (end < 0)
            return fault;
        pos_ = end + 3;
    } else if (head.startsWith("<![CDATA[")) {
        const qsizetype end = find("]]>", 9, fault);
        if (end < 0)
            return fault;
        if (depth_ == 0)
            return SheetRead::Damaged;
        setText(t, int(pos_ + 9), int(end - pos_ - 9));
        t.cdata_ = true;
        pos_ = end + 3;
        token = true;
    } else {
        // A document type, or what is no markup.
        return SheetRead::Damaged;
    }
    return SheetRead::Ok;
}

bool XmlToken::prefixNamespace(const Attribute& a, XmlNs& ns) const
{
    if (reader_->resolve(QByteArrayView(data_ + a.local.at - 1 - a.prefixSize, a.prefixSize), ns))
        return true;
    malformed_ = true;
    return false;
}

SheetRead XmlReader::finish(XmlToken& t)
{
    // After the root only comments, processing instructions and white space
    // may follow, to the source's end (where a zip part's checksum is tested).
    const SheetRead r = next(t);
    return r != SheetRead::Ok || atEnd_ ? r : SheetRead::Damaged;
}

SheetRead XmlReader::passOver(XmlToken& t, int depth)
{
    if (depth < 1)
        return SheetRead::Ok;
    for (;;) {
        if (closeNext_) {
            if (!takeTokens(1))
                return SheetRead::TooLarge;
            closeNext_ = false;
            close(t);
        }
        if (size_ - pos_ < 9 && !ended_) {
            const SheetRead r = fill();
            if (r != SheetRead::Ok)
                return r;
            continue;
        }
        const char* const b = buf_.get();
        if (depth_ == depth && b[pos_] == '<' && b[pos_ + 1] == '/')
            return SheetRead::Ok;
        // Most of what is passed over is empty elements ("<c/>", a run's
        // properties: "<sz val="11"/>"), each passed over here at once; what
        // is more is read as a token.
        if (depth_ < kXmlMaxDepth) {
            const char* p = b + pos_;
            qint64 elements = 0;
            // A run's properties are most often those of one of the two runs
            // before it (a text of two scripts, a font for each): bytes the
            // same as empty elements passed over before are those elements
            // again, passed over at once.
            const char* const from = p;
            int slot = 1 - latest_;  // the one a stretch read here takes
            auto found = [&](const Repeated& r) {
                if (r.size == 0 || size_ - pos_ < r.size)
                    return false;
                // Its last bytes first: the stretches of two runs most often
                // differ there (a font's charset), far from where they begin.
                if (r.size >= 8 && memcmp(p + r.size - 8, r.bytes + r.size - 8, 8) != 0)
                    return false;
                return memcmp(p, r.bytes, size_t(r.size)) == 0;
            };
            for (int k : {latest_, 1 - latest_}) {
                const Repeated& r = repeated_[k];
                if (found(r)) {
                    p += r.size;
                    elements = r.elements;
                    latest_ = slot = k;
                    break;
                }
            }
            qint64 scanned = 0;
            for (const char* q; (q = emptyElementEnd(p)); p = q)
                ++scanned;
            elements += scanned;
            // Kept when read to an end tag: whole, not cut short by the bytes
            // held; in place of the stretch found at its start, if one was.
            if (scanned > 0 && p[0] == '<' && p[1] == '/' && p - from <= kRepeatedBytes) {
                latest_ = slot;
                Repeated& r = repeated_[slot];
                r.size = p - from;
                r.elements = elements;
                memcpy(r.bytes, from, size_t(r.size));
            }
            if (elements > 0) {
                // Counted as read() would: a start and an end each.
                if (!takeTokens(2 * elements))
                    return SheetRead::TooLarge;
                pos_ = p - b;
                continue;
            }
        }
        // Markup passed over is read here: read() would go on to the token
        // after it, which may be the end tag to stop before.
        if (!takeTokens(1))
            return SheetRead::TooLarge;
        bool token = false;
        const SheetRead r = b[pos_] == '<' && (b[pos_ + 1] == '?' || b[pos_ + 1] == '!') ? markup(t, token) : read(t);
        if (r != SheetRead::Ok)
            return r;
    }
}

SheetRead XmlReader::passOverTheRest(XmlToken& t)
{
    // The element holding it as it was handed on: markup compatibility's
    // own between are none.
    int parent = depth_ - 1;
    while (parent > 0 && (open_[parent - 1].scope & kHidden))
        --parent;
    return passOver(t, parent);
}

SheetRead XmlReader::passOverElement(XmlToken& t)
{
    SheetRead r = SheetRead::Ok;
    if (closeNext_) {
        closeNext_ = false;
        if (!takeTokens(1))
            return SheetRead::TooLarge;
        close(t);
    } else {
        r = passOver(t, depth_);
        // It stops at the element's end tag, most often read here at once.
        if (r == SheetRead::Ok)
            r = !takeTokens(1) ? SheetRead::TooLarge : endTag(t) == Tag::Read ? SheetRead::Ok : read(t);
    }
    return r;
}

bool XmlReader::compatibilityAttributes(const XmlToken& t)
{
    for (int k = 0; k < t.attributeCount_; ++k) {
        const QByteArrayView local = t.span(t.attributes_[k].local);
        if (t.attributes_[k].prefixSize && (Equals(local, "Ignorable") || Equals(local, "ProcessContent")))
            return true;
    }
    return false;
}

SheetRead XmlReader::requirementsMet(const XmlToken& t, bool& met)
{
    // Each prefix it names is of a namespace read here; a choice that
    // requires nothing is none.
    bool any = false;
    met = true;
    QByteArrayView last;
    const bool read = forEachName(t.attributeBytes("Requires"), [&](QByteArrayView prefix) {
        if (!takeTokens(kTokensPerListedName))
            return false;
        if (prefix == last)
            return true;
        last = prefix;
        const Binding* n = bound(prefix);
        any = true;
        met = n && n->ns != XmlNs::Other;
        // One namespace not read here is enough.
        return met;
    });
    if (!read && met)
        return SheetRead::TooLarge;
    met = met && any;
    return SheetRead::Ok;
}

SheetRead XmlReader::declareCompatibility(XmlToken& t)
{
    Open& o = open_[depth_ - 1];
    bool tooMany = false;
    // Only a name not held yet is copied.
    auto add = [&](size_t uri, QByteArrayView local) {
        if (compatibilityNames_.contains({uri, QByteArray::fromRawData(local.data(), local.size())}))
            return;
        tooMany = tooMany || compatibilityNames_.size() == kMaxCompatibilityNames;
        if (tooMany)
            return;
        const std::pair<size_t, QByteArray> name{uri, local.toByteArray()};
        compatibilityNames_.insert(name);
        compatibilityOrder_.push_back(name);
        if (!(o.scope & kNames))
            namesAdded_[depth_ - 1] = 0;
        ++namesAdded_[depth_ - 1];
        o.scope |= kNames;
    };
    for (int k = 0; k < t.attributeCount_; ++k) {
        const XmlToken::Attribute& a = t.attributes_[k];
        const QByteArrayView local = t.span(a.local);
        const bool ignorable = Equals(local, "Ignorable"), content = Equals(local, "ProcessContent");
        XmlNs ns = XmlNs::None;
        if (a.declaration || !a.prefixSize || !(ignorable || content) ||
            !resolve(QByteArrayView(t.data_ + a.local.at - 1 - a.prefixSize, a.prefixSize), ns) ||
            ns != XmlNs::Compatibility)
            continue;
        // Prefixes that name no namespace, or one read here, make nothing
        // ignorable; a name of no local part names no element. Each name is
        // looked up as a token is read, and takes as many of the budget.
        QByteArrayView last;
        const bool read = forEachName(t.valueBytes(a), [&](QByteArrayView name) {
            if (!takeTokens(kTokensPerListedName))
                return false;
            // A name again right after itself adds nothing.
            if (name == last)
                return true;
            last = name;
            const qsizetype colon = content ? name.indexOf(':') : name.size();
            const Binding* n = colon > 0 ? bound(name.first(colon)) : nullptr;
            if (n && n->ns == XmlNs::Other && (!content || colon + 1 < name.size()))
                add(n->uri, content ? name.sliced(colon + 1) : QByteArrayView());
            return !tooMany;
        });
        if (!read)
            return SheetRead::TooLarge;
    }
    return t.malformed_ ? SheetRead::Damaged : tooMany ? SheetRead::TooLarge : SheetRead::Ok;
}

SheetRead XmlReader::compatibility(XmlToken& t)
{
    // A text in alternate content, out of its branches, and the end of markup
    // compatibility's own element, are none of the part's.
    if (t.kind_ != XmlToken::Start)
        return SheetRead::Ok;
    const SheetRead r = declareCompatibility(t);
    if (r != SheetRead::Ok)
        return r;
    Open& o = open_[depth_ - 1];
    const QByteArrayView local = t.span(t.local_);
    // A part's root is its own: one not handed on would leave the part none.
    auto hide = [&] {
        o.scope |= kHidden;
        ++hidden_;
        return depth_ > 1 ? SheetRead::Ok : SheetRead::Damaged;
    };
    auto leaveOut = [&] {
        if (depth_ == 1)
            return SheetRead::Damaged;
        const SheetRead r = passOverElement(t);
        // Not handed on: read on to the token after it.
        t.compatibility_ = true;
        return r;
    };
    // Of alternate content, the first choice whose requirements are met, else
    // its fallback, stands in its place; what else it holds is passed over.
    if (depth_ > 1 && (open_[depth_ - 2].scope & kAlternate)) {
        Open& alternate = open_[depth_ - 2];
        const bool choice = o.ns == XmlNs::Compatibility && Equals(local, "Choice");
        const bool fallback = o.ns == XmlNs::Compatibility && Equals(local, "Fallback");
        bool met = false;
        if (!(alternate.scope & kChosen) && choice && !fallback) {
            const SheetRead r = requirementsMet(t, met);
            if (r != SheetRead::Ok)
                return r;
        }
        if (!(alternate.scope & kChosen) && (fallback || met)) {
            alternate.scope |= kChosen;
            return hide();
        }
        return t.malformed_ ? SheetRead::Damaged : leaveOut();
    }
    if (o.ns == XmlNs::Compatibility) {
        if (!Equals(local, "AlternateContent"))
            return leaveOut();
        o.scope |= kAlternate;
        return hide();
    }
    // An element of a namespace declared ignorable is passed over, but where
    // its content is to be read: then that stands in its place.
    if (o.ns == XmlNs::Other && !compatibilityNames_.isEmpty()) {
        const Binding* n = bound(QByteArrayView(names_[depth_ - 1], std::max(o.local - 1, 0)));
        if (n && compatibilityNames_.contains({n->uri, QByteArray()})) {
            if (compatibilityNames_.contains({n->uri, QByteArray::fromRawData(local.data(), local.size())}) ||
                compatibilityNames_.contains({n->uri, QByteArray("*")}))
                return hide();
            return leaveOut();
        }
    }
    t.compatibility_ = false;
    return SheetRead::Ok;
}

SheetRead XmlReader::nextCompatible(XmlToken& t)
{
    for (;;) {
        SheetRead r = compatibility(t);
        if (r != SheetRead::Ok || !t.compatibility_)
            return r;
        r = nextToken(t);
        if (r != SheetRead::Ok)
            return r;
        // What alternate content holds is read here, as its start is never
        // handed on: its branches, and text beside them.
        const int parent = t.kind_ == XmlToken::Start ? depth_ - 1 : depth_;
        if (t.kind_ != XmlToken::End && parent > 0 && (open_[parent - 1].scope & kAlternate))
            t.compatibility_ = true;
        if (!t.compatibility_)
            return r;
    }
}

SheetRead XmlReader::passOverTwins(qint64& twins)
{
    // The element closed last is the one past the open ones. Its twins stand
    // where it stood, with the namespaces and markup compatibility it had,
    // unless it changed them for itself; none follows the root.
    const Open& o = open_[depth_];
    const int size = o.size;
    const char* const name = names_[depth_];
    twins = 0;
    if (o.scope != 0 || depth_ == 0)
        return SheetRead::Ok;
    for (;;) {
        const char* const b = buf_.get();
        const char* p = b + pos_;
        const char* const end = b + size_;
        while (end - p >= size + 3 && p[0] == '<' && p[1] == name[0] && p[size + 1] == '/' && p[size + 2] == '>' &&
               (size == 1 || memcmp(p + 2, name + 1, size_t(size - 1)) == 0))
            p += size + 3;
        const qint64 n = (p - (b + pos_)) / (size + 3);
        // Counted as read() would: a start and an end each.
        if (!takeTokens(2 * n))
            return SheetRead::TooLarge;
        twins += n;
        pos_ = p - b;
        // One may go on past the bytes held.
        if (ended_ || end - p >= size + 3)
            return SheetRead::Ok;
        const SheetRead r = fill();
        if (r != SheetRead::Ok)
            return r;
        if (size_ - pos_ < size + 3)
            return SheetRead::Ok;
    }
}
