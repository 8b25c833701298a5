#include "xml_tokens.h"

#include <QStringDecoder>

#include <cstring>
#include <string>

namespace {

// What reading may cost, whatever the XML says of itself.
// One tag or text: far more than a cell holds (32,767 characters).
constexpr qint64 kTokenMaxBytes = 1 << 20;
constexpr qint64 kChunkBytes = 1 << 20;  // asked of the source at a time
// Elements within elements: a sheet's deepest (an extension's rule in a list
// within a list) is about ten.
constexpr int kMaxDepth = 32;
// Attributes (with namespace declarations) of one tag: a sound part's richest
// carry about twenty-five.
constexpr int kMaxAttributes = 64;

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A qualified name without its prefix.
QByteArrayView local(QByteArrayView name)
{
    const qsizetype colon = name.lastIndexOf(':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// One reference without its "&" and ";": a predefined entity or a character.
bool reference(QByteArrayView ref, QByteArray& out)
{
    static const struct {
        const char* name;
        char c;
    } predefined[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& p : predefined)
        if (ref == QByteArrayView(p.name)) {
            out += p.c;
            return true;
        }
    if (ref.size() < 2 || ref[0] != '#')
        return false;
    const bool hex = ref[1] == 'x';
    const QByteArrayView digits = ref.sliced(hex ? 2 : 1);
    if (digits.isEmpty() || digits.size() > 8)
        return false;
    char32_t c = 0;
    for (const char d : digits) {
        const int v = hex ? HexDigit(char32_t(uint8_t(d))) : d >= '0' && d <= '9' ? d - '0' : -1;
        if (v < 0)
            return false;
        c = c * (hex ? 16 : 10) + char32_t(v);
    }
    if (!isXmlChar(c))
        return false;
    appendUtf8(out, c);
    return true;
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
            qsizetype semi = i + 1;
            while (semi < raw.size() && semi - i <= 10 && raw[semi] != ';')
                ++semi;
            if (semi >= raw.size() || raw[semi] != ';' || !reference(raw.sliced(i + 1, semi - i - 1), out))
                return false;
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

// UTF-8 as a text; false when the bytes are no UTF-8.
bool utf8(QByteArrayView bytes, QString& text)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    text = decode(bytes);
    return !decode.hasError();
}

bool plain(QByteArrayView raw, bool value)
{
    for (const char c : raw)
        if (c == '&' || c == '\r' || c == '<' || (value && (c == '\n' || c == '\t')))
            return false;
    return true;
}

}  // namespace

bool XmlToken::is(const char* name) const { return local(span(name_)) == QByteArrayView(name); }

QByteArray XmlToken::attributeBytes(const char* name) const
{
    const Attribute* found = nullptr;
    for (const Attribute& a : attributes_) {
        const QByteArrayView n = span(a.name);
        if (n == "xmlns" || n.startsWith("xmlns:") || local(n) != QByteArrayView(name))
            continue;
        // An attribute twice in one tag: which one counts is no one's guess.
        if (found) {
            malformed_ = true;
            return {};
        }
        found = &a;
    }
    if (!found)
        return {};
    const QByteArrayView raw = span(found->value);
    if (raw.isEmpty())
        return QByteArray("");
    if (plain(raw, true))
        return QByteArray::fromRawData(raw.data(), raw.size());
    QByteArray out;
    if (!resolve(raw, true, false, out))
        malformed_ = true;
    return out;
}

QString XmlToken::attribute(const char* name) const
{
    QString text;
    if (!utf8(attributeBytes(name), text))
        malformed_ = true;
    return text;
}

QByteArray XmlToken::textBytes() const
{
    const QByteArrayView raw = span(text_);
    if (plain(raw, false))
        return QByteArray::fromRawData(raw.data(), raw.size());
    QByteArray bytes;
    if (!resolve(raw, false, cdata_, bytes))
        malformed_ = true;
    return bytes;
}

QString XmlToken::text() const
{
    const QByteArrayView raw = span(text_);
    QString text;
    if (plain(raw, false)) {
        if (!utf8(raw, text))
            malformed_ = true;
        return text;
    }
    QByteArray bytes;
    if (!resolve(raw, false, cdata_, bytes) || !utf8(bytes, text))
        malformed_ = true;
    return text;
}

// The tokens of one source, read a chunk at a time into a buffer that holds
// the token being read and what follows it.
class XmlReader {
public:
    explicit XmlReader(const ByteSource& more) : more_(more) {}

    // The next token; `rootClosed` once the root element's end is read,
    // `ended` (with no token) at the end of the source.
    SheetRead next(XmlToken& t, bool& rootClosed, bool& ended);

private:
    // More bytes after the ones held: Ok (`ended_` at the source's end) or
    // the source's fault.
    SheetRead fill();
    // Where `what` begins from `from` on, reading more as needed: -1 with
    // `fault` set when it is not there.
    qsizetype find(QByteArrayView what, qsizetype from, SheetRead& fault);
    // The end ">" of the tag beginning at pos_, quoted values passed over.
    qsizetype tagEnd(SheetRead& fault);
    SheetRead startTag(qsizetype end, XmlToken& t);
    SheetRead endTag(qsizetype end, XmlToken& t, bool& rootClosed);
    SheetRead declaration(QByteArrayView pi);
    void setToken(XmlToken& t, XmlToken::Kind kind, int depth) const
    {
        t.kind_ = kind;
        t.depth_ = depth;
        t.data_ = buf_.constData();
        t.malformed_ = false;
        t.cdata_ = false;
    }

    const ByteSource& more_;
    QByteArray buf_;
    qsizetype pos_ = 0;
    bool ended_ = false, started_ = false, rootSeen_ = false, closeNext_ = false;
    // The names of the open elements, the innermost last.
    std::string open_[kMaxDepth];
    int depth_ = 0;
};

SheetRead XmlReader::fill()
{
    if (ended_)
        return SheetRead::Ok;
    if (buf_.size() - pos_ > kTokenMaxBytes)
        return SheetRead::TooLarge;
    if (pos_ > 0) {
        buf_.remove(0, pos_);
        pos_ = 0;
    }
    const qsizetype held = buf_.size();
    buf_.resize(held + kChunkBytes);
    const qint64 n = more_(buf_.data() + held, kChunkBytes);
    buf_.resize(held + std::max<qint64>(n, 0));
    if (n < 0)
        return n == kSourceTooLarge ? SheetRead::TooLarge : SheetRead::Damaged;
    ended_ = n == 0;
    return SheetRead::Ok;
}

qsizetype XmlReader::find(QByteArrayView what, qsizetype from, SheetRead& fault)
{
    for (;;) {
        const qsizetype at = QByteArrayView(buf_).indexOf(what, pos_ + from);
        if (at >= 0)
            return at;
        // Search again from just before what was held.
        from = std::max<qsizetype>(from, buf_.size() - pos_ - what.size());
        if (ended_) {
            fault = SheetRead::Damaged;
            return -1;
        }
        fault = fill();
        if (fault != SheetRead::Ok)
            return -1;
    }
}

qsizetype XmlReader::tagEnd(SheetRead& fault)
{
    qsizetype i = pos_ + 1;
    char quote = 0;
    for (;;) {
        for (; i < buf_.size(); ++i) {
            const char c = buf_[i];
            if (quote) {
                const void* q = memchr(buf_.constData() + i, quote, size_t(buf_.size() - i));
                if (!q) {
                    i = buf_.size();
                    break;
                }
                i = static_cast<const char*>(q) - buf_.constData();
                quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return i;
            } else if (c == '<') {
                fault = SheetRead::Damaged;
                return -1;
            }
        }
        if (ended_) {
            fault = SheetRead::Damaged;
            return -1;
        }
        const qsizetype done = i - pos_;
        fault = fill();
        if (fault != SheetRead::Ok)
            return -1;
        i = pos_ + done;
    }
}

SheetRead XmlReader::declaration(QByteArrayView pi)
{
    // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>: UTF-8 only.
    const qsizetype at = pi.indexOf("encoding");
    if (at < 0)
        return SheetRead::Ok;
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
    return pi.sliced(i + 1, close - i - 1).compare("UTF-8", Qt::CaseInsensitive) == 0 ? SheetRead::Ok
                                                                                     : SheetRead::Damaged;
}

SheetRead XmlReader::startTag(qsizetype end, XmlToken& t)
{
    const char* b = buf_.constData();
    qsizetype last = end;
    const bool empty = last > pos_ + 1 && b[last - 1] == '/';
    if (empty)
        --last;
    qsizetype i = pos_ + 1;
    while (i < last && !space(b[i]) && b[i] != '/')
        ++i;
    if (i == pos_ + 1 || (rootSeen_ && depth_ == 0))
        return SheetRead::Damaged;
    if (depth_ == kMaxDepth)
        return SheetRead::Damaged;
    setToken(t, XmlToken::Start, depth_ + 1);
    t.name_ = {pos_ + 1, i - pos_ - 1};
    t.attributes_.clear();
    for (;;) {
        const qsizetype before = i;
        while (i < last && space(b[i]))
            ++i;
        if (i == last)
            break;
        // Attributes stand apart: a name, "=", a quoted value.
        if (i == before)
            return SheetRead::Damaged;
        const qsizetype name = i;
        while (i < last && !space(b[i]) && b[i] != '=')
            ++i;
        const qsizetype nameEnd = i;
        while (i < last && space(b[i]))
            ++i;
        if (nameEnd == name || i == last || b[i] != '=')
            return SheetRead::Damaged;
        ++i;
        while (i < last && space(b[i]))
            ++i;
        if (i == last || (b[i] != '"' && b[i] != '\''))
            return SheetRead::Damaged;
        const char quote = b[i];
        const void* close = memchr(b + i + 1, quote, size_t(last - i - 1));
        if (!close)
            return SheetRead::Damaged;
        const qsizetype closeAt = static_cast<const char*>(close) - b;
        if (t.attributes_.size() == size_t(kMaxAttributes))
            return SheetRead::Damaged;
        t.attributes_.push_back({{name, nameEnd - name}, {i + 1, closeAt - i - 1}});
        i = closeAt + 1;
    }
    open_[depth_].assign(b + pos_ + 1, size_t(t.name_.size));
    ++depth_;
    rootSeen_ = true;
    closeNext_ = empty;
    pos_ = end + 1;
    return SheetRead::Ok;
}

SheetRead XmlReader::endTag(qsizetype end, XmlToken& t, bool& rootClosed)
{
    const char* b = buf_.constData();
    qsizetype last = end;
    while (last > pos_ + 2 && space(b[last - 1]))
        --last;
    const std::string_view name(b + pos_ + 2, size_t(last - pos_ - 2));
    if (depth_ == 0 || name != open_[depth_ - 1])
        return SheetRead::Damaged;
    setToken(t, XmlToken::End, depth_);
    t.name_ = {pos_ + 2, last - pos_ - 2};
    t.attributes_.clear();
    rootClosed = --depth_ == 0;
    pos_ = end + 1;
    return SheetRead::Ok;
}

SheetRead XmlReader::next(XmlToken& t, bool& rootClosed, bool& ended)
{
    rootClosed = false;
    ended = false;
    if (closeNext_) {
        // The end of an empty element's tag, as its own token.
        closeNext_ = false;
        setToken(t, XmlToken::End, depth_);
        t.attributes_.clear();
        rootClosed = --depth_ == 0;
        return SheetRead::Ok;
    }
    for (;;) {
        if (buf_.size() - pos_ < 9 && !ended_) {
            const SheetRead r = fill();
            if (r != SheetRead::Ok)
                return r;
            continue;
        }
        if (pos_ >= buf_.size()) {
            // The end: sound only once the root closed.
            ended = rootSeen_ && depth_ == 0;
            return ended ? SheetRead::Ok : SheetRead::Damaged;
        }
        if (!started_) {
            started_ = true;
            if (QByteArrayView(buf_).sliced(pos_).startsWith("\xEF\xBB\xBF"))
                pos_ += 3;
            continue;
        }
        const char* b = buf_.constData();
        SheetRead fault = SheetRead::Ok;
        if (b[pos_] != '<') {
            const void* lt = memchr(b + pos_, '<', size_t(buf_.size() - pos_));
            if (!lt && !ended_) {
                fault = fill();
                if (fault != SheetRead::Ok)
                    return fault;
                continue;
            }
            const qsizetype end = lt ? static_cast<const char*>(lt) - b : buf_.size();
            const QByteArrayView text(b + pos_, end - pos_);
            if (depth_ == 0) {
                // Outside the root only white space.
                for (const char c : text)
                    if (!space(c))
                        return SheetRead::Damaged;
                pos_ = end;
                continue;
            }
            setToken(t, XmlToken::Text, depth_);
            t.text_ = {pos_, end - pos_};
            pos_ = end;
            return SheetRead::Ok;
        }
        const QByteArrayView head = QByteArrayView(b + pos_, buf_.size() - pos_);
        // Most markup is a tag; the rest starts "<?" or "<!".
        const char second = head.size() > 1 ? head[1] : '\0';
        if (second != '?' && second != '!') {
            const qsizetype end = tagEnd(fault);
            if (end < 0)
                return fault;
            return second == '/' ? endTag(end, t, rootClosed) : startTag(end, t);
        }
        if (head.startsWith("<?")) {
            const qsizetype end = find("?>", 2, fault);
            if (end < 0)
                return fault;
            const QByteArrayView pi(buf_.constData() + pos_ + 2, end - pos_ - 2);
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
            setToken(t, XmlToken::Text, depth_);
            t.cdata_ = true;
            t.text_ = {pos_ + 9, end - pos_ - 9};
            pos_ = end + 3;
            return SheetRead::Ok;
        } else {
            // A document type, or what is no markup.
            return SheetRead::Damaged;
        }
    }
}

SheetRead ForEachXmlToken(const ByteSource& more, const std::function<SheetRead(const XmlToken&)>& token)
{
    XmlReader reader(more);
    XmlToken t;
    bool closed = false, ended = false;
    while (!closed) {
        SheetRead r = reader.next(t, closed, ended);
        if (r != SheetRead::Ok)
            return r;
        r = token(t);
        if (t.malformed_)
            return SheetRead::Damaged;
        if (r != SheetRead::Ok)
            return r;
    }
    // After the root only comments, processing instructions and white space
    // may follow, to the source's end (where a zip part's checksum is tested).
    while (!ended) {
        const SheetRead r = reader.next(t, closed, ended);
        if (r != SheetRead::Ok)
            return r;
        if (!ended)
            return SheetRead::Damaged;
    }
    return SheetRead::Ok;
}
