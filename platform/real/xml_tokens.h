#pragma once
// The XML of a workbook's parts, read token by token: start and end tags with
// their attributes, and text. It reads UTF-8, the encoding every workbook
// writer uses, and what XML gives a workbook part: the five predefined entity
// and character references, character data sections, comments, processing
// instructions and namespaces. A document type is refused, and so are a tag
// with more attributes, elements nested deeper and a token longer than any
// sound part has; so is what is not well formed (an end tag that closes
// another element, a reference that is none, bytes that are no UTF-8, an
// element whose prefix names no namespace). Each token is handed on before
// the next is read, and nothing of a part is kept but the few empty elements
// last passed over, to know them again.
#include "platform/services.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// A source of bytes (a zip part, a buffer): `more` fills at most `size` bytes
// and answers how many, 0 at the end, -1 on a damaged source, kSourceTooLarge
// when what it gave grew past its bound.
using ByteSource = std::function<qint64(char* data, qint64 size)>;
constexpr qint64 kSourceTooLarge = -2;

// The tokens the reads of one workbook may still take (those passed over
// included): a read takes its time token by token, and a few bytes make a
// token, so that a bound on the bytes alone would not bound the time.
class TokenBudget {
public:
    explicit TokenBudget(qint64 tokens) : left_(tokens) {}
    void grant(qint64 tokens) { left_ += tokens; }
    // False once more are taken than the budget holds.
    bool take(qint64 tokens)
    {
        left_ -= tokens;
        return left_ >= 0;
    }

private:
    qint64 left_;
};

// The value of a hex digit, either case; -1 for another character.
inline int HexDigit(char32_t c)
{
    return c >= '0' && c <= '9' ? int(c - '0') : c >= 'a' && c <= 'f' ? int(c - 'a' + 10) : c >= 'A' && c <= 'F' ? int(c - 'A' + 10) : -1;
}

// The namespaces a workbook's parts are read in: the elements of a workbook
// (in either form of the standard), those of a package's relationships, and
// the attributes that name a relationship (r:id). Another is none of these:
// an extension's elements (x14:, x15:) share local names with the workbook's
// own and are never taken for them.
enum class XmlNs : uint8_t { None, Spreadsheet, PackageRelationships, Relationships, Other };

class XmlReader;
template <typename Each>
SheetRead ForEachXmlToken(const ByteSource& more, Each&& token, TokenBudget* tokens = nullptr);

// Whether `bytes` are those of the literal `text`, compared in place: the
// names and values a reader compares are a byte or a few.
template <size_t N>
bool Equals(QByteArrayView bytes, const char (&text)[N])
{
    if (bytes.size() != qsizetype(N - 1))
        return false;
    for (size_t i = 0; i + 1 < N; ++i)
        if (bytes[i] != text[i])
            return false;
    return true;
}

// Elements within elements: a sheet's deepest (an extension's rule in a list
// within a list) is about ten.
constexpr int kXmlMaxDepth = 32;
// An element's name: a sound part's longest have some thirty bytes.
constexpr int kXmlMaxNameBytes = 256;

class XmlToken {
public:
    enum Kind { Start, End, Text };
    Kind kind() const { return kind_; }
    // The element's depth (1 for the root); a text's, that of the element
    // holding it.
    int depth() const { return depth_; }
    // A start or end tag of the workbook's own namespace named `name`.
    template <size_t N>
    bool is(const char (&name)[N]) const
    {
        return is(XmlNs::Spreadsheet, name);
    }
    template <size_t N>
    bool is(XmlNs ns, const char (&name)[N]) const
    {
        return ns_ == ns && Equals(span(local_), name);
    }
    // A start tag's attribute of that name and of no namespace, as the
    // workbook's own attributes are (or, with `ns`, of that namespace), its
    // references resolved: null when the tag has none; the bytes stay valid
    // until the next token.
    template <size_t N>
    QByteArray attributeBytes(const char (&name)[N]) const
    {
        const Attribute* a = attributeNamed(XmlNs::None, name);
        return a ? valueBytes(*a) : QByteArray();
    }
    template <size_t N>
    QString attribute(const char (&name)[N]) const
    {
        return utf8Text(attributeBytes(name));
    }
    template <size_t N>
    QString attribute(XmlNs ns, const char (&name)[N]) const
    {
        const Attribute* a = attributeNamed(ns, name);
        return utf8Text(a ? valueBytes(*a) : QByteArray());
    }
    // A text's characters, its references resolved and its line ends made LF;
    // or their UTF-8 bytes, valid until the next token.
    QString text() const;
    // The same characters appended to `out`.
    void appendText(QString& out) const;
    // The bytes a text takes in the part: its characters take as many UTF-16
    // units at most.
    qsizetype textSize() const { return text_.size; }
    QByteArray textBytes() const
    {
        const QByteArrayView raw = span(text_);
        return plainText(raw) ? QByteArray::fromRawData(raw.data(), raw.size()) : resolvedText(raw);
    }

    // Of a start tag: its element and what follows it within its parent, up
    // to the parent's end tag (the next token handed on), are read as XML
    // but handed on to no one.
    void passOverTheRest() const { passOver_ = PassOver::TheRest; }
    // Of a start tag: its element, to its end tag, is read as XML but handed
    // on to no one (a run's properties, which no reader takes).
    void passOverElement() const { passOver_ = PassOver::Element; }

private:
    friend class XmlReader;
    template <typename Each>
    friend SheetRead ForEachXmlToken(const ByteSource& more, Each&& token, TokenBudget* tokens);
    // Bytes of the reader's buffer: a token is at most a few megabytes.
    struct Span {
        int at = 0, size = 0;
    };
    QByteArrayView span(Span s) const { return QByteArrayView(data_ + s.at, s.size); }
    struct Attribute {
        Span local, value;
        int prefixSize;    // 0 without a prefix; the prefix ends before local.at
        bool declaration;  // of a namespace
    };
    // The attribute of that local name in `ns`: null when the tag has none,
    // and when it has two or one whose prefix names no namespace (then
    // `malformed_` is set).
    template <size_t N>
    const Attribute* attributeNamed(XmlNs ns, const char (&name)[N]) const
    {
        const Attribute* found = nullptr;
        for (int k = 0; k < attributeCount_; ++k) {
            const Attribute& a = attributes_[k];
            if (!Equals(span(a.local), name) || a.declaration)
                continue;
            XmlNs in = XmlNs::None;
            if (a.prefixSize && !prefixNamespace(a, in))
                return nullptr;
            if (in != ns)
                continue;
            // An attribute twice in one tag: which one counts is no one's guess.
            if (found) {
                malformed_ = true;
                return nullptr;
            }
            found = &a;
        }
        return found;
    }
    // The namespace of a prefixed attribute; false (and `malformed_`) for a
    // prefix that names none.
    bool prefixNamespace(const Attribute& a, XmlNs& ns) const;
    QByteArray valueBytes(const Attribute& a) const
    {
        const QByteArrayView raw = span(a.value);
        if (!plainValue(raw))
            return resolvedValue(raw);
        return raw.isEmpty() ? QByteArray("") : QByteArray::fromRawData(raw.data(), raw.size());
    }
    QByteArray resolvedValue(QByteArrayView raw) const;
    QByteArray resolvedText(QByteArrayView raw) const;
    // Whether a text holds no reference and no carriage return (nor, in
    // character data, a "<"), or a value no reference and no line end or tab
    // (or another control byte): most are then handed on in place, as they
    // stand.
    static bool plainText(QByteArrayView raw)
    {
        for (const char c : raw)
            if (c == '&' || c == '\r' || c == '<')
                return false;
        return true;
    }
    static bool plainValue(QByteArrayView raw)
    {
        for (const char c : raw)
            if (uint8_t(c) < 0x0E || c == '&' || c == '<')
                return false;
        return true;
    }
    QString utf8Text(const QByteArray& bytes) const;

    Kind kind_ = Text;
    int depth_ = 0;
    XmlNs ns_ = XmlNs::None;
    const char* data_ = nullptr;
    const XmlReader* reader_ = nullptr;
    Span local_, text_;  // local_: the name without its prefix
    bool cdata_ = false;
    // A start tag's attributes: the first `attributeCount_` (at most 64, as
    // the reader bounds them).
    Attribute attributes_[64];
    int attributeCount_ = 0;
    // Set when a value read from the token turns out not to be well formed.
    mutable bool malformed_ = false;
    // What a start tag's reader asks to be passed over after it.
    enum class PassOver : uint8_t { None, TheRest, Element };
    mutable PassOver passOver_ = PassOver::None;
};

// The tokens of one source, read a chunk at a time into a buffer that holds
// the token being read and what follows it.
class XmlReader {
public:
    // Tokens taken from `tokens`, when given: TooLarge once it holds none.
    explicit XmlReader(const ByteSource& more, TokenBudget* tokens = nullptr);

    // Reads the first bytes (passing over a byte order mark) for tokens to
    // be read into `t`.
    SheetRead begin(XmlToken& t);
    // The next token, or none at the source's end.
    SheetRead next(XmlToken& t)
    {
        if (!takeTokens(1))
            return SheetRead::TooLarge;
        if (!closeNext_)
            return read(t);
        // The end of an empty element's tag, as its own token: its name is
        // still where its start tag was read.
        closeNext_ = false;
        setToken(t, XmlToken::End, depth_);
        close(t);
        return SheetRead::Ok;
    }
    // Whether the root element's end has been read.
    bool rootClosed() const { return rootSeen_ && depth_ == 0; }
    // Reads the rest after the root closed.
    SheetRead finish(XmlToken& t);
    // Reads on, handing nothing on, up to the end tag of the open element at
    // `depth` (the element of the start tag read, or one holding it), which
    // is read next.
    SheetRead passOver(XmlToken& t, int depth);
    // The namespace a prefix names where the token read stands: false for a
    // prefix that names none.
    bool resolve(QByteArrayView prefix, XmlNs& ns) const;

private:
    // The next token after the one read, when that was no empty element's start.
    SheetRead read(XmlToken& t);
    // More bytes after the ones held: Ok (`ended_` at the source's end) or
    // the source's fault.
    SheetRead fill();
    // Where `what` begins from `from` on, reading more as needed: -1 with
    // `fault` set when it is not there.
    qsizetype find(QByteArrayView what, qsizetype from, SheetRead& fault);
    // More bytes for a token that goes on past those held.
    SheetRead more();
    // The tag at pos_: Incomplete when it goes on past the bytes held.
    enum class Tag { Read, Incomplete, Damaged };
    Tag startTag(XmlToken& t);
    Tag endTag(XmlToken& t);
    // The namespaces a start tag declares, for it and what it holds.
    bool declare(const XmlToken& t, int& declared);
    // Closes the innermost element: its end as a token.
    void close(XmlToken& t)
    {
        const Open& o = open_[depth_ - 1];
        t.ns_ = o.ns;
        if (o.declared > 0)
            undeclare(o.declared);
        --depth_;
    }
    // False once the budget, when there is one, holds fewer than `n` more.
    bool takeTokens(qint64 n) { return !tokens_ || tokens_->take(n); }
    // Drops the namespaces an element declared.
    void undeclare(int declared);
    SheetRead declaration(QByteArrayView pi);
    // What starts "<?" or "<!" at pos_: a processing instruction or a
    // comment, passed over, or character data (`token` set).
    SheetRead markup(XmlToken& t, bool& token);
    void setToken(XmlToken& t, XmlToken::Kind kind, int depth) const
    {
        t.kind_ = kind;
        t.depth_ = depth;
        t.malformed_ = false;
        t.passOver_ = XmlToken::PassOver::None;
        t.cdata_ = false;
        t.attributeCount_ = 0;
    }

    const ByteSource& more_;
    TokenBudget* tokens_;
    // The bytes held: those of `size_` from `pos_` on are still to be read;
    // zero bytes always follow them, where scans of names and white space
    // stop without counting.
    std::unique_ptr<char[]> buf_;
    qsizetype size_ = 0, pos_ = 0;
    // How much of a text from pos_ on is known to hold no "<".
    qsizetype textScanned_ = 0;
    bool ended_ = false, atEnd_ = false, rootSeen_ = false, closeNext_ = false;
    // The open elements, the innermost last: the size of each one's name
    // (kept in names_), where its local part begins in it, its namespace and
    // how many namespaces it declared.
    struct Open {
        int size, local;
        XmlNs ns;
        int declared;
    };
    Open open_[kXmlMaxDepth];
    char names_[kXmlMaxDepth][kXmlMaxNameBytes];
    int depth_ = 0;
    // The namespaces declared by the open elements, the innermost last; the
    // one an element without a prefix is in.
    struct Binding {
        QByteArray prefix;
        XmlNs ns;
    };
    std::vector<Binding> bindings_;
    XmlNs default_ = XmlNs::None;
    // The two stretches of empty elements (without prefixes or declarations)
    // last passed over at once, if not longer than a run's properties are,
    // and how many elements each is; the latest first looked for.
    static constexpr qsizetype kRepeatedBytes = 256;
    struct Repeated {
        qsizetype size = 0;
        qint64 elements = 0;
        char bytes[kRepeatedBytes];
    };
    Repeated repeated_[2];
    int latest_ = 0;
};


// Hands every token of the source's XML to `token` until the root element
// closes; an answer other than Ok ends the read with it. The rest of the
// source is then read to its end (so that a zip part's checksum is tested),
// where only comments, processing instructions and white space may stand.
// Damaged for XML that is not well formed or is shaped as no part is, TooLarge
// for a token or a source past its bound, or past the tokens of `tokens`.
template <typename Each>
SheetRead ForEachXmlToken(const ByteSource& more, Each&& token, TokenBudget* tokens)
{
    XmlReader reader(more, tokens);
    XmlToken t;
    SheetRead r = reader.begin(t);
    while (r == SheetRead::Ok && !reader.rootClosed()) {
        r = reader.next(t);
        if (r != SheetRead::Ok)
            return r;
        r = token(static_cast<const XmlToken&>(t));
        if (t.malformed_)
            return SheetRead::Damaged;
        if (r == SheetRead::Ok && t.passOver_ != XmlToken::PassOver::None && t.kind_ == XmlToken::Start) {
            // The rest of the parent, or the element and its end tag.
            const bool element = t.passOver_ == XmlToken::PassOver::Element;
            r = reader.passOver(t, element ? t.depth_ : t.depth_ - 1);
            if (r == SheetRead::Ok && element)
                r = reader.next(t);
        }
    }
    return r == SheetRead::Ok ? reader.finish(t) : r;
}
