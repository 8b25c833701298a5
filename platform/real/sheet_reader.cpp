#include "sheet_reader.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <freexl.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <cmath>

namespace {

QString number(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qlonglong>(v));
    return QString::number(v, 'g', 15);
}

void squareUp(SheetRows& out)
{
    for (QStringList& r : out.rows)
        out.columns = std::max(out.columns, int(r.size()));
    for (QStringList& r : out.rows)
        while (r.size() < out.columns)
            r << QString();
}

// ---- .xls through freexl ----

bool readXls(const QString& path, const QString& sheet, SheetRows& out)
{
    const void* h = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &h) != FREEXL_OK) {
        if (h)
            freexl_close(h);
        return false;
    }
    bool ok = false;
    unsigned int sheets = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets) == FREEXL_OK) {
        for (unsigned short i = 0; i < sheets && !ok; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(h, i, &name) != FREEXL_OK || !name ||
                QString::fromUtf8(name) != sheet || freexl_select_active_worksheet(h, i) != FREEXL_OK)
                continue;
            unsigned int rows = 0;
            unsigned short cols = 0;
            if (freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK)
                break;
            ok = true;
            for (unsigned int r = 0; r < rows && ok; ++r) {
                QStringList cells;
                for (unsigned short c = 0; c < cols; ++c) {
                    FreeXL_CellValue v;
                    if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) {
                        ok = false;
                        break;
                    }
                    switch (v.type) {
                    case FREEXL_CELL_INT: cells << QString::number(v.value.int_value); break;
                    case FREEXL_CELL_DOUBLE: cells << number(v.value.double_value); break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME: cells << QString::fromUtf8(v.value.text_value); break;
                    default: cells << QString(); break;
                    }
                }
                out.rows << cells;
            }
            out.columns = cols;
        }
    }
    freexl_close(h);
    return ok;
}

// ---- .xlsx: a zip of XML parts ----

bool zipPart(unzFile z, const QString& name, QByteArray& data)
{
    if (unzLocateFile(z, name.toUtf8().constData(), 0) != UNZ_OK || unzOpenCurrentFile(z) != UNZ_OK)
        return false;
    data.clear();
    char buf[16384];
    int n = 0;
    while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0)
        data.append(buf, n);
    return unzCloseCurrentFile(z) == UNZ_OK && n == 0;
}

// "BC12" -> 54 (0-based column); -1 when the reference has no letters.
int columnOf(const QString& ref)
{
    int c = 0, letters = 0;
    for (QChar ch : ref) {
        if (ch < u'A' || ch > u'Z')
            break;
        c = c * 26 + (ch.unicode() - 'A' + 1);
        ++letters;
    }
    return letters ? c - 1 : -1;
}

QString partPath(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

bool sheetPart(unzFile z, const QString& sheet, QString& part)
{
    QByteArray data;
    if (!zipPart(z, QStringLiteral("xl/workbook.xml"), data))
        return false;
    QString rid;
    QXmlStreamReader x(data);
    while (!x.atEnd() && rid.isEmpty()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("sheet") &&
            x.attributes().value(QLatin1String("name")) == sheet)
            for (const QXmlStreamAttribute& a : x.attributes())
                if (a.name() == QLatin1String("id"))
                    rid = a.value().toString();
    }
    if (rid.isEmpty() || !zipPart(z, QStringLiteral("xl/_rels/workbook.xml.rels"), data))
        return false;
    QXmlStreamReader r(data);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship") &&
            r.attributes().value(QLatin1String("Id")) == rid) {
            part = partPath(r.attributes().value(QLatin1String("Target")).toString());
            return true;
        }
    }
    return false;
}

// The text of an <si> or <is> element: every <t> inside it.
QString inlineText(QXmlStreamReader& x, const QString& end)
{
    QString t;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            t += x.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (x.isEndElement() && x.name() == end)
            break;
    }
    return t;
}

bool readXlsx(const QString& path, const QString& sheet, SheetRows& out)
{
    unzFile z = unzOpen64(QFile::encodeName(path).constData());
    if (!z)
        return false;
    bool ok = false;
    QString part;
    QByteArray data;
    QStringList shared;
    if (sheetPart(z, sheet, part) && zipPart(z, part, data)) {
        QByteArray sst;
        if (zipPart(z, QStringLiteral("xl/sharedStrings.xml"), sst)) {
            QXmlStreamReader s(sst);
            while (!s.atEnd()) {
                s.readNext();
                if (s.isStartElement() && s.name() == QLatin1String("si"))
                    shared << inlineText(s, QStringLiteral("si"));
            }
        }
        QXmlStreamReader x(data);
        QStringList* row = nullptr;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("row")) {
                const int n = x.attributes().value(QLatin1String("r")).toInt();
                while (n > 0 && out.rows.size() < n - 1)
                    out.rows << QStringList();  // rows the sheet leaves out are empty
                out.rows << QStringList();
                row = &out.rows.last();
            } else if (x.name() == QLatin1String("c") && row) {
                const QString type = x.attributes().value(QLatin1String("t")).toString();
                int c = columnOf(x.attributes().value(QLatin1String("r")).toString());
                if (c < 0)
                    c = int(row->size());
                QString value;
                while (!x.atEnd()) {
                    x.readNext();
                    if (x.isEndElement() && x.name() == QLatin1String("c"))
                        break;
                    if (!x.isStartElement())
                        continue;
                    if (x.name() == QLatin1String("v")) {
                        const QString v = x.readElementText();
                        if (type == QLatin1String("s"))
                            value = shared.value(v.toInt());
                        else if (type.isEmpty() || type == QLatin1String("n"))
                            value = number(v.toDouble());
                        else
                            value = v;
                    } else if (x.name() == QLatin1String("is")) {
                        value = inlineText(x, QStringLiteral("is"));
                    }
                }
                while (row->size() <= c)
                    *row << QString();
                (*row)[c] = value;
            }
        }
        ok = !x.hasError();
    }
    unzClose(z);
    if (ok)
        squareUp(out);
    return ok;
}

}  // namespace

bool ReadSheet(const QString& path, const QString& sheet, SheetRows& out)
{
    out = SheetRows();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    f.close();
    if (head.startsWith("PK"))
        return readXlsx(path, sheet, out);
    return readXls(path, sheet, out);
}

bool WorkbookReader::readSheet(const QString& path, const QString& sheet, QList<QStringList>& rows)
{
    SheetRows r;
    if (!ReadSheet(path, sheet, r))
        return false;
    rows = r.rows;
    return true;
}
