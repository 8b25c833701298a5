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

namespace {

// What reading may cost, whatever the file says of itself. The XML of a
// workbook's parts together is bounded by the file's size, which bounds the
// time: packed, a sound workbook's XML takes a tenth to a fiftieth of its
// size (the least where LibreOffice writes a text of Chinese and Latin
// letters as a run for each), while zip packs repeated bytes a thousand to
// one; a small file may unpack to 32 MB whatever it packs.
constexpr qint64 kXmlFloorBytes = 32 << 20;
constexpr qint64 kXmlPerFileByte = 128;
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

// The XML unpacked so far from every part of a workbook, and its bound.
struct Unpacked {
    qint64 bytes = 0;
    qint64 bound = kXmlFloorBytes;
};

// One part of the zip, read as a source; its checksum is tested at its end.
class ZipPart {
public:
    ZipPart(unzFile z, const QString& name, Unpacked& read) : z_(z), read_(read)
    {
        // Part names are compared without regard to case.
        unz_file_info64 info;
        open_ = unzLocateFile(z, name.toUtf8().constData(), 2) == UNZ_OK &&
                unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
                unzOpenCurrentFile(z) == UNZ_OK;
        size_ = open_ ? qint64(info.uncompressed_size) : 0;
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
            const int n = unzReadCurrentFile(z_, data, unsigned(std::min<qint64>(size, kUnzipChunkBytes)));
            if (n < 0)
                return -1;
            read_.bytes += n;
            unpacked_ += n;
            if (read_.bytes > read_.bound)
                return kSourceTooLarge;
            if (n > 0)
                return n;
            open_ = false;
            // The checksum is tested only when the part gave all its size:
            // a packed stream that ends short of it is damaged.
            return unzCloseCurrentFile(z_) == UNZ_OK && unpacked_ == size_ ? 0 : -1;
        };
    }

private:
    unzFile z_;
    Unpacked& read_;
    qint64 size_ = 0, unpacked_ = 0;
    bool open_ = false;
};

// Whether two entries of the zip bear one name (case ignored, as parts are
// looked up): which of them is the part would be anyone's guess.
bool sameNameTwice(unzFile z)
{
    QSet<QByteArray> names;
    char name[1024];
    for (int r = unzGoToFirstFile(z); r == UNZ_OK; r = unzGoToNextFile(z)) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return true;
        const QByteArray lower = QByteArray(name, qsizetype(std::min<uint64_t>(info.size_filename, sizeof name))).toLower();
        if (names.contains(lower))
            return true;
        names.insert(lower);
    }
    return false;
}

// Whether a number is written as a whole one of at most 15 digits, as a
// cell shows it: its text is then what it reads as, without the cost of
// reading it.
bool plainWhole(const QByteArray& v)
{
    const QByteArrayView magnitude = QByteArrayView(v).sliced(v.startsWith('-') ? 1 : 0);
    qint64 n = 0;
    // No leading 0 but "0" alone: "007" and "-0" show as "7" and "0".
    return digits(magnitude, 999'999'999'999'999, n) &&
           (magnitude[0] != '0' || (magnitude.size() == 1 && magnitude.size() == v.size()));
}

// A text as Excel writes it in a cell, its characters escaped as "_x" + four
// hex digits + "_" read ("_x000D_" a carriage return, "_x005F_" the "_"
// that begins such an escape in a text of its own).
QString unescaped(const QString& text)
{
    qsizetype at = text.indexOf(u"_x");
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype run = 0;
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
        out += QStringView(text).sliced(run, at - run);
        out += QChar(c);
        at += 7;
        run = at;
    }
    out += QStringView(text).sliced(run);
    return out;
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

// Each relationship of a relationships part: its type and the part it names.
template <typename Each>
SheetRead forEachRelationship(const ByteSource& source, const QString& from, Each&& each)
{
    return ForEachXmlToken(source, [&](const XmlToken& x) {
        if (x.kind() != XmlToken::Start || !x.is("Relationship"))
            return SheetRead::Ok;
        return each(x.attribute("Id"), x.attribute("Type"), partPath(from, x.attribute("Target")));
    });
}

// The parts of the workbook a sheet needs: the sheet's own, and those of the
// shared strings and the styles (empty when the workbook has none).
struct BookParts {
    QString sheet, strings, styles;
};

SheetRead findParts(unzFile z, const QString& sheet, Unpacked& read, BookParts& parts, bool& date1904)
{
    // The package names its workbook; a package that does not is taken to
    // keep it where Excel does.
    QString bookPart = QStringLiteral("xl/workbook.xml");
    {
        ZipPart root(z, QStringLiteral("_rels/.rels"), read);
        if (root.isOpen()) {
            bool named = false;
            const SheetRead r = forEachRelationship(root.source(), QString(), [&](const QString&, const QString& type,
                                                                                 const QString& target) {
                if (!named && type.endsWith(QLatin1String("/officeDocument"))) {
                    named = true;
                    bookPart = target;
                }
                return SheetRead::Ok;
            });
            if (r != SheetRead::Ok)
                return r;
        }
    }
    QString rid;
    {
        ZipPart book(z, bookPart, read);
        if (bookPart.isEmpty() || !book.isOpen())
            return SheetRead::NotWorkbook;
        const SheetRead r = ForEachXmlToken(book.source(), [&](const XmlToken& x) {
            if (x.kind() != XmlToken::Start)
                return SheetRead::Ok;
            // Another kind of document (a text, a presentation) is none.
            if (x.depth() == 1 && !x.is("workbook"))
                return SheetRead::NotWorkbook;
            if (x.is("workbookPr")) {
                const QByteArray v = x.attributeBytes("date1904");
                date1904 = v == "1" || v == "true";
            } else if (rid.isEmpty() && x.is("sheet") && x.attribute("name").compare(sheet, Qt::CaseInsensitive) == 0) {
                rid = x.attribute("id");
            }
            return SheetRead::Ok;
        });
        if (r != SheetRead::Ok)
            return r;
        if (rid.isEmpty())
            return SheetRead::NoSheet;
    }
    ZipPart rels(z, relationshipsOf(bookPart), read);
    if (!rels.isOpen())
        return SheetRead::Damaged;
    const SheetRead r = forEachRelationship(rels.source(), bookPart, [&](const QString& id, const QString& type,
                                                                        const QString& target) {
        QString* part = id == rid                                        ? &parts.sheet
                        : type.endsWith(QLatin1String("/sharedStrings")) ? &parts.strings
                        : type.endsWith(QLatin1String("/styles"))        ? &parts.styles
                                                                         : nullptr;
        if (!part)
            return SheetRead::Ok;
        // A part of the workbook outside its package is none.
        *part = target;
        return target.isEmpty() ? SheetRead::Damaged : SheetRead::Ok;
    });
    if (r != SheetRead::Ok)
        return r;
    return parts.sheet.isEmpty() ? SheetRead::Damaged : SheetRead::Ok;
}

// A part the workbook may go without; one it names must be there.
template <typename Read>
SheetRead readPart(unzFile z, const QString& name, Unpacked& read, Read&& readSource)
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

SheetRead ReadSharedStrings(const ByteSource& more, StringTable& strings, TextBudget& budget)
{
    strings = StringTable();
    // The text of a string is that of its <t> elements, runs included; the
    // phonetic guides (<rPh>) beside it are no part of it.
    bool inSi = false, inT = false;
    int phonetic = 0;
    return ForEachXmlToken(more, [&](const XmlToken& x) {
        switch (x.kind()) {
        case XmlToken::Start:
            if (x.depth() == 2 && x.is("si"))
                inSi = true;
            else if (inSi && x.is("rPh"))
                ++phonetic;
            else if (inSi && phonetic == 0 && x.is("t"))
                inT = true;
            break;
        case XmlToken::Text:
            if (inT) {
                // Decoded straight into the table, but where Excel's escapes
                // are to be read.
                const QByteArray bytes = x.textBytes();
                const qsizetype before = strings.chars();
                if (bytes.contains("_x"))
                    strings.append(unescaped(x.text()));
                else if (!strings.appendUtf8(bytes))
                    return SheetRead::Damaged;
                if (!budget.spend(strings.chars() - before))
                    return SheetRead::TooLarge;
            }
            break;
        case XmlToken::End:
            if (x.is("t")) {
                inT = false;
            } else if (x.is("rPh") && phonetic > 0) {
                --phonetic;
            } else if (x.depth() == 2 && x.is("si") && inSi) {
                inSi = false;
                strings.end();
                if (strings.size() > kMaxSharedStrings)
                    return SheetRead::TooLarge;
            }
            break;
        }
        return SheetRead::Ok;
    });
}

SheetRead ReadStyles(const ByteSource& more, std::vector<bool>& dateStyles)
{
    dateStyles.clear();
    NumberFormats codes;        // the workbook's own number formats
    std::vector<qint64> formats;  // of each cell style, in order; -1 for one that is none
    // Under the root: <numFmts> holds the formats, <cellXfs> the cell styles.
    bool inFormats = false, inStyles = false;
    const SheetRead r = ForEachXmlToken(more, [&](const XmlToken& x) {
        if (x.depth() == 2 && x.kind() != XmlToken::Text) {
            inFormats = x.kind() == XmlToken::Start && x.is("numFmts");
            inStyles = x.kind() == XmlToken::Start && x.is("cellXfs");
        } else if (x.depth() == 3 && x.kind() == XmlToken::Start) {
            // An id that is no number names no format: one the workbook
            // defines is left out, and a style naming it shows no date.
            qint64 id = -1;
            if (!digits(x.attributeBytes("numFmtId"), INT_MAX, id))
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
    });
    if (r != SheetRead::Ok)
        return r;
    for (const qint64 id : formats)
        dateStyles.push_back(id >= 0 && codes.isDate(id));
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
    bool inRow = false, inCell = false, keep = false, inV = false, inIs = false, inT = false;
    int phonetic = 0;
    // A cell's value: a number, a shared string's index, a text of its own
    // (within <is>), a formula's text, a truth value or an error (in <v>),
    // or an ISO 8601 date.
    enum class Kind { Number, Shared, Inline, Text, Date } kind = Kind::Number;
    bool dateStyle = false;
    QByteArray value;  // a number, or a shared string's index, as the cell gives it
    QString text;      // a text the cell holds itself
    const SheetRead r = ForEachXmlToken(more, [&](const XmlToken& x) {
        const int depth = x.depth();
        switch (x.kind()) {
        case XmlToken::Start:
            if (data == 0 && x.is("sheetData")) {
                data = depth;
            } else if (data > 0 && depth == data + 1 && x.is("row")) {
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
                const QByteArray t = x.attributeBytes("t");
                kind = t.isEmpty() || t == "n" ? Kind::Number
                       : t == "s"              ? Kind::Shared
                       : t == "inlineStr"      ? Kind::Inline
                       : t == "d"              ? Kind::Date
                                               : Kind::Text;
                // A cell without a style has the first, which a workbook
                // without styles has too; a style that is none is damage.
                const QByteArray s = x.attributeBytes("s");
                qint64 style = 0;
                if (!s.isNull() && (!digits(s, kMaxStyles, style) ||
                                    (style > 0 && style >= qint64(book.dateStyles.size()))))
                    return SheetRead::Damaged;
                dateStyle = style < qint64(book.dateStyles.size()) && book.dateStyles[size_t(style)];
                value.resize(0);
                text.resize(0);
                inCell = true;
                keep = column < columns;
            } else if (inCell && depth == data + 3 && x.is("v")) {
                inV = true;
            } else if (inCell && depth == data + 3 && x.is("is")) {
                inIs = true;
            } else if (inIs && x.is("rPh")) {
                ++phonetic;
            } else if (inIs && phonetic == 0 && x.is("t")) {
                inT = true;
            }
            break;
        case XmlToken::Text:
            // An inline string's text is that of its <is>; any other cell's,
            // that of its <v>.
            if (!keep || (kind == Kind::Inline ? !inT : !inV))
                break;
            if (kind == Kind::Number || kind == Kind::Shared)
                value += x.textBytes();
            else
                text += x.text();
            if (value.size() > kTextFloorChars || text.size() > kTextFloorChars)
                return SheetRead::TooLarge;
            break;
        case XmlToken::End:
            if (inV && x.is("v")) {
                inV = false;
            } else if (inT && x.is("t")) {
                inT = false;
            } else if (inIs && x.is("rPh") && phonetic > 0) {
                --phonetic;
            } else if (inIs && x.is("is")) {
                inIs = false;
            } else if (inCell && depth == data + 2 && x.is("c")) {
                inCell = false;
                if (!keep)
                    return SheetRead::Ok;
                // A shared string that the table has not, or a number that
                // is none, is no cell of a sound sheet.
                QString shown;
                QStringView shared;
                if (kind == Kind::Shared && !value.isEmpty()) {
                    qint64 n = 0;
                    if ((!digits(value, kMaxSharedStrings, n) && !digits(value.trimmed(), kMaxSharedStrings, n)) ||
                        n >= book.strings.size())
                        return SheetRead::Damaged;
                    shared = book.strings.at(n);
                } else if (kind == Kind::Number && !dateStyle && plainWhole(value)) {
                    shown = QString::fromLatin1(value);
                } else if (kind == Kind::Number && !value.isEmpty()) {
                    bool ok = false;
                    const double v = value.toDouble(&ok);
                    if (!ok || !std::isfinite(v))
                        return SheetRead::Damaged;
                    shown = dateStyle ? DateSerialText(v, book.date1904) : NumberText(v);
                } else if (kind == Kind::Date) {
                    shown = isoDayText(text);
                } else {
                    shown = unescaped(text);
                }
                if (!feed.spend(shown.size() + shared.size()))
                    return SheetRead::TooLarge;
                if (shared.isEmpty())
                    feed.cell(column, std::move(shown));
                else
                    feed.cell(column, shared);
            } else if (inRow && depth == data + 1 && x.is("row")) {
                inRow = false;
                return feed.row();
            }
            break;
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
                  : sameNameTwice(z)                    ? SheetRead::Damaged
                                                         : SheetRead::Ok;
    Unpacked read;
    read.bound = std::max(kXmlFloorBytes, kXmlPerFileByte * QFileInfo(path).size());
    BookParts parts;
    XlsxBook book;
    if (r == SheetRead::Ok)
        r = findParts(z, sheet, read, parts, book.date1904);
    if (r == SheetRead::Ok)
        r = readPart(z, parts.strings, read,
                     [&](const ByteSource& s) { return ReadSharedStrings(s, book.strings, feed.budget()); });
    if (r == SheetRead::Ok)
        r = readPart(z, parts.styles, read, [&](const ByteSource& s) { return ReadStyles(s, book.dateStyles); });
    if (r == SheetRead::Ok) {
        ZipPart cells(z, parts.sheet, read);
        r = cells.isOpen() ? ReadSheetXml(cells.source(), book, feed, width) : SheetRead::Damaged;
    }
    unzClose(z);
    return r;
}
