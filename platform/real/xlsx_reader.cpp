#include "xlsx_reader.h"

#include "zip_archive.h"

#include <QFile>
#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

// What reading may cost, whatever the file says of itself. The XML a part
// unpacks is bounded by the bytes its own data packs (never by another
// part's, nor by what the directory claims), which bounds the time: packed,
// a sound part's XML takes a tenth to a seventieth of its size (the least
// where LibreOffice writes a text of Chinese and Latin letters as a run for
// each), while zip packs repeated bytes a thousand to one. A part may unpack
// more than its bytes buy while the parts of a read have unpacked 32 MB
// together; no read more than the largest sound workbook unpacks:
// LibreOffice writes 65,535 contacts with every field filled and a card
// history of sixty entries in some 2.7 GB of XML.
constexpr qint64 kXmlFloorBytes = 32 << 20;
constexpr qint64 kXmlPerPackedByte = 128;
constexpr qint64 kXmlMostBytes = qint64(3) << 30;
// The tokens a read may take, which bounds its time where the bound on its
// XML does not (empty elements make a token of every few bytes): 32M
// whatever its parts pack (twice a sheet of 65,535 rows of 50 cells), shared
// by its parts, and for each part 8 for each byte it packs. A sound workbook
// packs one or two tokens a byte, and some five where LibreOffice writes long
// texts that change script at every letter, a run for each.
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

// "BC12" (or "bc12", as some writers give it) -> column 54 and row 11 (from
// 0); false when it is no reference to a cell of the grid.
bool cellRef(QByteArrayView ref, int& column, qint64& row)
{
    qsizetype i = 0;
    qint64 c = 0;
    for (; i < ref.size(); ++i) {
        const char letter = ref[i] >= 'a' && ref[i] <= 'z' ? char(ref[i] - 'a' + 'A') : ref[i];
        if (letter < 'A' || letter > 'Z')
            break;
        c = c * 26 + (letter - 'A' + 1);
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

// The key of a part whose name is longer than the zip keeps: that of the
// bytes kept, and a hash of the whole after a byte no name holds.
QByteArray longNameKey(const QByteArray& key, size_t hash)
{
    return key + '\0' + QByteArray(reinterpret_cast<const char*>(&hash), sizeof hash);
}

// A package's bytes read as a file, where they are no file's.
class PackageDevice : public QIODevice {
public:
    explicit PackageDevice(PackageBytes& bytes) : bytes_(bytes) {}
    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size(); }

protected:
    qint64 readData(char* data, qint64 most) override
    {
        const qint64 n = std::min(most, bytes_.size() - pos());
        if (n <= 0)
            return 0;
        return bytes_.read(pos(), n, data) ? n : -1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    PackageBytes& bytes_;
};

// A workbook's zip: its parts by their names as the package tells names
// apart, and what the parts read may unpack. Each part's bounds follow the
// bytes its own data packs (never what another part packs, nor what the
// directory claims), beside a floor that the parts of a read share.
class Zip {
public:
    explicit Zip(const QString& path) : device_(std::make_unique<QFile>(path)) {}
    // Over a package's bytes, which outlive the object.
    explicit Zip(PackageBytes& package) : device_(std::make_unique<PackageDevice>(package)) {}
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    // NotWorkbook for a file that is no zip; Damaged where two entries bear
    // one name (which of them is the part would be anyone's guess).
    SheetRead open();
    bool has(const QString& part) const { return find(part) != nullptr; }
    // Whether the file could not be read.
    bool failed() const { return archive_.failed(); }

private:
    friend class ZipPart;
    const ZipArchive::Entry* find(const QString& part) const;

    std::unique_ptr<QIODevice> device_;
    ZipArchive archive_{*device_};
    QHash<QByteArray, size_t> parts_;  // by key, the entry's index
    // The tokens the parts read may still take beyond their own bounds;
    // what they unpacked together.
    qint64 floorTokens_ = kTokensFloor;
    qint64 unpacked_ = 0;
};

SheetRead Zip::open()
{
    if (!device_->open(QIODevice::ReadOnly))
        return SheetRead::Unreadable;
    const SheetRead r = archive_.open(kMaxZipEntries);
    if (r != SheetRead::Ok)
        return r;
    QByteArray key;
    const std::vector<ZipArchive::Entry>& entries = archive_.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        // An entry whose name no part has keeps it as it is.
        if (!partKey(entries[i].name, key))
            key = entries[i].name.toLower();
        if (entries[i].nameBytes > ZipArchive::kNameBytes)
            key = longNameKey(key, entries[i].nameHash);
        if (parts_.contains(key))
            return SheetRead::Damaged;
        parts_.insert(key, i);
    }
    return SheetRead::Ok;
}

const ZipArchive::Entry* Zip::find(const QString& part) const
{
    QByteArray key;
    const QByteArray name = part.toUtf8();
    if (part.isEmpty() || !partKey(QByteArrayView(name).first(std::min(name.size(), ZipArchive::kNameBytes)), key))
        return nullptr;
    if (name.size() > ZipArchive::kNameBytes)
        key = longNameKey(key, ZipArchive::NameHash(name));
    const auto it = parts_.constFind(key);
    return it == parts_.constEnd() ? nullptr : &archive_.entries()[*it];
}

// One part of the zip, read as a source; its checksum is tested at its end.
// What it unpacks and the tokens its reading takes are bounded by what its
// packed bytes buy, beside the floor the parts of a read share.
class ZipPart {
public:
    // `again`: a part read once more (for what the read needs before its
    // first reading), whose bytes the read already counts: it may unpack what
    // the part's first reading may, beside what the parts read before it
    // unpacked, and counts among them no more.
    ZipPart(Zip& zip, const QString& name, bool again = false) : zip_(zip), again_(again)
    {
        const ZipArchive::Entry* entry = zip.find(name);
        if (entry)
            part_.emplace(zip.archive_, *entry);
        open_ = part_ && part_->state() == SheetRead::Ok;
        const qint64 packed = open_ ? qint64(std::min<quint64>(part_->packed(), kXmlMostBytes)) : 0;
        ownBytes_ = kXmlPerPackedByte * packed;
        ownTokens_ = kTokensPerPackedByte * packed;
        tokens_.grant(ownTokens_ + zip.floorTokens_);
    }
    ~ZipPart()
    {
        const qint64 taken = ownTokens_ + zip_.floorTokens_ - tokens_.left();
        zip_.floorTokens_ -= std::max<qint64>(0, taken - ownTokens_);
    }
    ZipPart(const ZipPart&) = delete;
    ZipPart& operator=(const ZipPart&) = delete;

    bool isOpen() const { return open_; }
    // The tokens its reading may take.
    TokenBudget* tokens() { return &tokens_; }
    ByteSource source()
    {
        return [this](char* data, qint64 size) -> qint64 {
            if (!open_)
                return -1;
            const qint64 n = part_->read(data, std::min<qint64>(size, kUnzipChunkBytes));
            if (n < 0)
                return -1;
            zip_.unpacked_ += again_ ? 0 : n;
            unpacked_ += n;
            const qint64 all = zip_.unpacked_ + (again_ ? unpacked_ : 0);
            if ((unpacked_ > ownBytes_ && all > kXmlFloorBytes) || all > kXmlMostBytes)
                return kSourceTooLarge;
            return n;
        };
    }

private:
    Zip& zip_;
    std::optional<ZipArchive::Part> part_;
    TokenBudget tokens_{0};
    qint64 ownBytes_ = 0, ownTokens_ = 0, unpacked_ = 0;
    bool open_ = false;
    const bool again_;
};

// Appends the digits of a whole number as its text writes them, digit for
// digit past what a double holds ("6222021234567891", "6.222021234567891E15",
// "330106198001011234"): false, with nothing appended, for a text that
// writes no whole number, one of more digits than both the text has and
// kWholeNumberDigits, or one whose exponent puts digits the text does not
// write into a number past kWholeExactBelow (a double's, "3.3010619800101126e+17").
bool appendWrittenWhole(QByteArrayView v, QString& to)
{
    const bool negative = v.startsWith('-');
    const QByteArrayView number = v.sliced(negative || v.startsWith('+') ? 1 : 0);
    // The digits before the point, those after it, and the exponent.
    qsizetype end = 0;
    while (end < number.size() && number[end] >= '0' && number[end] <= '9')
        ++end;
    const QByteArrayView whole = number.first(end);
    QByteArrayView fraction;
    if (end < number.size() && number[end] == '.') {
        qsizetype f = ++end;
        while (end < number.size() && number[end] >= '0' && number[end] <= '9')
            ++end;
        fraction = number.sliced(f, end - f);
    }
    const qsizetype given = whole.size() + fraction.size();
    qint64 exponent = 0;
    if (end < number.size() && (number[end] == 'e' || number[end] == 'E')) {
        const QByteArrayView e = number.sliced(end + 1);
        const bool down = e.startsWith('-');
        if (!digits(e.sliced(down || e.startsWith('+') ? 1 : 0), 9999, exponent))
            return false;
        exponent = down ? -exponent : exponent;
    } else if (end < number.size()) {
        return false;
    }
    if (given == 0)
        return false;
    // The digits of both, from the first that is no zero to the last; the
    // point lies `point` digits after the first.
    auto digit = [&](qsizetype k) { return k < whole.size() ? whole[k] : fraction[k - whole.size()]; };
    qsizetype first = 0, last = given;
    while (first < given && digit(first) == '0')
        ++first;
    while (last > first && digit(last - 1) == '0')
        --last;
    if (first == last) {
        to += u'0';
        return true;
    }
    const qint64 point = whole.size() + exponent - first;
    if (point < last - first || point > std::max<qint64>(kWholeNumberDigits, given))
        return false;
    if (point > given - first && point >= 16 && std::fabs(v.toByteArray().toDouble()) >= kWholeExactBelow)
        return false;
    if (negative)
        to += u'-';
    const qsizetype at = to.size();
    to.resize(at + qsizetype(point), u'0');
    for (qsizetype k = first; k < last; ++k)
        to[at + k - first] = QChar(digit(k));
    return true;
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
    return DayText(day);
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
// shared strings and the styles (empty when the workbook has none); and the
// sheet's name.
struct BookParts {
    QString sheet, strings, styles;
    QString name;
    // The first of the other worksheets: their names and parts.
    QList<std::pair<QString, QString>> others;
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

// An attribute's truth value, as the schema writes it.
bool truth(QByteArrayView v) { return Equals(v, "1") || Equals(v, "true"); }

// Also sets the workbook's own properties in `book`.
SheetRead findParts(Zip& zip, const QString& sheet, BookParts& parts, XlsxBook& book)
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
    QString rid, onlyRid, onlyName;
    bool found = false;
    int sheets = 0;
    QList<std::pair<QString, QString>> sheetIds;  // the first sheets' names and ids
    {
        ZipPart part(zip, bookPart);
        const SheetRead r = ForEachXmlToken(part.source(), [&](const XmlToken& x) {
            if (x.kind() != XmlToken::Start)
                return SheetRead::Ok;
            // Another kind of document (a text, a presentation) is none.
            if (x.depth() == 1 && !x.is("workbook"))
                return SheetRead::NotWorkbook;
            if (x.is("workbookPr")) {
                book.date1904 = truth(x.attributeBytes("date1904"));
            } else if (x.is("calcPr")) {
                book.fullCalcOnLoad = truth(x.attributeBytes("fullCalcOnLoad"));
            } else if (x.is("sheet")) {
                const QString name = x.attribute("name");
                if (sheetIds.size() <= kLookSheets)
                    sheetIds.append({name, x.attribute(XmlNs::Relationships, "id")});
                if (++sheets == 1) {
                    onlyName = name;
                    onlyRid = x.attribute(XmlNs::Relationships, "id");
                }
                if (name.compare(sheet, Qt::CaseInsensitive) == 0) {
                    // Two sheets of the name: whose cells are meant is no one's guess.
                    if (std::exchange(found, true))
                        return SheetRead::Damaged;
                    rid = x.attribute(XmlNs::Relationships, "id");
                    parts.name = name;
                }
            }
            return SheetRead::Ok;
        }, part.tokens());
        if (r != SheetRead::Ok)
            return r;
        if (!found && sheets != 1)
            return SheetRead::NoSheet;
        if (!found) {
            rid = onlyRid;
            parts.name = onlyName;
        }
    }
    if (rid.isEmpty() || !zip.has(relationshipsOf(bookPart)))
        return SheetRead::Damaged;
    QHash<QString, QString> otherIds;  // id -> name
    for (const auto& [name, id] : std::as_const(sheetIds))
        if (id != rid && !id.isEmpty() && otherIds.size() < kLookSheets)
            otherIds.insert(id, name);
    ZipPart rels(zip, relationshipsOf(bookPart));
    bool sheetTaken = false, stringsTaken = false, stylesTaken = false;
    const SheetRead r = forEachRelationship(rels, bookPart, [&](const QString& id, const QString& type,
                                                                const QString& target) {
        if (id == rid)
            return takeOnce(parts.sheet, sheetTaken, target);
        if (otherIds.contains(id) && type.endsWith(QLatin1String("/worksheet")) && !target.isEmpty())
            parts.others.append({otherIds.value(id), target});
        // Shared strings or styles the zip lacks are none, however often
        // they are named.
        const bool strings = type.endsWith(QLatin1String("/sharedStrings")), styles = type.endsWith(QLatin1String("/styles"));
        if ((strings || styles) && !target.isEmpty() && !zip.has(target))
            return SheetRead::Ok;
        if (strings)
            return takeOnce(parts.strings, stringsTaken, target);
        if (styles)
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

SheetRead ReadStyles(const ByteSource& more, std::vector<uint8_t>& shows, TokenBudget* tokens)
{
    shows.clear();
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
            // naming it shows a number as General does.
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
        shows.push_back(uint8_t(id >= 0 ? codes.shows(id) : kShowNumber));
    return SheetRead::Ok;
}

SheetRead ReadMerges(const ByteSource& more, RowFeed& feed, TokenBudget* tokens)
{
    bool inMerges = false;
    return ForEachXmlToken(more, [&](const XmlToken& x) {
        // What is no worksheet the sheet's own reading tells.
        if (x.depth() == 1 && x.kind() == XmlToken::Start && !x.is("worksheet"))
            return SheetRead::Ok;
        if (x.depth() == 2 && x.kind() == XmlToken::Start) {
            inMerges = x.is("mergeCells");
            if (x.is("sheetData"))
                x.passOverElement();
        } else if (x.depth() == 2 && x.kind() == XmlToken::End) {
            inMerges = false;
        } else if (inMerges && x.depth() == 3 && x.kind() == XmlToken::Start && x.is("mergeCell")) {
            // "B2:B5"; a range of one cell merges nothing.
            const QByteArray ref = x.attributeBytes("ref");
            const qsizetype colon = ref.indexOf(':');
            int left = 0, right = 0;
            qint64 top = 0, bottom = 0;
            if (colon < 0 ? !cellRef(ref, left, top)
                          : !cellRef(QByteArrayView(ref).first(colon), left, top) ||
                                !cellRef(QByteArrayView(ref).sliced(colon + 1), right, bottom))
                return SheetRead::Damaged;
            if (colon >= 0 && !feed.merge(std::min(top, bottom) + 1, std::max(top, bottom) + 1, std::min(left, right)))
                return SheetRead::TooLarge;
        }
        return SheetRead::Ok;
    }, tokens);
}

SheetRead ReadSheetXml(const ByteSource& more, const XlsxBook& book, RowFeed& feed, int& width, TokenBudget* tokens)
{
    width = 0;
    const int columns = feed.columns();
    // Rows are children of <sheetData>, cells of a row, values of a cell.
    int data = 0;  // depth of <sheetData> once seen
    bool inData = false;
    qint64 row = -1;
    // The last cell's column in the row, and in the row's element: a row may
    // be given again right after itself (some writers give each cell a row
    // element of its own), where a cell without a reference follows the one
    // before it in its element.
    int column = -1, given = -1;
    // The column of the row's last cell right of the columns asked for that
    // was counted: given again, it is still one cell.
    int counted = -1;
    bool inRow = false, inCell = false, outside = false, inV = false, inIs = false, inT = false;
    bool hidden = false;  // the row
    int phonetic = 0;
    // A cell's value: a number, a shared string's index, a text of its own
    // (within <is>), a formula's text or a truth value (in <v>), an ISO 8601
    // date, or an error (#N/A), which tells no value.
    enum class Kind { Number, Shared, Inline, Text, Date, Error } kind = Kind::Number;
    // Whether the cell holds a formula, and gives its <v> or <is>: a formula
    // saved without its result has neither, or an empty <v> where its value
    // is no text (as openpyxl writes it).
    bool formula = false, valueGiven = false;
    int shows = kShowNumber;  // what the cell's style shows of a number
    std::string value;  // a number, or a shared string's index, as the cell gives it
    // A text the cell holds itself: the feed's own texts from here on.
    QString& own = feed.ownTexts();
    qsizetype text = 0, t = 0;  // where the cell's text, and that of its <t> being read, begin
    const SheetRead r = ForEachXmlToken(more, [&](const XmlToken& x) {
        const int depth = x.depth();
        // Empty cells passed over after one right of the columns asked for,
        // each a column on.
        if (const qint64 empty = x.emptyTwinsBefore()) {
            if (column + empty >= kSheetLastColumn)
                return SheetRead::Damaged;
            column = given = int(column + empty);
        }
        switch (x.kind()) {
        case XmlToken::Start:
            // A sheet of another kind (a chart) has no cells.
            if (depth == 1 && !x.is("worksheet"))
                return x.is("chartsheet") || x.is("dialogsheet") ? SheetRead::NoSheet : SheetRead::Damaged;
            if (!inData) {
                // Rows elsewhere (in an extension) are none of the sheet's.
                if (x.is("sheetData")) {
                    data = depth;
                    inData = true;
                }
            } else if (depth == data + 1 && x.is("row")) {
                // Rows come in ascending order; one without a number follows
                // the one before. One is handed on once the next begins.
                const QByteArray n = x.attributeBytes("r");
                qint64 number = row + 2;
                if (!n.isNull() && !digits(n, kSheetLastRow, number))
                    return SheetRead::Damaged;
                if (number < 1 || number - 1 < row || number > kSheetLastRow)
                    return SheetRead::Damaged;
                if (number - 1 > row) {
                    const SheetRead handed = feed.row(row + 1, hidden);
                    if (handed != SheetRead::Ok)
                        return handed;
                    row = number - 1;
                    column = counted = -1;
                    hidden = false;
                }
                given = -1;
                inRow = true;
                // A row given again is hidden where any of its elements says so.
                hidden = hidden || truth(x.attributeBytes("hidden"));
            } else if (inRow && depth == data + 2 && x.is("c")) {
                // Cells come left to right, each in its own row. A cell given
                // again right after itself is the later one, as spreadsheets
                // read it.
                const QByteArray ref = x.attributeBytes("r");
                int at = given + 1;
                qint64 itsRow = row;
                if (!ref.isNull() && !cellRef(ref, at, itsRow))
                    return SheetRead::Damaged;
                if (itsRow != row || at < column || at >= kSheetLastColumn)
                    return SheetRead::Damaged;
                if (at == column && column < columns)
                    feed.forget(column);
                else if (at == column && std::exchange(counted, -1) == column)
                    feed.forgetOutside();
                column = given = at;
                width = std::max(width, std::min(column + 1, columns));
                // A cell right of the columns asked for is not read, only
                // counted where it holds a value; those after it are checked
                // as any.
                outside = column >= columns;
                if (outside) {
                    inCell = false;
                    return SheetRead::Ok;
                }
                inCell = true;
                const QByteArray t = x.attributeBytes("t");
                kind = t.isEmpty() || Equals(t, "n") ? Kind::Number
                       : Equals(t, "s")              ? Kind::Shared
                       : Equals(t, "inlineStr")      ? Kind::Inline
                       : Equals(t, "d")              ? Kind::Date
                       : Equals(t, "e")              ? Kind::Error
                                                     : Kind::Text;
                // A cell without a style has the first, which a workbook
                // without styles has too; one naming a style past the
                // workbook's reads under General, as LibreOffice reads it. A
                // style that is no number is damage; an empty one names none.
                const QByteArray s = x.attributeBytes("s");
                qint64 style = 0;
                if (!s.isEmpty() && !digits(s, UINT32_MAX, style))
                    return SheetRead::Damaged;
                shows = style < qint64(book.shows.size()) ? int(book.shows[size_t(style)]) : int(kShowNumber);
                value.clear();
                text = own.size();
                formula = valueGiven = false;
            } else if (outside && depth == data + 3 && (x.is("v") || x.is("is"))) {
                outside = false;
                feed.countOutside();
                counted = column;
            } else if (inCell && depth == data + 3 && x.is("v")) {
                inV = valueGiven = true;
            } else if (inCell && depth == data + 3 && x.is("is")) {
                inIs = valueGiven = true;
            } else if (inCell && depth == data + 3 && x.is("f")) {
                formula = true;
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
            } else {
                // Past half of what a row may hold its texts grow to all of
                // it and a text's most (a megabyte) at once, never to twice it.
                if (own.capacity() > kImportTextChars / 2)
                    own.reserve(kImportTextChars + (1 << 20));
                x.appendText(own);
            }
            // A row holds no more text of its own than an import takes.
            if (qint64(value.size()) > kTextFloorChars || own.size() - text > kTextFloorChars ||
                own.size() > kImportTextChars)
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
                // An error tells no value, nor does a formula saved without
                // its result: the cell is named, empty. A text result may be
                // empty, given as an empty <v>.
                const bool ofText = kind == Kind::Text || kind == Kind::Inline;
                const bool none = ofText ? !valueGiven : value.empty() && own.size() == text;
                if ((kind == Kind::Error && (formula || valueGiven)) || (formula && none)) {
                    own.truncate(text);
                    feed.faulty(column, kind == Kind::Error ? CellFault::Error : CellFault::NoResult);
                    return SheetRead::Ok;
                }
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
                } else if (kind == Kind::Number && shows != kShowDate && appendWrittenWhole(v, own)) {
                    // Its digits, as its text writes them, padded as its
                    // format pads them.
                    if (shows != kShowNumber)
                        PadDigits(own, text, shows);
                } else if (kind == Kind::Number && !v.isEmpty()) {
                    bool ok = false;
                    const double number = v.toDouble(&ok);
                    // A number no spreadsheet holds, as some programs
                    // write one (NaN, INF, 1e400): a cell of no value,
                    // named as an error value is; the rest of the sheet
                    // is read.
                    if ((!ok || !std::isfinite(number)) && NotFiniteNumber(v)) {
                        own.truncate(text);
                        feed.faulty(column, CellFault::Error);
                        return SheetRead::Ok;
                    }
                    if (!ok || !std::isfinite(number))
                        return SheetRead::Damaged;
                    own += shows == kShowDate     ? DateSerialText(number, book.date1904)
                           : shows == kShowNumber ? NumberText(number)
                                                  : PaddedText(number, shows);
                } else if (kind == Kind::Date) {
                    const QString day = isoDayText(own.sliced(text));
                    own.truncate(text);
                    own += day;
                } else if (kind != Kind::Inline) {
                    unescape(own, text);
                }
                if (!feed.spend(own.size() - text + shared.size()))
                    return SheetRead::TooLarge;
                const bool holds = own.size() > text || !shared.isEmpty();
                if (shared.isEmpty())
                    feed.ownCell(column, text);
                else
                    feed.cell(column, shared);
                // A workbook to be computed again on load holds results that
                // may be stand-ins (XlsxWriter's 0): read, and named as such.
                // A result of an empty text is an empty cell, as a sheet
                // shows it (a formula filled down past a list's last row).
                if (formula && book.fullCalcOnLoad && holds)
                    feed.stale(column);
            } else if (inRow && depth == data + 2 && x.is("c")) {
                // One right of the columns asked for: the empty cells after
                // it are passed over at once.
                x.passOverEmptyTwins();
            } else if (inRow && depth == data + 1 && x.is("row")) {
                inRow = false;
            } else if (inData && depth == data && x.is("sheetData")) {
                inData = false;
                return feed.row(row + 1, hidden);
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

namespace {

// Whether a part's XML may hold merged cells: its bytes name the element
// (a part in UTF-16 is taken to), found without reading it as XML.
SheetRead mayMerge(Zip& zip, const QString& name, bool& may)
{
    may = false;
    ZipPart part(zip, name, true);
    if (!part.isOpen())
        return SheetRead::Damaged;
    const ByteSource source = part.source();
    static constexpr char kName[] = "mergeCell";
    constexpr qsizetype kKept = sizeof kName - 2;  // the bytes kept before a chunk
    std::vector<char> buffer(size_t(kUnzipChunkBytes + kKept));
    qsizetype held = 0;
    for (bool first = true;; first = false) {
        const qint64 n = source(buffer.data() + held, kUnzipChunkBytes);
        if (n == kSourceTooLarge)
            return SheetRead::TooLarge;
        if (n < 0)
            return SheetRead::Damaged;
        if (n == 0)
            return SheetRead::Ok;
        held += qsizetype(n);
        // UTF-16, with or without its byte order mark, has a NUL byte in
        // its first two.
        if (first && (buffer[0] == '\0' || (held > 1 && buffer[1] == '\0') || uint8_t(buffer[0]) >= 0xFE)) {
            may = true;
            return SheetRead::Ok;
        }
        if (std::search(buffer.data(), buffer.data() + held, kName, kName + sizeof kName - 1) != buffer.data() + held) {
            may = true;
            return SheetRead::Ok;
        }
        const qsizetype keep = std::min(held, kKept);
        memmove(buffer.data(), buffer.data() + held - keep, size_t(keep));
        held = keep;
    }
}

// The totals rows the tables of a sheet name (RowFeed::totalsRow), at most
// a few of each, of the first kMaxTables tables.
SheetRead tablesOf(Zip& zip, const QString& sheet, RowFeed& feed)
{
    const QString rels = relationshipsOf(sheet);
    if (!zip.has(rels))
        return SheetRead::Ok;
    QStringList tables;
    {
        // Of the relationships, those of tables are looked at, no more of
        // them than tables are taken: a part of many costs what its XML
        // does, never a text for each.
        ZipPart part(zip, rels);
        size_t looked = 0;
        const SheetRead r = ForEachXmlToken(part.source(), [&](const XmlToken& x) {
            if (x.kind() != XmlToken::Start || !x.is(XmlNs::PackageRelationships, "Relationship") ||
                !x.attributeBytes("Type").endsWith("/table") || x.attributeBytes("TargetMode") == "External")
                return SheetRead::Ok;
            const QString target = partPath(sheet, x.attribute("Target"));
            if (!target.isEmpty() && zip.has(target) && !tables.contains(target))
                tables << target;
            return ++looked < kMaxTables ? SheetRead::Ok : SheetRead::TooLarge;
        }, part.tokens());
        if (r != SheetRead::Ok && looked < kMaxTables)
            return r;
    }
    for (const QString& table : std::as_const(tables)) {
        const SheetRead r = readPart(zip, table, [&](const ByteSource& s, TokenBudget* tokens) {
            return ForEachXmlToken(s, [&](const XmlToken& x) {
                if (x.depth() != 1 || x.kind() != XmlToken::Start || !x.is("table"))
                    return SheetRead::Ok;
                // "A4:AX12" with totalsRowCount="1": row 12 holds the totals.
                const QByteArray ref = x.attributeBytes("ref");
                const qsizetype colon = ref.indexOf(':');
                int left = 0, right = 0;
                qint64 top = 0, bottom = 0, count = 0;
                if (colon < 0 || !cellRef(QByteArrayView(ref).first(colon), left, top) ||
                    !cellRef(QByteArrayView(ref).sliced(colon + 1), right, bottom) ||
                    !digits(x.attributeBytes("totalsRowCount"), kSheetLastRow, count))
                    return SheetRead::Ok;
                const qint64 last = std::max(top, bottom) + 1;
                count = std::min<qint64>(count, kMaxTotalsRows);
                for (qint64 row = std::max(std::min(top, bottom) + 1, last - count + 1); count > 0 && row <= last; ++row)
                    feed.totalsRow(row);
                return SheetRead::Ok;
            }, tokens);
        });
        if (r != SheetRead::Ok)
            return r;
    }
    return SheetRead::Ok;
}

// The same, where a table is no part of the sheet's cells: one the sheet
// names but the package lacks, or whose part or range cannot be read, tells
// nothing, and the cells are read all the same; only XML past what a read
// takes refuses the workbook.
SheetRead readTables(Zip& zip, const QString& sheet, RowFeed& feed)
{
    const SheetRead r = tablesOf(zip, sheet, feed);
    return r == SheetRead::TooLarge ? r : SheetRead::Ok;
}

// Whether a sheet's part holds a value (a cell's number or text) among its
// first kLookTokens tokens. What cannot be read tells nothing.
bool holdsValue(Zip& zip, const QString& sheet)
{
    bool found = false, inValue = false;
    int tokens = 0;
    readPart(zip, sheet, [&](const ByteSource& s, TokenBudget* budget) {
        return ForEachXmlToken(s, [&](const XmlToken& x) {
            if (++tokens > kLookTokens)
                return SheetRead::TooLarge;  // looked far enough
            if (x.kind() == XmlToken::Start)
                inValue = x.is("v") || x.is("t");
            else if (x.kind() == XmlToken::End)
                inValue = false;
            else if (inValue && x.textSize() > 0)
                found = true;
            return found ? SheetRead::TooLarge : SheetRead::Ok;
        }, budget);
    });
    return found;
}

// `decrypted`: the zip is what a workbook's encryption held, which was a
// workbook's package: where it is no zip, it is damaged.
SheetRead readBook(Zip& zip, const QString& sheet, RowFeed& feed, int& width, QString* name, bool decrypted = false)
{
    width = 0;
    SheetRead r = zip.open();
    if (r == SheetRead::NotWorkbook && decrypted)
        r = SheetRead::Damaged;
    BookParts parts;
    XlsxBook book;
    if (r == SheetRead::Ok)
        r = findParts(zip, sheet, parts, book);
    if (name)
        *name = parts.name;
    // Shared strings or styles that the workbook names but the zip lacks
    // are none, as a workbook without them has.
    for (QString* part : {&parts.strings, &parts.styles})
        if (!zip.has(*part))
            part->clear();
    if (r == SheetRead::Ok)
        r = readPart(zip, parts.strings, [&](const ByteSource& s, TokenBudget* tokens) {
            return ReadSharedStrings(s, book.strings, feed.budget(), tokens);
        });
    if (r == SheetRead::Ok)
        r = readPart(zip, parts.styles, [&](const ByteSource& s, TokenBudget* tokens) {
            return ReadStyles(s, book.shows, tokens);
        });
    if (r == SheetRead::Ok)
        r = readTables(zip, parts.sheet, feed);
    // Merged cells come after the sheet's cells, and tell what the cells
    // before them give: they are read first, where the sheet may have any.
    bool merges = false;
    if (r == SheetRead::Ok)
        r = mayMerge(zip, parts.sheet, merges);
    if (r == SheetRead::Ok && merges) {
        ZipPart part(zip, parts.sheet, true);
        r = ReadMerges(part.source(), feed, part.tokens());
    }
    if (r == SheetRead::Ok)
        r = readPart(zip, parts.sheet, [&](const ByteSource& s, TokenBudget* tokens) {
            return ReadSheetXml(s, book, feed, width, tokens);
        });
    if (r == SheetRead::Ok)
        for (const auto& [other, part] : std::as_const(parts.others))
            if (part != parts.sheet && holdsValue(zip, part))
                feed.otherSheet(other);
    if (r != SheetRead::Ok && zip.failed()) {
        width = 0;
        return SheetRead::Unreadable;
    }
    return r;
}

}  // namespace

SheetRead ReadXlsx(const QString& path, const QString& sheet, RowFeed& feed, int& width, QString* name)
{
    Zip zip(path);
    return readBook(zip, sheet, feed, width, name);
}

SheetRead ReadXlsx(PackageBytes& package, const QString& sheet, RowFeed& feed, int& width, QString* name)
{
    Zip zip(package);
    return readBook(zip, sheet, feed, width, name, true);
}
