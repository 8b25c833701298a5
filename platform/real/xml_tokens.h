#pragma once
// The XML of a workbook's parts, read token by token: start and end tags with
// their attributes, and text. It reads UTF-8, the encoding most workbook
// writers use, and UTF-16 (read as UTF-8 as it comes), and what XML gives a
// workbook part: the five predefined entity and character references,
// character data sections, comments, processing instructions and namespaces;
// and markup compatibility as the package format has it: of alternate
// content, only the branch chosen is handed on, in the place of the whole,
// and elements of namespaces declared ignorable and not read here are passed
// over. A document type is refused, and so are a tag with more attributes,
// elements nested deeper and a token longer than any sound part has; so is
// what is not well formed (an end tag that closes another element, a
// reference that is none, bytes that are no UTF-8 or UTF-16, an element whose
// prefix names no namespace). Each token is handed on before the next is
// read, and nothing of a part is kept but the few empty elements last passed
// over, to know them again.
#include "platform/services.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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
    qint64 left() const { return left_; }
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
// (in either form of the standard), those of a package's relationships, the
// attributes that name a relationship (r:id), and markup compatibility's. An
// encrypted workbook tells how it is encrypted in the elements of Office's
// encryption and of its password. Another is none of these: an extension's
// elements (x14:, x15:) share local names with the workbook's own and are
// never taken for them. Compatibility and Other come last: the reader tells
// them from the rest by their order.
enum class XmlNs : uint8_t {
    None,
    Spreadsheet,
    PackageRelationships,
    Relationships,
    Encryption,
    PasswordKeyEncryptor,
    Compatibility,
    Other
};

class XmlReader;
template <typename Each>
SheetRead ForEachXmlToken(const ByteSource& more, Each&& token, TokenBudget* tokens = nullptr);

// Whether `bytes` are those of the literal `text`, compared in place: the
// names and values a reader compares are a byte or a few.
template <size_t N>
bool Equals(QByteArrayView bytes, const char (&text)[N])
{
    static_assert(N > 1, "a name of a byte at least");
    // Of a length known here, compared as a word or two.
    return bytes.size() == qsizetype(N - 1) && memcmp(bytes.data(), text, N - 1) == 0;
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
    // until the next token. Inlined, as the reader of a cell asks for three.
    template <size_t N>
    [[gnu::always_inline]] QByteArray attributeBytes(const char (&name)[N]) const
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
    // Of an end tag: the empty elements of its name without attributes that
    // follow it ("<c/><c/>"), passed over; the next token handed on tells
    // how many.
    void passOverEmptyTwins() const { passOver_ = PassOver::Twins; }
    qint64 emptyTwinsBefore() const { return twinsBefore_; }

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
    int depth_ = 0;  // as handed on: without the markup compatibility around it
    XmlNs ns_ = XmlNs::None;
    const char* data_ = nullptr;
    const XmlReader* reader_ = nullptr;
    Span local_, text_;  // local_: the name without its prefix
    // A start tag's attributes: the first `attributeCount_` (at most 64, as
    // the reader bounds them).
    Attribute attributes_[64];
    int attributeCount_ = 0;
    // Side by side, as each token sets them all.
    bool cdata_ = false;
    // Set when a value read from the token turns out not to be well formed.
    mutable bool malformed_ = false;
    // What the reader of a tag asks to be passed over after it: of a start
    // tag, the rest of its parent or its element; of an end tag, its twins.
    enum class PassOver : uint8_t { None, TheRest, Element, Twins };
    mutable PassOver passOver_ = PassOver::None;
    // Of markup compatibility, or in its markup: to be looked at before it
    // is handed on.
    bool compatibility_ = false;
    qint64 twinsBefore_ = 0;
};

class Utf16Source;

// The tokens of one source, read a chunk at a time into a buffer that holds
// the token being read and what follows it.
class XmlReader {
public:
    // Tokens taken from `tokens`, when given: TooLarge once it holds none.
    explicit XmlReader(const ByteSource& more, TokenBudget* tokens = nullptr);
    ~XmlReader();

    // Reads the first bytes (passing over a byte order mark, and reading
    // UTF-16 as UTF-8 from there on) for tokens to be read into `t`.
    SheetRead begin(XmlToken& t);
    // The next token to hand on, or none at the source's end.
    SheetRead next(XmlToken& t)
    {
        const SheetRead r = nextToken(t);
        return r != SheetRead::Ok || !t.compatibility_ ? r : nextCompatible(t);
    }
    // Whether the root element's end has been read.
    bool rootClosed() const { return rootSeen_ && depth_ == 0; }
    // Reads the rest after the root closed.
    SheetRead finish(XmlToken& t);
    // Of the start tag read: reads on, handing nothing on, up to the end tag
    // of the element holding it as it was handed on, which is read next.
    SheetRead passOverTheRest(XmlToken& t);
    // Of the start tag read: reads on, handing nothing on, up to its
    // element's end tag, and that too.
    SheetRead passOverElement(XmlToken& t);
    // Of the end tag read: reads on over the empty elements without
    // attributes named as it, up to the first that is not: how many in
    // `twins`.
    SheetRead passOverTwins(qint64& twins);
    // The namespace a prefix names where the token read stands: false for a
    // prefix that names none.
    bool resolve(QByteArrayView prefix, XmlNs& ns) const
    {
        if (prefix.isEmpty()) {
            ns = default_;
            return true;
        }
        const Binding* n = bound(prefix);
        // "xml" is bound by XML itself; no other prefix is bound without a declaration.
        ns = n ? n->ns : XmlNs::Other;
        return n || prefix == "xml";
    }

private:
    // The next token, whether it is to be handed on or not.
    SheetRead nextToken(XmlToken& t)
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
    // From a token of markup compatibility or in its markup on: the next
    // token to hand on.
    SheetRead nextCompatible(XmlToken& t);
    // The next token after the one read, when that was no empty element's start.
    SheetRead read(XmlToken& t);
    // Reads on, handing nothing on, up to the end tag of the open element at
    // `depth` (the element of the start tag read, or one holding it), which
    // is read next.
    SheetRead passOver(XmlToken& t, int depth);
    // A token of markup compatibility or in its markup: left as it is to be
    // handed on, or read (its `compatibility_` set) and not handed on.
    SheetRead compatibility(XmlToken& t);
    // Of alternate content: whether a choice's Requires names namespaces that
    // are all read here (`met`); TooLarge once its names take more tokens
    // than are left.
    SheetRead requirementsMet(const XmlToken& t, bool& met);
    // Whether a start tag may have markup compatibility's attributes, by
    // their local names.
    static bool compatibilityAttributes(const XmlToken& t);
    // The namespaces the element read declares ignorable, and those of their
    // elements whose content is read, for it and what it holds.
    SheetRead declareCompatibility(XmlToken& t);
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
        if (o.scope)
            closeScopes(t);
        --depth_;
    }
    // Of the innermost element: drops what it declared, and leaves the
    // markup compatibility it was.
    void closeScopes(XmlToken& t);
    // False once the budget, when there is one, holds fewer than `n` more.
    bool takeTokens(qint64 n) { return !tokens_ || tokens_->take(n); }
    // Drops the namespaces an element declared.
    void undeclare(int declared);
    SheetRead declaration(QByteArrayView pi);
    // More bytes from the source, as UTF-8.
    qint64 pull(char* data, qint64 size);
    // What starts "<?" or "<!" at pos_: a processing instruction or a
    // comment, passed over, or character data (`token` set).
    SheetRead markup(XmlToken& t, bool& token);
    void setToken(XmlToken& t, XmlToken::Kind kind, int depth) const
    {
        t.kind_ = kind;
        t.depth_ = depth - hidden_;
        t.malformed_ = false;
        t.passOver_ = XmlToken::PassOver::None;
        t.cdata_ = false;
        t.compatibility_ = false;
        t.attributeCount_ = 0;
    }
    void setText(XmlToken& t, int at, int size) const
    {
        setToken(t, XmlToken::Text, depth_);
        t.text_ = {at, size};
    }

    const ByteSource& more_;
    TokenBudget* tokens_;
    // A source in UTF-16, read as UTF-8 (asked for 4 bytes at least); the
    // encoding the declaration may name, which must name it where no byte
    // order mark tells it.
    std::unique_ptr<Utf16Source> utf16_;
    enum class Encoding : uint8_t { Utf8, Utf16Le, Utf16Be } encoding_ = Encoding::Utf8;
    bool unmarked_ = false;
    // The bytes held: those of `size_` from `pos_` on are still to be read;
    // zero bytes always follow them, where scans of names and white space
    // stop without counting.
    std::unique_ptr<char[]> buf_;
    qsizetype size_ = 0, pos_ = 0;
    // How much of a text from pos_ on is known to hold no "<".
    qsizetype textScanned_ = 0;
    bool ended_ = false, atEnd_ = false, rootSeen_ = false, closeNext_ = false;
    // The open elements, the innermost last: the size of each one's name
    // (kept in names_), where its local part begins in it, its namespace, and
    // what closing it undoes and what it is to markup compatibility.
    enum : uint8_t {
        kDeclares = 1,    // declares namespaces
        kHidden = 2,      // not handed on: a tag of markup compatibility's, or a branch chosen
        kAlternate = 4,   // alternate content
        kChosen = 8,      // alternate content whose branch is chosen
        kNames = 16,      // declares namespaces ignorable, or elements whose content is read
    };
    struct Open {
        int size, local;
        XmlNs ns;
        uint8_t scope;
    };
    Open open_[kXmlMaxDepth];
    char names_[kXmlMaxDepth][kXmlMaxNameBytes];
    // Of an element of kDeclares: how many namespaces it declared; of one of
    // kNames, how many names it added to compatibilityNames_.
    int declared_[kXmlMaxDepth], namesAdded_[kXmlMaxDepth];
    int depth_ = 0;
    // Open elements of markup compatibility's own, not handed on: what is
    // within them is handed on that much less deep.
    int hidden_ = 0;
    // The namespace each prefix names where the token read stands (the
    // default one under no prefix), looked up at once however many are
    // declared. Each declaration is a binding, the innermost last, its prefix
    // and its namespace's name kept end to end in `declarations_`. A binding is
    // indexed when a lookup first follows it: `index_` then finds the
    // innermost binding of a prefix by a hash of it under the process's
    // random seed, which no file can aim at (each slot the binding's number
    // + 1, 0 for none, looking on from slot to slot where one is taken), and
    // the binding keeps the one it hid.
    struct Binding {
        size_t at;  // its prefix in declarations_, its namespace's name after it
        int size, uriSize;
        XmlNs ns;
        // Once indexed: the hash of its prefix, the binding of the prefix it
        // hides (-1 for none) and, of another namespace, which markup
        // compatibility tells apart, its name told by such a hash of 64 bits.
        size_t hash = 0;
        int hides = -1;
        size_t uri = 0;
        QByteArrayView prefix(const std::string& declarations) const
        {
            return QByteArrayView(declarations.data() + at, size);
        }
    };
    // Twice as many as an element's attributes and the open elements make.
    static constexpr size_t kIndexSlots = 2 * 64 * kXmlMaxDepth;
    const Binding* bound(QByteArrayView prefix) const
    {
        if (indexed_ < bindings_.size())
            index();
        const int b = index_[slotOf(prefix, prefixHash(prefix))] - 1;
        return b < 0 ? nullptr : &bindings_[size_t(b)];
    }
    static size_t prefixHash(QByteArrayView prefix) { return qHash(prefix, QHashSeed::globalSeed()); }
    // The slot of the prefix's innermost binding, or the free one it would take.
    size_t slotOf(QByteArrayView prefix, size_t hash) const
    {
        for (size_t s = hash % kIndexSlots;; s = (s + 1) % kIndexSlots) {
            const int b = index_[s] - 1;
            if (b < 0)
                return s;
            const Binding& d = bindings_[size_t(b)];
            if (d.hash == hash && d.prefix(declarations_) == prefix)
                return s;
        }
    }
    // Indexes the bindings not indexed yet.
    void index() const;
    // Bindings and their index are looked up from what reads a token (a
    // cache of what the start tags declared).
    mutable std::vector<Binding> bindings_;
    mutable size_t indexed_ = 0;  // the first bindings
    mutable std::array<int, kIndexSlots> index_{};
    std::string declarations_;
    // The default namespaces declared, the innermost last.
    std::vector<XmlNs> defaults_;
    XmlNs default_ = XmlNs::None;
    // Where the token read stands: the namespaces (of none read here)
    // declared ignorable, by their names' hashes with no local name, and the
    // elements of theirs whose content is read as if they were not there,
    // with theirs (or "*" for all); each once, and in the order declared.
    QSet<std::pair<size_t, QByteArray>> compatibilityNames_;
    std::vector<std::pair<size_t, QByteArray>> compatibilityOrder_;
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
    qint64 twins = 0;
    while (r == SheetRead::Ok && !reader.rootClosed()) {
        r = reader.next(t);
        if (r != SheetRead::Ok)
            return r;
        t.twinsBefore_ = std::exchange(twins, 0);
        r = token(static_cast<const XmlToken&>(t));
        if (t.malformed_)
            return SheetRead::Damaged;
        if (r != SheetRead::Ok || t.passOver_ == XmlToken::PassOver::None)
            continue;
        if (t.kind_ == XmlToken::Start && t.passOver_ == XmlToken::PassOver::TheRest)
            r = reader.passOverTheRest(t);
        else if (t.kind_ == XmlToken::Start && t.passOver_ == XmlToken::PassOver::Element)
            r = reader.passOverElement(t);
        else if (t.kind_ == XmlToken::End && t.passOver_ == XmlToken::PassOver::Twins)
            r = reader.passOverTwins(twins);
    }
    return r == SheetRead::Ok ? reader.finish(t) : r;
}
