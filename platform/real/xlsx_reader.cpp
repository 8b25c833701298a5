#include "xlsx_reader.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

namespace {

// What reading may cost, whatever the file says of itself. The XML of a
// workbook's parts together is bounded, which bounds the time.
// 64 MB holds a sheet of 65,536 exported contacts (about 750 bytes of XML each).
constexpr qint64 kXmlMaxBytes = 64 << 20;  // every XML part read, unpacked
// One tag or text: far more than a cell holds (32,767 characters). The XML
// reader goes over a token again with every piece fed while it is open, so a
// long one costs the square of its length.
constexpr qint64 kTokenMaxBytes = 1 << 20;
constexpr qint64 kChunkBytes = 1 << 20;  // fed to the XML reader at a time
// Elements within elements: a sheet's deepest (an extension's rule in a list
// within a list) is about ten.
constexpr int kMaxDepth = 32;
// Attributes (with namespace declarations) of one tag: a sound part's richest
// carry about twenty-five. The XML reader compares each with every other.
constexpr int kMaxAttributes = 64;
constexpr qsizetype kMaxStyles = 1 << 20;   // cell styles
constexpr uint64_t kMaxZipEntries = 4096;
// A source answers this when the XML of the parts grew past its bound.
constexpr qint64 kSourceTooLarge = -2;

// Watches the bytes before the XML reader sees them: no tag may carry more
// than kMaxAttributes attributes, and no part may declare a document type
// (none of a workbook does). Comments, character data and processing
// instructions are passed over.
class TagScanner {
public:
    bool feed(const char* p, qint64 n)
    {
        for (qint64 i = 0; i < n; ++i)
            if (!step(p[i]))
                return false;
        return true;
    }

private:
    enum class State { Text, Open, Bang, Tag, Quoted, Comment, CData, Instruction };

    bool step(char c)
    {
        switch (state_) {
        case State::Text:
            if (c == '<')
                state_ = State::Open;
            return true;
        case State::Open:
            if (c == '!') {
                state_ = State::Bang;
                matched_ = 0;
                return true;
            }
            if (c == '?') {
                state_ = State::Instruction;
                matched_ = 0;
                return true;
            }
            state_ = State::Tag;
            attributes_ = 0;
            return step(c);
        case State::Bang:
            // "<!--" or "<![CDATA[", told apart by their first character.
            if (matched_ == 0)
                want_ = c == '[' ? "[CDATA[" : "--";
            if (c != want_[matched_])
                return false;
            if (want_[++matched_] == '\0') {
                state_ = want_[0] == '[' ? State::CData : State::Comment;
                matched_ = 0;
            }
            return true;
        case State::Tag:
            if (c == '"' || c == '\'') {
                quote_ = c;
                state_ = State::Quoted;
            } else if (c == '=') {
                return ++attributes_ <= kMaxAttributes;
            } else if (c == '>') {
                state_ = State::Text;
            }
            return true;
        case State::Quoted:
            if (c == quote_)
                state_ = State::Tag;
            return true;
        case State::Comment:  // ends at "-->"
            if (c == '>' && matched_ >= 2)
                state_ = State::Text;
            matched_ = c == '-' ? matched_ + 1 : 0;
            return true;
        case State::CData:  // ends at "]]>"
            if (c == '>' && matched_ >= 2)
                state_ = State::Text;
            matched_ = c == ']' ? matched_ + 1 : 0;
            return true;
        case State::Instruction:  // ends at "?>"
            if (c == '>' && matched_ > 0)
                state_ = State::Text;
            matched_ = c == '?' ? 1 : 0;
            return true;
        }
        return false;
    }

    State state_ = State::Text;
    int matched_ = 0, attributes_ = 0;
    char quote_ = '"';
    const char* want_ = "--";
};

SheetRead sourceFault(qint64 n) { return n == kSourceTooLarge ? SheetRead::TooLarge : SheetRead::Damaged; }

// Feeds an XML reader from a source as it runs dry and hands each token, with
// the depth of its element (1 for the root), to `token` until the root element
// closes; a token's answer other than Ok ends the read with it. The rest of
// the source is then read to its end, so that a zip part's checksum is tested.
template <typename Token>
SheetRead forEachToken(const ByteSource& more, Token&& token)
{
    QXmlStreamReader x;
    TagScanner scanner;
    qint64 sinceToken = 0;
    int depth = 0;
    bool ended = false;
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    for (bool root = true; root;) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (x.hasError()) {
            if (x.error() != QXmlStreamReader::PrematureEndOfDocumentError || ended)
                return SheetRead::Damaged;
            const qint64 n = more(chunk.data(), chunk.size());
            if (n < 0)
                return sourceFault(n);
            if (n == 0) {
                ended = true;
                continue;
            }
            sinceToken += n;
            if (sinceToken > kTokenMaxBytes)
                return SheetRead::TooLarge;
            if (!scanner.feed(chunk.constData(), n))
                return SheetRead::Damaged;
            x.addData(QByteArray(chunk.constData(), n));
            continue;
        }
        sinceToken = 0;
        if (t == QXmlStreamReader::StartElement && ++depth > kMaxDepth)
            return SheetRead::Damaged;
        const SheetRead r = token(x, depth);
        if (r != SheetRead::Ok)
            return r;
        if (t == QXmlStreamReader::EndElement)
            root = --depth > 0;
        else if (t == QXmlStreamReader::EndDocument)
            root = false;
    }
    for (qint64 n; (n = more(chunk.data(), chunk.size())) != 0;)
        if (n < 0)
            return sourceFault(n);
    return SheetRead::Ok;
}

bool is(const QXmlStreamReader& x, const char* name) { return x.name() == QLatin1String(name); }

// A whole number of digits alone, at most `last`.
bool digits(QStringView text, qint64 last, qint64& value)
{
    value = 0;
    if (text.isEmpty())
        return false;
    for (QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return false;
        value = value * 10 + (ch.unicode() - u'0');
        if (value > last)
            return false;
    }
    return true;
}

// "BC12" -> column 54 and row 11 (from 0); false when it is no reference to
// a cell of the grid.
bool cellRef(QStringView ref, int& column, qint64& row)
{
    qsizetype i = 0;
    qint64 c = 0;
    for (; i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z'; ++i) {
        c = c * 26 + (ref[i].unicode() - u'A' + 1);
        if (c > kSheetLastColumn)
            return false;
    }
    qint64 r = 0;
    if (i == 0 || !digits(ref.mid(i), kSheetLastRow, r) || r == 0)
        return false;
    column = int(c - 1);
    row = r - 1;
    return true;
}

// ---- the zip ----

// One part of the zip, read as a source; its checksum is tested at its end.
class ZipPart {
public:
    // `read` counts the unpacked bytes of every part of the workbook.
    ZipPart(unzFile z, const QString& name, qint64& read) : z_(z), read_(read)
    {
        // Part names are compared without regard to case.
        open_ = unzLocateFile(z, name.toUtf8().constData(), 2) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK;
    }
    ~ZipPart()
    {
        if (open_)
            unzCloseCurrentFile(z_);
    }
    ZipPart(const ZipPart&) = delete;
    ZipPart& operator=(const ZipPart&) = delete;

    bool isOpen() const { return open_; }
    ByteSource source()
    {
        return [this](char* data, qint64 size) -> qint64 {
            if (!open_)
                return -1;
            const int n = unzReadCurrentFile(z_, data, unsigned(std::min<qint64>(size, kChunkBytes)));
            if (n < 0)
                return -1;
            read_ += n;
            if (read_ > kXmlMaxBytes)
                return kSourceTooLarge;
            if (n > 0)
                return n;
            open_ = false;
            return unzCloseCurrentFile(z_) == UNZ_OK ? 0 : -1;
        };
    }

private:
    unzFile z_;
    qint64& read_;
    bool open_ = false;
};

QString partPath(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

// The parts of the workbook a sheet needs: the sheet's own, and those of the
// shared strings and the styles (empty when the workbook has none).
struct BookParts {
    QString sheet, strings, styles;
};

SheetRead findParts(unzFile z, const QString& sheet, qint64& read, BookParts& parts, bool& date1904)
{
    QString rid;
    {
        ZipPart book(z, QStringLiteral("xl/workbook.xml"), read);
        if (!book.isOpen())
            return SheetRead::NotWorkbook;
        const SheetRead r = forEachToken(book.source(), [&](QXmlStreamReader& x, int) {
            if (!x.isStartElement())
                return SheetRead::Ok;
            if (is(x, "workbookPr")) {
                const QStringView v = x.attributes().value(QLatin1String("date1904"));
                date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (rid.isEmpty() && is(x, "sheet") && x.attributes().value(QLatin1String("name")) == sheet) {
                for (const QXmlStreamAttribute& a : x.attributes())
                    if (a.name() == QLatin1String("id"))
                        rid = a.value().toString();
            }
            return SheetRead::Ok;
        });
        if (r != SheetRead::Ok)
            return r;
        if (rid.isEmpty())
            return SheetRead::NoSheet;
    }
    ZipPart rels(z, QStringLiteral("xl/_rels/workbook.xml.rels"), read);
    if (!rels.isOpen())
        return SheetRead::Damaged;
    const SheetRead r = forEachToken(rels.source(), [&](QXmlStreamReader& x, int) {
        if (!x.isStartElement() || !is(x, "Relationship"))
            return SheetRead::Ok;
        const QXmlStreamAttributes a = x.attributes();
        const QString target = partPath(a.value(QLatin1String("Target")).toString());
        const QStringView type = a.value(QLatin1String("Type"));
        if (a.value(QLatin1String("Id")) == rid)
            parts.sheet = target;
        else if (type.endsWith(QLatin1String("/sharedStrings")))
            parts.strings = target;
        else if (type.endsWith(QLatin1String("/styles")))
            parts.styles = target;
        return SheetRead::Ok;
    });
    if (r != SheetRead::Ok)
        return r;
    return parts.sheet.isEmpty() ? SheetRead::Damaged : SheetRead::Ok;
}

// A part the workbook may go without; one it names must be there.
template <typename Read>
SheetRead readPart(unzFile z, const QString& name, qint64& read, Read&& readSource)
{
    if (name.isEmpty())
        return SheetRead::Ok;
    ZipPart part(z, name, read);
    return part.isOpen() ? readSource(part.source()) : SheetRead::Damaged;
}

}  // namespace

ByteSource BufferSource(const QByteArray& data)
{
    return [data, at = qint64(0)](char* to, qint64 size) mutable -> qint64 {
        const qint64 n = std::min<qint64>(size, data.size() - at);
        memcpy(to, data.constData() + at, size_t(n));
        at += n;
        return n;
    };
}

SheetRead ReadSharedStrings(const ByteSource& more, StringTable& strings)
{
    strings = StringTable();
    // The text of a string is that of its <t> elements, runs included; the
    // phonetic guides (<rPh>) beside it are no part of it.
    bool inSi = false, inT = false;
    int phonetic = 0;
    return forEachToken(more, [&](QXmlStreamReader& x, int depth) {
        if (x.isStartElement()) {
            if (depth == 2 && is(x, "si"))
                inSi = true;
            else if (inSi && is(x, "rPh"))
                ++phonetic;
            else if (inSi && phonetic == 0 && is(x, "t"))
                inT = true;
        } else if (x.isCharacters() && inT) {
            strings.append(x.text());
            if (strings.chars() > kMaxSharedChars)
                return SheetRead::TooLarge;
        } else if (x.isEndElement()) {
            if (is(x, "t")) {
                inT = false;
            } else if (is(x, "rPh") && phonetic > 0) {
                --phonetic;
            } else if (depth == 2 && is(x, "si") && inSi) {
                inSi = false;
                strings.end();
                if (strings.size() > kMaxSharedStrings)
                    return SheetRead::TooLarge;
            }
        }
        return SheetRead::Ok;
    });
}

SheetRead ReadStyles(const ByteSource& more, std::vector<bool>& dateStyles)
{
    dateStyles.clear();
    QHash<int, QString> codes;  // the workbook's own number formats
    std::vector<int> formats;   // of each cell style, in order
    // Under the root: <numFmts> holds the formats, <cellXfs> the cell styles.
    bool inFormats = false, inStyles = false;
    const SheetRead r = forEachToken(more, [&](QXmlStreamReader& x, int depth) {
        if (depth == 2 && (x.isStartElement() || x.isEndElement())) {
            inFormats = x.isStartElement() && is(x, "numFmts");
            inStyles = x.isStartElement() && is(x, "cellXfs");
        } else if (depth == 3 && x.isStartElement()) {
            const QXmlStreamAttributes a = x.attributes();
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            if (inFormats && is(x, "numFmt")) {
                codes.insert(id, a.value(QLatin1String("formatCode")).toString());
            } else if (inStyles && is(x, "xf")) {
                formats.push_back(id);
                if (qsizetype(formats.size()) > kMaxStyles)
                    return SheetRead::TooLarge;
            }
        }
        return SheetRead::Ok;
    });
    if (r != SheetRead::Ok)
        return r;
    for (int id : formats) {
        const auto code = codes.constFind(id);
        dateStyles.push_back(IsDateFormat(id, code == codes.constEnd() ? nullptr : &*code));
    }
    return SheetRead::Ok;
}

SheetRead ReadSheetXml(const ByteSource& more, const XlsxBook& book, RowFeed& feed, int& width)
{
    width = 0;
    const int columns = feed.columns();
    // Rows are children of <sheetData>, cells of a row, values of a cell.
    int data = 0;  // depth of <sheetData> once seen
    qint64 row = -1;
    int column = -1;
    bool inRow = false, inCell = false, keep = false, inV = false, inIs = false, inT = false, holds = false;
    int phonetic = 0;
    enum class Kind { Number, Shared, Text } kind = Kind::Number;
    bool dateStyle = false;
    QString value;
    QStringList cells;
    const SheetRead r = forEachToken(more, [&](QXmlStreamReader& x, int depth) {
        if (x.isStartElement()) {
            if (data == 0 && is(x, "sheetData")) {
                data = depth;
            } else if (data > 0 && depth == data + 1 && is(x, "row")) {
                // Rows come in ascending order; one without a number follows
                // the one before.
                const QStringView n = x.attributes().value(QLatin1String("r"));
                qint64 number = row + 2;
                if (!n.isNull() && !digits(n, kSheetLastRow, number))
                    return SheetRead::Damaged;
                if (number - 1 <= row || number > kSheetLastRow)
                    return SheetRead::Damaged;
                row = number - 1;
                column = -1;
                inRow = true;
                holds = false;
                // One list for every row, emptied.
                if (cells.size() != columns)
                    cells = QStringList(columns);
                else
                    std::fill(cells.begin(), cells.end(), QString());
            } else if (inRow && depth == data + 2 && is(x, "c")) {
                // Cells come left to right, each in its own row.
                const QXmlStreamAttributes a = x.attributes();
                const QStringView ref = a.value(QLatin1String("r"));
                int at = column + 1;
                qint64 itsRow = row;
                if (!ref.isNull() && !cellRef(ref, at, itsRow))
                    return SheetRead::Damaged;
                if (itsRow != row || at <= column || at >= kSheetLastColumn)
                    return SheetRead::Damaged;
                column = at;
                width = std::max(width, std::min(column + 1, columns));
                const QStringView t = a.value(QLatin1String("t"));
                kind = t.isEmpty() || t == QLatin1String("n") ? Kind::Number
                       : t == QLatin1String("s")              ? Kind::Shared
                                                              : Kind::Text;
                const qsizetype style = a.value(QLatin1String("s")).toLongLong();
                dateStyle = style >= 0 && style < qsizetype(book.dateStyles.size()) && book.dateStyles[size_t(style)];
                value.clear();
                inCell = true;
                keep = column < columns;
            } else if (inCell && depth == data + 3 && is(x, "v")) {
                inV = true;
            } else if (inCell && depth == data + 3 && is(x, "is")) {
                inIs = true;
            } else if (inIs && is(x, "rPh")) {
                ++phonetic;
            } else if (inIs && phonetic == 0 && is(x, "t")) {
                inT = true;
            }
        } else if (x.isCharacters() && keep && (inV || inT)) {
            value += x.text();
            if (value.size() > kMaxCellChars)
                return SheetRead::TooLarge;
        } else if (x.isEndElement()) {
            if (inV && is(x, "v")) {
                inV = false;
            } else if (inT && is(x, "t")) {
                inT = false;
            } else if (inIs && is(x, "rPh") && phonetic > 0) {
                --phonetic;
            } else if (inIs && is(x, "is")) {
                inIs = false;
            } else if (inCell && depth == data + 2 && is(x, "c")) {
                inCell = false;
                if (!keep || value.isEmpty())
                    return SheetRead::Ok;
                QString text;
                if (kind == Kind::Shared) {
                    bool ok = false;
                    const qint64 n = value.trimmed().toLongLong(&ok);
                    text = ok ? book.strings.at(n).toString() : QString();
                } else if (kind == Kind::Number) {
                    const double v = value.toDouble();
                    text = dateStyle ? DateSerialText(v, book.date1904) : NumberText(v);
                } else {
                    text = value;
                }
                if (text.isEmpty())
                    return SheetRead::Ok;
                if (!feed.spend(text.size()))
                    return SheetRead::TooLarge;
                cells[column] = text;
                holds = true;
            } else if (inRow && depth == data + 1 && is(x, "row")) {
                inRow = false;
                return feed.row(row, cells, holds);
            }
        }
        return SheetRead::Ok;
    });
    if (r != SheetRead::Ok)
        return r;
    feed.end();
    return SheetRead::Ok;
}

SheetRead ReadXlsx(const QString& path, const QString& sheet, RowFeed& feed, int& width)
{
    width = 0;
    unzFile z = unzOpen64(QFile::encodeName(path).constData());
    if (!z)
        return SheetRead::NotWorkbook;
    unz_global_info64 info;
    SheetRead r = unzGetGlobalInfo64(z, &info) != UNZ_OK ? SheetRead::Damaged
                  : info.number_entry > kMaxZipEntries  ? SheetRead::TooLarge
                                                         : SheetRead::Ok;
    qint64 read = 0;
    BookParts parts;
    XlsxBook book;
    if (r == SheetRead::Ok)
        r = findParts(z, sheet, read, parts, book.date1904);
    if (r == SheetRead::Ok)
        r = readPart(z, parts.strings, read, [&](const ByteSource& s) { return ReadSharedStrings(s, book.strings); });
    if (r == SheetRead::Ok)
        r = readPart(z, parts.styles, read, [&](const ByteSource& s) { return ReadStyles(s, book.dateStyles); });
    if (r == SheetRead::Ok) {
        ZipPart cells(z, parts.sheet, read);
        r = cells.isOpen() ? ReadSheetXml(cells.source(), book, feed, width) : SheetRead::Damaged;
    }
    unzClose(z);
    return r;
}
