#include "xlsx_reader.h"

#include <QFile>
#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <minizip/unzip.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace {

// What reading may cost, whatever the file says of itself. The XML a read
// unpacks is bounded by the packed bytes of the parts it reads (never by the
// file's, which may hold parts no read unpacks), which bounds the time:
// packed, a sound part's XML takes a tenth to a seventieth of its size (the
// least where LibreOffice writes a text of Chinese and Latin letters as a run
// for each), while zip packs repeated bytes a thousand to one. A read may
// unpack 32 MB whatever its parts pack, and none more than the largest sound
// workbook unpacks: LibreOffice writes 65,535 contacts with every field
// filled and a card history of sixty entries in some 2.7 GB of XML.
constexpr qint64 kXmlFloorBytes = 32 << 20;
constexpr qint64 kXmlPerPackedByte = 128;
constexpr qint64 kXmlMostBytes = qint64(3) << 30;
// The tokens a read may take, which bounds its time where the bound on its
// XML does not (empty elements make a token of every few bytes): 32M
// whatever its parts pack (twice a sheet of 65,535 rows of 50 cells), and 8
// for each packed byte of the parts read. A sound workbook packs one or two
// tokens a byte, and some five where LibreOffice writes long texts that
// change script at every letter, a run for each.
constexpr qint64 kTokensFloor = 32 << 20;
constexpr qint64 kTokensPerPackedByte = 8;
constexpr qint64 kUnzipChunkBytes = 1 << 20;  // unpacked at a time
constexpr qsizetype kMaxStyles = 1 << 20;  // cell styles
constexpr uint64_t kMaxZipEntries = 4096;

// A whole number of digits alone, at most `last`.
bool digits(QByteArrayView text, qint64 last, qint64& value)
{
    value = 0;
    if (text.isEmpty())
        return false;
    for (const char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
        value = value * 10 + (ch - '0');
        if (value > last)
            return false;
    }
    return true;
}

// "BC12" -> column 54 and row 11 (from 0); false when it is no reference to
// a cell of the grid.
bool cellRef(QByteArrayView ref, int& column, qint64& row)
{
    qsizetype i = 0;
    qint64 c = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) {
        c = c * 26 + (ref[i] - 'A' + 1);
        if (c > kSheetLastColumn)
            return false;
    }
    qint64 r = 0;
    if (i == 0 || !digits(ref.sliced(i), kSheetLastRow, r) || r == 0)
        return false;
    column = int(c - 1);
    row = r - 1;
    return true;
}

// ---- the zip ----

// The bytes of a part's name as the package tells names apart: its escapes
// ("%20") read, ASCII letters in one case. False for an escape that is none
// or that stands for a slash, which no segment of a name holds.
bool partKey(QByteArrayView name, QByteArray& key)
{
    key.clear();
    key.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '%') {
            const int high = i + 2 < name.size() ? HexDigit(uint8_t(name[i + 1])) : -1;
            const int low = high >= 0 ? HexDigit(uint8_t(name[i + 2])) : -1;
            if (low < 0)
                return false;
            c = char(high * 16 + low);
            if (c == '/' || c == '\\')
                return false;
            i += 2;
        }
        key += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return true;
}

// A workbook's zip: where each part lies, by its name as the package tells
// names apart, and the XML unpacked so far from every part read with its
// bound. That bound follows the packed bytes of the parts read, not the
// file's: a file may hold parts that no read unpacks.
class Zip {
public:
    explicit Zip(const QString& path)
        : z_(unzOpen64(QFile::encodeName(path).constData())), fileBytes_(QFileInfo(path).size())
    {
    }
    ~Zip()
    {
        if (z_)
            unzClose(z_);
    }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    // NotWorkbook for a file that is no zip; Damaged where two entries bear
    // one name (which of them is the part would be anyone's guess).
    SheetRead open();
    bool has(const QString& part) { return find(part) != nullptr; }
    // Counts what a part packs, once, into what the read may unpack and the
    // tokens it may take: before the first of the parts a read needs is read,
    // so that no part is read against a bound that leaves out those after it.
    void count(const QString& part);

private:
    friend class ZipPart;
    struct Part {
        unz64_file_pos at;
        qint64 packed;
        bool counted = false;
    };
    Part* find(const QString& part);

    unzFile z_;
    qint64 fileBytes_;
    TokenBudget tokens_{kTokensFloor};
    QHash<QByteArray, Part> parts_;
    qint64 packed_ = 0;  // by the parts read
    qint64 unpacked_ = 0, bound_ = kXmlFloorBytes;
};

SheetRead Zip::open()
{
    if (!z_)
        return SheetRead::NotWorkbook;
    unz_global_info64 info;
    if (unzGetGlobalInfo64(z_, &info) != UNZ_OK)
        return SheetRead::Damaged;
    if (info.number_entry > kMaxZipEntries)
        return SheetRead::TooLarge;
    char name[1024];
    QByteArray key;
    for (int r = unzGoToFirstFile(z_); r != UNZ_END_OF_LIST_OF_FILE; r = unzGoToNextFile(z_)) {
        unz_file_info64 entry;
        unz64_file_pos at;
        if (r != UNZ_OK || unzGetCurrentFileInfo64(z_, &entry, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzGetFilePos64(z_, &at) != UNZ_OK)
            return SheetRead::Damaged;
        const QByteArrayView raw(name, qsizetype(std::min<uint64_t>(entry.size_filename, sizeof name)));
        // An entry whose name no part has keeps it as it is.
        if (!partKey(raw, key))
            key = raw.toByteArray().toLower();
        if (parts_.contains(key))
            return SheetRead::Damaged;
        parts_.insert(key, {at, qint64(std::min<uint64_t>(entry.compressed_size, INT64_MAX))});
    }
    return SheetRead::Ok;
}

Zip::Part* Zip::find(const QString& part)
{
    QByteArray key;
    if (part.isEmpty() || !partKey(part.toUtf8(), key))
        return nullptr;
    const auto it = parts_.find(key);
    return it == parts_.end() ? nullptr : &*it;
}

void Zip::count(const QString& part)
{
    Part* p = find(part);
    if (!p || std::exchange(p->counted, true))
        return;
    // As far as the file holds them.
    const qint64 packed = std::min(p->packed, fileBytes_);
    packed_ += packed;
    bound_ = std::min(kXmlMostBytes, std::max(kXmlFloorBytes, kXmlPerPackedByte * packed_));
    tokens_.grant(kTokensPerPackedByte * packed);
}

// One part of the zip, read as a source; its checksum is tested at its end.
class ZipPart {
public:
    ZipPart(Zip& zip, const QString& name) : zip_(zip)
    {
        const Zip::Part* part = zip.find(name);
        unz_file_info64 info;
        open_ = part && unzGoToFilePos64(zip.z_, &part->at) == UNZ_OK &&
                unzGetCurrentFileInfo64(zip.z_, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
                unzOpenCurrentFile(zip.z_) == UNZ_OK;
        size_ = open_ ? qint64(info.uncompressed_size) : 0;
        if (open_)
            zip.count(name);
    }
    ~ZipPart()
    {
        if (open_)
            unzCloseCurrentFile(zip_.z_);
    }
    ZipPart(const ZipPart&) = delete;
    ZipPart& operator=(const ZipPart&) = delete;

    bool isOpen() const { return open_; }
    // The tokens the reads of the zip's parts may still take.
    TokenBudget* tokens() { return &zip_.tokens_; }
    ByteSource source()
    {
        return [this](char* data, qint64 size) -> qint64 {
            if (!open_)
                return -1;
            const int n = unzReadCurrentFile(zip_.z_, data, unsigned(std::min<qint64>(size, kUnzipChunkBytes)));
            if (n < 0)
                return -1;
            zip_.unpacked_ += n;
            unpacked_ += n;
            if (zip_.unpacked_ > zip_.bound_)
                return kSourceTooLarge;
            if (n > 0)
                return n;
            open_ = false;
            // The checksum is tested only when the part gave all its size:
            // a packed stream that ends short of it is damaged.
            return unzCloseCurrentFile(zip_.z_) == UNZ_OK && unpacked_ == size_ ? 0 : -1;
        };
    }

private:
    Zip& zip_;
    qint64 size_ = 0, unpacked_ = 0;
    bool open_ = false;
};

// Whether a number is written as a whole one of at most 15 digits, as a
// cell shows it: its text is then what it reads as, without the cost of
// reading it.
bool plainWhole(QByteArrayView v)
{
    const QByteArrayView magnitude = v.sliced(v.startsWith('-') ? 1 : 0);
    qint64 n = 0;
    // No leading 0 but "0" alone: "007" and "-0" show as "7" and "0".
    return digits(magnitude, 999'999'999'999'999, n) &&
           (magnitude[0] != '0' || (magnitude.size() == 1 && magnitude.size() == v.size()));
}

// A text as Excel writes it in a cell, its characters escaped as "_x" + four
// hex digits + "_" read ("_x000D_" a carriage return, "_x005F_" the "_"
// that begins such an escape in a text of its own): those of `text` from
// `from` on, read in place, as an escape is longer than its character.
void unescape(QString& text, qsizetype from)
{
    // Most texts have no "_", found the quickest.
    qsizetype at = text.indexOf(u'_', from);
    if (at >= 0)
        at = text.indexOf(u"_x", at);
    if (at < 0)
        return;
    QChar* const d = text.data();
    // The characters read are written from `to` on, those from `run` to the
    // next escape not yet.
    qsizetype to = at, run = at;
    for (; at >= 0; at = text.indexOf(u"_x", at)) {
        bool escape = at + 7 <= text.size() && text[at + 6] == u'_';
        char16_t c = 0;
        for (qsizetype i = at + 2; escape && i < at + 6; ++i) {
            const int digit = HexDigit(text[i].unicode());
            escape = digit >= 0;
            c = char16_t(c * 16 + digit);
        }
        if (!escape) {
            ++at;
            continue;
        }
        std::copy(d + run, d + at, d + to);
        to += at - run;
        d[to++] = QChar(c);
        at += 7;
        run = at;
    }
    std::copy(d + run, d + text.size(), d + to);
    text.truncate(to + text.size() - run);
}

// The day of an ISO 8601 date cell ("1943-07-15T00:00:00"), in the
// program's short date form; a text that is no such day stays as written.
QString isoDayText(const QString& text)
{
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid() || (text.size() > 10 && text[10] != u'T'))
        return text;
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// The part a relationship of the part `from` names, as the package resolves
// it: from the package's root when the target begins with "/", else from
// the folder of `from`, "." and ".." steps taken. Empty for a target that
// leaves the package.
QString partPath(const QString& from, const QString& target)
{
    QStringList path;
    if (!target.startsWith(QLatin1Char('/'))) {
        path = from.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!path.isEmpty())
            path.removeLast();
    }
    for (const QString& step : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("..") && path.isEmpty())
            return {};
        if (step == QLatin1String(".."))
            path.removeLast();
        else if (step != QLatin1String("."))
            path << step;
    }
    return path.join(QLatin1Char('/'));
}

// The part holding the relationships of a part: "xl/workbook.xml" ->
// "xl/_rels/workbook.xml.rels".
QString relationshipsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Each relationship of a relationships part: its type and the part it names
// (empty for a target outside the package). Two relationships of one Id are
// damage: which part the Id names is no one's guess.
template <typename Each>
SheetRead forEachRelationship(ZipPart& part, const QString& from, Each&& each)
{
    QSet<QString> ids;
    return ForEachXmlToken(part.source(), [&](const XmlToken& x) {
        if (x.kind() != XmlToken::Start || !x.is(XmlNs::PackageRelationships, "Relationship"))
            return SheetRead::Ok;
        const QString id = x.attribute("Id");
        if (ids.contains(id))
            return SheetRead::Damaged;
        ids.insert(id);
        const bool external = x.attribute("TargetMode") == QLatin1String("External");
        return each(id, x.attribute("Type"), external ? QString() : partPath(from, x.attribute("Target")));
    }, part.tokens());
}

// The parts of the workbook a sheet needs: the sheet's own, and those of the
// shared strings and the styles (empty when the workbook has none).
struct BookParts {
    QString sheet, strings, styles;
};

// Sets `part` to the target of a relationship the workbook has at most one
// of; a second, or a target outside the package, is damage.
SheetRead takeOnce(QString& part, bool& taken, const QString& target)
{
    if (std::exchange(taken, true) || target.isEmpty())
        return SheetRead::Damaged;
    part = target;
    return SheetRead::Ok;
}

SheetRead findParts(Zip& zip, const QString& sheet, BookParts& parts, bool& date1904)
{
    // The package names its workbook; a package that does not is taken to
    // keep it where Excel does.
    QString bookPart = QStringLiteral("xl/workbook.xml");
    bool named = false;
    if (zip.has(QStringLiteral("_rels/.rels"))) {
        ZipPart root(zip, QStringLiteral("_rels/.rels"));
        const SheetRead r = forEachRelationship(root, QString(), [&](const QString&, const QString& type,
                                                                     const QString& target) {
            return type.endsWith(QLatin1String("/officeDocument")) ? takeOnce(bookPart, named, target) : SheetRead::Ok;
        });
        if (r != SheetRead::Ok)
            return r;
    }
    // A workbook the package names is there.
    if (!zip.has(bookPart))
        return named ? SheetRead::Damaged : SheetRead::NotWorkbook;
    QString rid;
    bool found = false;
    {
        ZipPart book(zip, bookPart);
        const SheetRead r = ForEachXmlToken(book.source(), [&](const XmlToken& x) {
            if (x.kind() != XmlToken::Start)
                return SheetRead::Ok;
            // Another kind of document (a text, a presentation) is none.
            if (x.depth() == 1 && !x.is("workbook"))
                return SheetRead::NotWorkbook;
            if (x.is("workbookPr")) {
                const QByteArray v = x.attributeBytes("date1904");
                date1904 = v == "1" || v == "true";
            } else if (x.is("sheet") && x.attribute("name").compare(sheet, Qt::CaseInsensitive) == 0) {
                // Two sheets of the name: whose cells are meant is no one's guess.
                if (std::exchange(found, true))
                    return SheetRead::Damaged;
                rid = x.attribute(XmlNs::Relationships, "id");
            }
            return SheetRead::Ok;
        }, book.tokens());
        if (r != SheetRead::Ok)
            return r;
        if (!found)
            return SheetRead::NoSheet;
    }
    if (rid.isEmpty() || !zip.has(relationshipsOf(bookPart)))
        return SheetRead::Damaged;
    ZipPart rels(zip, relationshipsOf(bookPart));
    bool sheetTaken = false, stringsTaken = false, stylesTaken = false;
    const SheetRead r = forEachRelationship(rels, bookPart, [&](const QString& id, const QString& type,
                                                                const QString& target) {
        if (id == rid)
            return takeOnce(parts.sheet, sheetTaken, target);
        if (type.endsWith(QLatin1String("/sharedStrings")))
            return takeOnce(parts.strings, stringsTaken, target);
        if (type.endsWith(QLatin1String("/styles")))
            return takeOnce(parts.styles, stylesTaken, target);
        return SheetRead::Ok;
    });
    if (r != SheetRead::Ok)
        return r;
    return sheetTaken ? SheetRead::Ok : SheetRead::Damaged;
}

// A part the workbook may go without; one it names must be there.
template <typename Read>
SheetRead readPart(Zip& zip, const QString& name, Read&& readSource)
{
    if (name.isEmpty())
        return SheetRead::Ok;
    ZipPart part(zip, name);
    return part.isOpen() ? readSource(part.source(), part.tokens()) : SheetRead::Damaged;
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

SheetRead ReadSharedStrings(const ByteSource& more, StringTable& strings, TextBudget& budget, TokenBudget* tokens)
{
    strings = StringTable();
    // The text of a string is that of its <t> elements, runs included; the
    // phonetic guides (<rPh>) beside it are no part of it, nor are a run's
    // properties (<rPr>) of any meaning to it.
    bool inSi = false, inT = false;
    int phonetic = 0;
    qsizetype t = 0;  // where the text of the <t> being read begins in the table
    return ForEachXmlToken(more, [&](const XmlToken& x) {
        switch (x.kind()) {
        case XmlToken::Text:
            if (inT) {
                // Decoded straight into the table, where it has room.
                QString& block = strings.room(x.textSize());
                const qsizetype held = block.size();
                x.appendText(block);
                if (!budget.spend(block.size() - held))
                    return SheetRead::TooLarge;
            }
            break;
        case XmlToken::Start:
            if (x.depth() == 1 && !x.is("sst"))
                return SheetRead::Damaged;
            if (x.depth() == 2) {
                inSi = x.is("si");
            } else if (inSi && x.is("t")) {
                inT = phonetic == 0;
                t = strings.chars();
            } else if (inSi && x.is("rPr")) {
                x.passOverElement();
            } else if (inSi && x.is("rPh")) {
                ++phonetic;
            }
            break;
        case XmlToken::End:
            if (inT && x.is("t")) {
                // Excel's escapes, read within each <t> (whatever comments
                // stand in its text), as LibreOffice reads them.
                if (strings.chars() > t) {
                    qsizetype at = 0;
                    QString& block = strings.tail(t, at);
                    // Most texts hold no "_", looked for in place.
                    if (std::find(block.cbegin() + at, block.cend(), u'_') != block.cend())
                        unescape(block, at);
                }
                inT = false;
            } else if (x.is("rPh") && phonetic > 0) {
                --phonetic;
            } else if (x.depth() == 2 && inSi && x.is("si")) {
                inSi = false;
                strings.end();
                if (strings.size() > kMaxSharedStrings)
                    return SheetRead::TooLarge;
            }
            break;
        }
        return SheetRead::Ok;
    }, tokens);
}

SheetRead ReadStyles(const ByteSource& more, std::vector<bool>& dateStyles, TokenBudget* tokens)
{
    dateStyles.clear();
    NumberFormats codes;        // the workbook's own number formats
    std::vector<qint64> formats;  // of each cell style, in order; -1 for one that is none
    // Under the root: <numFmts> holds the formats, <cellXfs> the cell styles.
    bool inFormats = false, inStyles = false;
    const SheetRead r = ForEachXmlToken(more, [&](const XmlToken& x) {
        if (x.depth() == 1 && x.kind() == XmlToken::Start && !x.is("styleSheet"))
            return SheetRead::Damaged;
        if (x.depth() == 2 && x.kind() != XmlToken::Text) {
            inFormats = x.kind() == XmlToken::Start && x.is("numFmts");
            inStyles = x.kind() == XmlToken::Start && x.is("cellXfs");
        } else if (x.depth() == 3 && x.kind() == XmlToken::Start) {
            // An id that is no number (of 32 bits without a sign) names no
            // format: one the workbook defines is left out, and a style
            // naming it shows no date.
            qint64 id = -1;
            if (!digits(x.attributeBytes("numFmtId"), UINT32_MAX, id))
                id = -1;
            if (inFormats && x.is("numFmt")) {
                if (id >= 0 && !codes.define(id, x.attribute("formatCode")))
                    return SheetRead::TooLarge;
            } else if (inStyles && x.is("xf")) {
                formats.push_back(id);
                if (qsizetype(formats.size()) > kMaxStyles)
                    return SheetRead::TooLarge;
            }
        }
        return SheetRead::Ok;
    }, tokens);
    if (r != SheetRead::Ok)
        return r;
    for (const qint64 id : formats)
        dateStyles.push_back(id >= 0 && codes.isDate(id));
    return SheetRead::Ok;
}

SheetRead ReadSheetXml(const ByteSource& more, const XlsxBook& book, RowFeed& feed, int& width, TokenBudget* tokens)
{
    width = 0;
    const int columns = feed.columns();
    // Rows are children of <sheetData>, cells of a row, values of a cell.
    int data = 0;  // depth of <sheetData> once seen
    qint64 row = -1;
    int column = -1;
    bool inRow = false, inCell = false, inV = false, inIs = false, inT = false;
    int phonetic = 0;
    // A cell's value: a number, a shared string's index, a text of its own
    // (within <is>), a formula's text, a truth value or an error (in <v>),
    // or an ISO 8601 date.
    enum class Kind { Number, Shared, Inline, Text, Date } kind = Kind::Number;
    bool dateStyle = false;
    std::string value;  // a number, or a shared string's index, as the cell gives it
    // A text the cell holds itself: the feed's own texts from here on.
    QString& own = feed.ownTexts();
    qsizetype text = 0, t = 0;  // where the cell's text, and that of its <t> being read, begin
    const SheetRead r = ForEachXmlToken(more, [&](const XmlToken& x) {
        const int depth = x.depth();
        switch (x.kind()) {
        case XmlToken::Start:
            // A sheet of another kind (a chart) has no cells.
            if (depth == 1 && !x.is("worksheet"))
                return x.is("chartsheet") || x.is("dialogsheet") ? SheetRead::NoSheet : SheetRead::Damaged;
            if (data == 0) {
                if (x.is("sheetData"))
                    data = depth;
            } else if (depth == data + 1 && x.is("row")) {
                // Rows come in ascending order; one without a number follows
                // the one before.
                const QByteArray n = x.attributeBytes("r");
                qint64 number = row + 2;
                if (!n.isNull() && !digits(n, kSheetLastRow, number))
                    return SheetRead::Damaged;
                if (number - 1 <= row || number > kSheetLastRow)
                    return SheetRead::Damaged;
                row = number - 1;
                column = -1;
                inRow = true;
            } else if (inRow && depth == data + 2 && x.is("c")) {
                // Cells come left to right, each in its own row.
                const QByteArray ref = x.attributeBytes("r");
                int at = column + 1;
                qint64 itsRow = row;
                if (!ref.isNull() && !cellRef(ref, at, itsRow))
                    return SheetRead::Damaged;
                if (itsRow != row || at <= column || at >= kSheetLastColumn)
                    return SheetRead::Damaged;
                column = at;
                width = std::max(width, std::min(column + 1, columns));
                // A cell right of the columns asked for is not read, nor are
                // those after it in its row.
                if (column >= columns) {
                    inCell = false;
                    x.passOverTheRest();
                    return SheetRead::Ok;
                }
                inCell = true;
                const QByteArray t = x.attributeBytes("t");
                kind = t.isEmpty() || Equals(t, "n") ? Kind::Number
                       : Equals(t, "s")              ? Kind::Shared
                       : Equals(t, "inlineStr")      ? Kind::Inline
                       : Equals(t, "d")              ? Kind::Date
                                                     : Kind::Text;
                // A cell without a style has the first, which a workbook
                // without styles has too; a style that is none is damage.
                // An empty one names none, as no style is named.
                const QByteArray s = x.attributeBytes("s");
                qint64 style = 0;
                if (!s.isEmpty() && (!digits(s, kMaxStyles, style) ||
                                    (style > 0 && style >= qint64(book.dateStyles.size()))))
                    return SheetRead::Damaged;
                dateStyle = style < qint64(book.dateStyles.size()) && book.dateStyles[size_t(style)];
                value.clear();
                text = own.size();
            } else if (inCell && depth == data + 3 && x.is("v")) {
                inV = true;
            } else if (inCell && depth == data + 3 && x.is("is")) {
                inIs = true;
            } else if (inIs && x.is("rPh")) {
                ++phonetic;
            } else if (inIs && phonetic == 0 && x.is("t")) {
                inT = true;
                t = own.size();
            }
            break;
        case XmlToken::Text:
            // An inline string's text is that of its <is>; any other cell's,
            // that of its <v>.
            if (!inCell || (kind == Kind::Inline ? !inT : !inV))
                break;
            if (kind == Kind::Number || kind == Kind::Shared) {
                const QByteArray bytes = x.textBytes();
                value.append(bytes.constData(), size_t(bytes.size()));
            } else
                x.appendText(own);
            if (qint64(value.size()) > kTextFloorChars || own.size() - text > kTextFloorChars)
                return SheetRead::TooLarge;
            break;
        case XmlToken::End:
            if (inV && x.is("v")) {
                inV = false;
            } else if (inT && x.is("t")) {
                // Excel's escapes, read within each <t>, as in a shared string.
                if (own.size() > t)
                    unescape(own, t);
                inT = false;
            } else if (inIs && x.is("rPh") && phonetic > 0) {
                --phonetic;
            } else if (inIs && x.is("is")) {
                inIs = false;
            } else if (inCell && depth == data + 2 && x.is("c")) {
                inCell = false;
                // A shared string that the table has not, or a number that
                // is none, is no cell of a sound sheet.
                const QByteArrayView v(value.data(), qsizetype(value.size()));
                QStringView shared;
                if (kind == Kind::Shared && !v.isEmpty()) {
                    qint64 n = 0;
                    if ((!digits(v, kMaxSharedStrings, n) && !digits(v.trimmed(), kMaxSharedStrings, n)) ||
                        n >= book.strings.size())
                        return SheetRead::Damaged;
                    shared = book.strings.at(n);
                } else if (kind == Kind::Number && !dateStyle && plainWhole(v)) {
                    own += QLatin1StringView(v);
                } else if (kind == Kind::Number && !v.isEmpty()) {
                    bool ok = false;
                    const double number = v.toDouble(&ok);
                    if (!ok || !std::isfinite(number))
                        return SheetRead::Damaged;
                    own += dateStyle ? DateSerialText(number, book.date1904) : NumberText(number);
                } else if (kind == Kind::Date) {
                    const QString day = isoDayText(own.sliced(text));
                    own.truncate(text);
                    own += day;
                } else if (kind != Kind::Inline) {
                    unescape(own, text);
                }
                if (!feed.spend(own.size() - text + shared.size()))
                    return SheetRead::TooLarge;
                if (shared.isEmpty())
                    feed.ownCell(column, text);
                else
                    feed.cell(column, shared);
            } else if (inRow && depth == data + 1 && x.is("row")) {
                inRow = false;
                return feed.row();
            }
            break;
        }
        return SheetRead::Ok;
    }, tokens);
    if (r != SheetRead::Ok)
        return r;
    feed.end();
    return SheetRead::Ok;
}

SheetRead ReadXlsx(const QString& path, const QString& sheet, RowFeed& feed, int& width)
{
    width = 0;
    Zip zip(path);
    SheetRead r = zip.open();
    BookParts parts;
    XlsxBook book;
    if (r == SheetRead::Ok)
        r = findParts(zip, sheet, parts, book.date1904);
    if (r == SheetRead::Ok)
        for (const QString& part : {parts.strings, parts.styles, parts.sheet})
            zip.count(part);
    if (r == SheetRead::Ok)
        r = readPart(zip, parts.strings, [&](const ByteSource& s, TokenBudget* tokens) {
            return ReadSharedStrings(s, book.strings, feed.budget(), tokens);
        });
    if (r == SheetRead::Ok)
        r = readPart(zip, parts.styles, [&](const ByteSource& s, TokenBudget* tokens) {
            return ReadStyles(s, book.dateStyles, tokens);
        });
    if (r == SheetRead::Ok)
        r = readPart(zip, parts.sheet, [&](const ByteSource& s, TokenBudget* tokens) {
            return ReadSheetXml(s, book, feed, width, tokens);
        });
    return r;
}
