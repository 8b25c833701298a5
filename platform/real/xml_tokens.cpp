#include "xml_tokens.h"

#include <QStringDecoder>

#include <array>
#include <cstring>
#include <string>

namespace {

// What reading may cost, whatever the XML says of itself.
// One tag or text: far more than a cell holds (32,767 characters).
constexpr qint64 kTokenMaxBytes = 1 << 20;
constexpr qint64 kChunkBytes = 1 << 20;  // asked of the source at a time
// Attributes (with namespace declarations) of one tag: a sound part's richest
// carry about twenty-five.
constexpr int kMaxAttributes = 64;

// Bytes that end a name: white space, and markup.
enum : uint8_t { kSpace = 1, kEndsName = 2 };
constexpr std::array<uint8_t, 256> kClasses = [] {
    std::array<uint8_t, 256> c{};
    for (const char s : {' ', '\t', '\n', '\r'})
        c[uint8_t(s)] = kSpace | kEndsName;
    for (const char m : {'>', '/', '=', '<', '"', '\''})
        c[uint8_t(m)] = kEndsName;
    return c;
}();

bool space(char c) { return kClasses[uint8_t(c)] & kSpace; }
bool endsName(char c) { return kClasses[uint8_t(c)] & kEndsName; }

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

QByteArray XmlToken::valueBytes(const Attribute& a) const
{
    const QByteArrayView raw = span(a.value);
    if (raw.isEmpty())
        return QByteArray("");
    if (plain(raw, true))
        return QByteArray::fromRawData(raw.data(), raw.size());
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

bool XmlReader::resolve(QByteArrayView prefix, XmlNs& ns) const
{
    for (auto b = bindings_.rbegin(); b != bindings_.rend(); ++b)
        if (b->prefix == prefix) {
            ns = b->ns;
            return true;
        }
    // "xml" is bound by XML itself; no other prefix is bound without a declaration.
    ns = prefix.isEmpty() ? XmlNs::None : XmlNs::Other;
    return prefix.isEmpty() || prefix == "xml";
}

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

SheetRead XmlReader::more()
{
    if (ended_)
        return SheetRead::Damaged;
    return fill();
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
    };
    for (const auto& k : known)
        if (uri == QByteArrayView(k.uri))
            return k.ns;
    return uri.isEmpty() ? XmlNs::None : XmlNs::Other;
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
        bindings_.push_back({prefix.toByteArray(), namespaceNamed(uri)});
        ++declared;
    }
    if (declared > 0)
        resolve({}, default_);
    return true;
}

XmlReader::Tag XmlReader::startTag(XmlToken& t)
{
    const char* b = buf_.constData();
    const qsizetype n = buf_.size();
    const qsizetype name = pos_ + 1;
    qsizetype i = name, colon = 0;
    for (; i < n && !endsName(b[i]); ++i)
        if (b[i] == ':')
            colon = i;
    if (i == n)
        return Tag::Incomplete;
    if (i == name || i - name > kXmlMaxNameBytes || (rootSeen_ && depth_ == 0) || depth_ == kXmlMaxDepth)
        return Tag::Damaged;
    const qsizetype nameEnd = i;
    int count = 0;
    bool declares = false;
    for (;;) {
        const qsizetype before = i;
        while (i < n && space(b[i]))
            ++i;
        if (i + 1 >= n)
            return Tag::Incomplete;
        if (b[i] == '>' || (b[i] == '/' && b[i + 1] == '>'))
            break;
        // Attributes stand apart: a name, "=", a quoted value.
        if (i == before || endsName(b[i]))
            return Tag::Damaged;
        const qsizetype attribute = i;
        qsizetype attributeColon = 0;
        for (; i < n && !endsName(b[i]); ++i)
            if (b[i] == ':')
                attributeColon = i;
        const qsizetype attributeEnd = i;
        while (i < n && space(b[i]))
            ++i;
        if (i < n && b[i] != '=')
            return Tag::Damaged;
        ++i;
        while (i < n && space(b[i]))
            ++i;
        if (i >= n)
            return Tag::Incomplete;
        const char quote = b[i];
        if (quote != '"' && quote != '\'')
            return Tag::Damaged;
        qsizetype close = i + 1;
        while (close < n && b[close] != quote)
            ++close;
        if (close == n)
            return Tag::Incomplete;
        if (count == kMaxAttributes)
            return Tag::Damaged;
        const qsizetype local = attributeColon ? attributeColon + 1 : attribute;
        const qsizetype prefix = attributeColon ? attributeColon - attribute : 0;
        // "xmlns" or "xmlns:" and a prefix declares a namespace.
        const bool declaration = (prefix ? prefix : attributeEnd - attribute) == 5 && memcmp(b + attribute, "xmlns", 5) == 0;
        declares = declares || declaration;
        t.attributes_[count++] = {{local, attributeEnd - local}, {i + 1, close - i - 1}, prefix, declaration};
        i = close + 1;
    }
    setToken(t, XmlToken::Start, depth_ + 1);
    t.attributeCount_ = count;
    int declared = 0;
    if (declares && !declare(t, declared))
        return Tag::Damaged;
    XmlNs ns = default_;
    if (colon && !resolve(QByteArrayView(b + name, colon - name), ns))
        return Tag::Damaged;
    const qsizetype local = colon ? colon + 1 : name;
    t.ns_ = ns;
    t.local_ = {local, nameEnd - local};
    open_[depth_] = {int(nameEnd - name), int(local - name), ns, declared};
    // Most names are a few bytes, copied quicker than a call would.
    for (qsizetype k = name; k < nameEnd; ++k)
        names_[depth_][k - name] = b[k];
    ++depth_;
    rootSeen_ = true;
    closeNext_ = b[i] == '/';
    pos_ = i + (closeNext_ ? 2 : 1);
    return Tag::Read;
}

void XmlReader::close(XmlToken& t, bool& rootClosed)
{
    const Open& o = open_[depth_ - 1];
    t.ns_ = o.ns;
    if (o.declared > 0) {
        bindings_.resize(bindings_.size() - size_t(o.declared));
        resolve({}, default_);
    }
    rootClosed = --depth_ == 0;
}

XmlReader::Tag XmlReader::endTag(XmlToken& t, bool& rootClosed)
{
    const char* b = buf_.constData();
    const void* gt = memchr(b + pos_, '>', size_t(buf_.size() - pos_));
    if (!gt)
        return Tag::Incomplete;
    const qsizetype end = static_cast<const char*>(gt) - b;
    qsizetype last = end;
    while (last > pos_ + 2 && space(b[last - 1]))
        --last;
    if (depth_ == 0)
        return Tag::Damaged;
    const Open& o = open_[depth_ - 1];
    if (last - pos_ - 2 != o.size || memcmp(b + pos_ + 2, names_[depth_ - 1], size_t(o.size)) != 0)
        return Tag::Damaged;
    setToken(t, XmlToken::End, depth_);
    t.local_ = {pos_ + 2 + o.local, o.size - o.local};
    close(t, rootClosed);
    pos_ = end + 1;
    return Tag::Read;
}

SheetRead XmlReader::next(XmlToken& t, bool& rootClosed, bool& ended)
{
    rootClosed = false;
    ended = false;
    if (closeNext_) {
        // The end of an empty element's tag, as its own token: its name is
        // still where its start tag was read.
        closeNext_ = false;
        setToken(t, XmlToken::End, depth_);
        close(t, rootClosed);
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
        // Most markup is a tag; the rest starts "<?" or "<!".
        const char second = pos_ + 1 < buf_.size() ? b[pos_ + 1] : '\0';
        if (second != '?' && second != '!') {
            const Tag tag = second == '/' ? endTag(t, rootClosed) : startTag(t);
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
    }
}

SheetRead XmlReader::markup(XmlToken& t, bool& token)
{
    SheetRead fault = SheetRead::Ok;
    const QByteArrayView head = QByteArrayView(buf_).sliced(pos_);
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
        token = true;
    } else {
        // A document type, or what is no markup.
        return SheetRead::Damaged;
    }
    return SheetRead::Ok;
}

QByteArray XmlToken::attributeBytes(XmlNs ns, QByteArrayView local) const
{
    const Attribute* found = nullptr;
    for (int k = 0; k < attributeCount_; ++k) {
        const Attribute& a = attributes_[k];
        if (a.local.size != local.size() || memcmp(data_ + a.local.at, local.data(), size_t(local.size())) != 0 ||
            a.declaration)
            continue;
        XmlNs in = XmlNs::None;
        if (a.prefixSize && !reader_->resolve(QByteArrayView(data_ + a.local.at - 1 - a.prefixSize, a.prefixSize), in)) {
            malformed_ = true;
            return {};
        }
        if (in != ns)
            continue;
        // An attribute twice in one tag: which one counts is no one's guess.
        if (found) {
            malformed_ = true;
            return {};
        }
        found = &a;
    }
    return found ? valueBytes(*found) : QByteArray();
}

SheetRead XmlReader::finish(XmlToken& t)
{
    // After the root only comments, processing instructions and white space
    // may follow, to the source's end (where a zip part's checksum is tested).
    bool closed = false, ended = false;
    while (!ended) {
        const SheetRead r = next(t, closed, ended);
        if (r != SheetRead::Ok)
            return r;
        if (!ended)
            return SheetRead::Damaged;
    }
    return SheetRead::Ok;
}
