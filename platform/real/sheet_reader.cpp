#include "sheet_reader.h"

#include "xls_dimensions.h"

#include <QFile>
#include <QXmlStreamReader>

#include <freexl.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

// What reading may cost, whatever the file says of itself. The XML of a
// workbook's parts together is bounded, which bounds the time; the rows, the
// strings and their texts bound the memory.
// 64 MB holds a sheet of 65,536 exported contacts (about 750 bytes of XML each).
constexpr qint64 kXmlMaxBytes = 64 << 20;     // every XML part read, unpacked
// One tag or text: far more than a cell holds (32,767 characters). The XML
// reader goes over a token again with every piece fed while it is open, so a
// long one costs the square of its length.
constexpr qint64 kTokenMaxBytes = 1 << 20;
constexpr qint64 kChunkBytes = 1 << 20;       // fed to the XML reader at a time
constexpr qsizetype kMaxStrings = 1 << 21;    // shared strings
constexpr qint64 kMaxTextChars = 64 << 20;    // text kept, all cells together
constexpr uint64_t kMaxZipEntries = 4096;
constexpr qint64 kXlsMaxBytes = 128 << 20;
constexpr uint64_t kXlsMaxCells = 4 << 20;    // cells the .xls reader sets aside
// A source answers this when the XML of the parts grew past its bound.
constexpr qint64 kSourceTooLarge = -2;

QString number(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qlonglong>(v));
    return QString::number(v, 'g', 15);
}

// Feeds an XML reader from a source as it runs dry and hands each token to
// `token` until the root element closes; `token` answers false to stop there.
template <typename Token>
SheetRead forEachToken(const ByteSource& more, Token&& token)
{
    QXmlStreamReader x;
    qint64 total = 0, sinceToken = 0;
    int depth = 0;
    bool ended = false;
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    for (;;) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (x.hasError()) {
            if (x.error() != QXmlStreamReader::PrematureEndOfDocumentError || ended)
                return SheetRead::Unreadable;
            const qint64 n = more(chunk.data(), chunk.size());
            if (n == kSourceTooLarge)
                return SheetRead::TooLarge;
            if (n < 0)
                return SheetRead::Unreadable;
            if (n == 0) {
                ended = true;
                continue;
            }
            total += n;
            sinceToken += n;
            if (total > kXmlMaxBytes || sinceToken > kTokenMaxBytes)
                return SheetRead::TooLarge;
            x.addData(QByteArray(chunk.constData(), n));
            continue;
        }
        sinceToken = 0;
        if (t == QXmlStreamReader::StartElement)
            ++depth;
        if (!token(x))
            return SheetRead::Ok;
        if (t == QXmlStreamReader::EndElement && --depth == 0)
            return SheetRead::Ok;
        if (t == QXmlStreamReader::EndDocument)
            return SheetRead::Ok;
    }
}

bool is(const QXmlStreamReader& x, const char* name) { return x.name() == QLatin1String(name); }

// "BC12" -> column 54 (from 0) and row 11; Unreadable when it is no
// reference, TooLarge when it lies beyond the grid.
SheetRead cellRef(QStringView ref, int& column, qint64& row)
{
    qsizetype i = 0;
    qint64 c = 0;
    for (; i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z'; ++i) {
        c = c * 26 + (ref[i].unicode() - u'A' + 1);
        if (c > kSheetLastColumn)
            return SheetRead::TooLarge;
    }
    if (i == 0)
        return SheetRead::Unreadable;
    qint64 r = 0;
    const qsizetype digits = i;
    for (; i < ref.size() && ref[i] >= u'0' && ref[i] <= u'9'; ++i) {
        r = r * 10 + (ref[i].unicode() - u'0');
        if (r > kSheetLastRow)
            return SheetRead::TooLarge;
    }
    if (i == digits || i != ref.size() || r == 0)
        return SheetRead::Unreadable;
    column = int(c - 1);
    row = r - 1;
    return SheetRead::Ok;
}

// A row number (from 1) as the sheet writes it.
SheetRead rowNumber(QStringView text, qint64& row)
{
    qint64 r = 0;
    if (text.isEmpty())
        return SheetRead::Unreadable;
    for (QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return SheetRead::Unreadable;
        r = r * 10 + (ch.unicode() - u'0');
        if (r > kSheetLastRow)
            return SheetRead::TooLarge;
    }
    if (r == 0)
        return SheetRead::Unreadable;
    row = r - 1;
    return SheetRead::Ok;
}

// ---- .xlsx: a zip of XML parts ----

// One part of the zip, read as a source; its checksum is tested at its end.
class ZipPart {
public:
    // `read` counts the unpacked bytes of every part of the workbook.
    ZipPart(unzFile z, const QString& name, qint64& read) : z_(z), read_(read)
    {
        open_ = unzLocateFile(z, name.toUtf8().constData(), 0) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK;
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

SheetRead sheetPart(unzFile z, const QString& sheet, qint64& read, QString& part)
{
    QString rid;
    {
        ZipPart book(z, QStringLiteral("xl/workbook.xml"), read);
        if (!book.isOpen())
            return SheetRead::Unreadable;
        const SheetRead r = forEachToken(book.source(), [&](QXmlStreamReader& x) {
            if (x.isStartElement() && is(x, "sheet") && x.attributes().value(QLatin1String("name")) == sheet)
                for (const QXmlStreamAttribute& a : x.attributes())
                    if (a.name() == QLatin1String("id"))
                        rid = a.value().toString();
            return rid.isEmpty();
        });
        if (r != SheetRead::Ok || rid.isEmpty())
            return r == SheetRead::Ok ? SheetRead::Unreadable : r;
    }
    ZipPart rels(z, QStringLiteral("xl/_rels/workbook.xml.rels"), read);
    if (!rels.isOpen())
        return SheetRead::Unreadable;
    const SheetRead r = forEachToken(rels.source(), [&](QXmlStreamReader& x) {
        if (x.isStartElement() && is(x, "Relationship") && x.attributes().value(QLatin1String("Id")) == rid)
            part = partPath(x.attributes().value(QLatin1String("Target")).toString());
        return part.isEmpty();
    });
    if (r != SheetRead::Ok || part.isEmpty())
        return r == SheetRead::Ok ? SheetRead::Unreadable : r;
    return SheetRead::Ok;
}

SheetRead readXlsx(const QString& path, const QString& sheet, int columns, SheetRows& out)
{
    unzFile z = unzOpen64(QFile::encodeName(path).constData());
    if (!z)
        return SheetRead::Unreadable;
    unz_global_info64 info;
    SheetRead r = unzGetGlobalInfo64(z, &info) != UNZ_OK ? SheetRead::Unreadable
                  : info.number_entry > kMaxZipEntries  ? SheetRead::TooLarge
                                                         : SheetRead::Ok;
    QString part;
    qint64 read = 0;
    if (r == SheetRead::Ok)
        r = sheetPart(z, sheet, read, part);
    QStringList shared;
    if (r == SheetRead::Ok) {
        ZipPart strings(z, QStringLiteral("xl/sharedStrings.xml"), read);
        if (strings.isOpen())
            r = ReadSharedStrings(strings.source(), shared);
    }
    if (r == SheetRead::Ok) {
        ZipPart cells(z, part, read);
        r = cells.isOpen() ? ReadSheetXml(cells.source(), shared, columns, out) : SheetRead::Unreadable;
    }
    unzClose(z);
    return r;
}

// ---- .xls through freexl ----

SheetRead readXls(const QString& path, const QString& sheet, int columns, SheetRows& out)
{
    // The reader takes the whole file and sets aside every cell that the
    // sheets claim: both are weighed first.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return SheetRead::Unreadable;
    if (f.size() > kXlsMaxBytes)
        return SheetRead::TooLarge;
    const std::optional<uint64_t> claimed = XlsClaimedCells(f.readAll());
    f.close();
    if (!claimed)
        return SheetRead::Unreadable;
    if (*claimed > kXlsMaxCells)
        return SheetRead::TooLarge;

    const void* h = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &h) != FREEXL_OK) {
        if (h)
            freexl_close(h);
        return SheetRead::Unreadable;
    }
    SheetRead result = SheetRead::Unreadable;
    unsigned int sheets = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets) == FREEXL_OK) {
        for (unsigned short i = 0; i < sheets && i < 0xFFFF; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(h, i, &name) != FREEXL_OK || !name ||
                QString::fromUtf8(name) != sheet || freexl_select_active_worksheet(h, i) != FREEXL_OK)
                continue;
            unsigned int rows = 0;
            unsigned short cols = 0;
            if (freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK)
                break;
            out.columns = std::min<int>(cols, columns);
            result = SheetRead::Ok;
            for (unsigned int r = 0; r < rows && result == SheetRead::Ok; ++r) {
                QStringList cells;
                bool any = false;
                for (unsigned short c = 0; c < out.columns; ++c) {
                    FreeXL_CellValue v;
                    if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) {
                        result = SheetRead::Unreadable;
                        break;
                    }
                    QString t;
                    switch (v.type) {
                    case FREEXL_CELL_INT: t = QString::number(v.value.int_value); break;
                    case FREEXL_CELL_DOUBLE: t = number(v.value.double_value); break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME: t = QString::fromUtf8(v.value.text_value); break;
                    default: break;
                    }
                    any = any || !t.isEmpty();
                    cells << t;
                }
                if (r == 0 || any)
                    out.rows << cells;
                if (out.rows.size() > kSheetMaxRows)
                    result = SheetRead::TooLarge;
            }
            // The first row is handed back even when the sheet has none.
            if (out.rows.isEmpty())
                out.rows << QStringList(out.columns);
            break;
        }
    }
    freexl_close(h);
    return result;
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

SheetRead ReadSharedStrings(const ByteSource& more, QStringList& strings)
{
    strings.clear();
    qint64 chars = 0;
    bool inSi = false, inT = false, tooLarge = false;
    QString text;
    const SheetRead r = forEachToken(more, [&](QXmlStreamReader& x) {
        if (x.isStartElement()) {
            if (is(x, "si")) {
                inSi = true;
                text.clear();
            } else if (inSi && is(x, "t")) {
                inT = true;
            }
        } else if (x.isCharacters() && inT) {
            chars += x.text().size();
            text += x.text();
        } else if (x.isEndElement()) {
            if (is(x, "t")) {
                inT = false;
            } else if (is(x, "si") && inSi) {
                inSi = false;
                strings << text;
            }
        }
        tooLarge = chars > kMaxTextChars || strings.size() > kMaxStrings;
        return !tooLarge;
    });
    return tooLarge ? SheetRead::TooLarge : r;
}

SheetRead ReadSheetXml(const ByteSource& more, const QStringList& strings, int columns, SheetRows& out)
{
    out = SheetRows();
    // The rows holding a value, by index, each laid out at the full width
    // asked for when its first value comes (and cut to the sheet's at the end).
    std::map<qint64, QStringList> rows;
    QStringList* current = nullptr;  // the row of `row` once it holds a value
    qint64 row = -1, chars = 0;
    bool inRow = false, inCell = false, keep = false, inV = false, inIs = false, inT = false;
    int column = -1;
    enum class Kind { Number, Shared, Inline, Text } kind = Kind::Number;
    QString value;
    SheetRead fault = SheetRead::Ok;
    const SheetRead r = forEachToken(more, [&](QXmlStreamReader& x) {
        if (x.isStartElement()) {
            if (is(x, "row")) {
                const QStringView n = x.attributes().value(QLatin1String("r"));
                if (n.isNull())
                    ++row;
                else
                    fault = rowNumber(n, row);
                inRow = true;
                current = nullptr;
                column = -1;
            } else if (is(x, "c") && inRow) {
                const QXmlStreamAttributes a = x.attributes();
                const QStringView ref = a.value(QLatin1String("r"));
                qint64 ignored = 0;
                if (ref.isNull())
                    ++column;
                else
                    fault = cellRef(ref, column, ignored);
                if (column >= kSheetLastColumn)
                    fault = SheetRead::TooLarge;
                out.columns = std::max(out.columns, std::min(column + 1, columns));
                const QStringView t = a.value(QLatin1String("t"));
                kind = t.isEmpty() || t == QLatin1String("n") ? Kind::Number
                       : t == QLatin1String("s")              ? Kind::Shared
                       : t == QLatin1String("inlineStr")      ? Kind::Inline
                                                              : Kind::Text;
                value.clear();
                inCell = true;
                keep = column < columns;
            } else if (inCell && is(x, "v")) {
                inV = true;
            } else if (inCell && is(x, "is")) {
                inIs = true;
            } else if (inIs && is(x, "t")) {
                inT = true;
            }
        } else if (x.isCharacters() && keep && (inV || inT)) {
            chars += x.text().size();
            if (value.isEmpty())
                value = x.text().toString();
            else
                value += x.text();
        } else if (x.isEndElement()) {
            if (is(x, "v")) {
                inV = false;
            } else if (is(x, "t")) {
                inT = false;
            } else if (is(x, "is")) {
                inIs = false;
            } else if (is(x, "row")) {
                inRow = false;
            } else if (is(x, "c") && inCell) {
                inCell = false;
                if (!keep || value.isEmpty())
                    return fault == SheetRead::Ok;
                QString text;
                if (kind == Kind::Shared) {
                    bool ok = false;
                    const qsizetype n = value.trimmed().toLongLong(&ok);
                    text = ok ? strings.value(n) : QString();
                } else if (kind == Kind::Number) {
                    text = number(value.toDouble());
                } else {
                    text = value;
                }
                if (text.isEmpty())
                    return fault == SheetRead::Ok;
                if (!current) {
                    auto [at, added] = rows.try_emplace(row);
                    if (added)
                        at->second.resize(columns);
                    current = &at->second;
                    if (rows.size() > size_t(kSheetMaxRows))
                        fault = SheetRead::TooLarge;
                }
                (*current)[column] = text;
            }
        }
        if (chars > kMaxTextChars)
            fault = SheetRead::TooLarge;
        return fault == SheetRead::Ok;
    });
    if (fault != SheetRead::Ok || r != SheetRead::Ok) {
        out = SheetRows();
        return fault != SheetRead::Ok ? fault : r;
    }
    const auto first = rows.find(0);
    // The first row is handed back even when it holds nothing.
    if (first == rows.end() && rows.size() >= size_t(kSheetMaxRows)) {
        out = SheetRows();
        return SheetRead::TooLarge;
    }
    out.rows.reserve(qsizetype(rows.size()) + 1);
    out.rows << (first != rows.end() ? std::move(first->second) : QStringList(columns));
    for (auto it = rows.upper_bound(0); it != rows.end(); ++it)
        out.rows << std::move(it->second);
    if (out.columns < columns)
        for (QStringList& cells : out.rows)
            cells.resize(out.columns);
    return SheetRead::Ok;
}

SheetRead ReadSheet(const QString& path, const QString& sheet, int columns, SheetRows& out)
{
    out = SheetRows();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return SheetRead::Unreadable;
    const QByteArray head = f.read(4);
    f.close();
    const SheetRead r = head.startsWith("PK") ? readXlsx(path, sheet, std::max(columns, 0), out)
                                              : readXls(path, sheet, std::max(columns, 0), out);
    if (r != SheetRead::Ok)
        out = SheetRows();
    return r;
}

SheetRead WorkbookReader::readSheet(const QString& path, const QString& sheet, int columns, QList<QStringList>& rows)
{
    SheetRows r;
    const SheetRead result = ReadSheet(path, sheet, columns, r);
    rows = std::move(r.rows);
    return result;
}
