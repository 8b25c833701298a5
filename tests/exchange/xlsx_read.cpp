/*
 * Unpacks single parts of an .xlsx zip with minizip and parses them as XML streams into plain rows
 * of text. ReadXlsx loads the shared strings first, because the sheets' cells refer to them by
 * index, then takes the sheet names from the workbook and the cells of each sheet. The sheets are
 * matched to their parts by position: the first name goes with sheet1.xml, the second with
 * sheet2.xml. A part that is not in the zip comes back as empty bytes, so it gives empty lists and
 * no error.
 */
#include "xlsx_read.h"

#include <QFile>
#include <QXmlStreamReader>
#include <unzip.h>

namespace {

QByteArray part(unzFile zip, const char* name)
{
    QByteArray data;
    if (unzLocateFile(zip, name, 1) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return data;
    char buf[8192];
    int n = 0;
    // Zero ends the part and a negative count is a read error; either way the bytes gathered so
    // far are returned.
    while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0)
        data.append(buf, n);
    unzCloseCurrentFile(zip);
    return data;
}

QStringList sharedStrings(const QByteArray& xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    QString cur;
    bool inSi = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            inSi = true;
            cur.clear();
        } else if (r.isStartElement() && r.name() == QLatin1String("t") && inSi) {
            // Appends, because one string can be split into several formatted runs, each with its
            // own t element.
            cur += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            inSi = false;
            out << cur;
        }
    }
    return out;
}

int columnOf(const QString& ref)
{
    int c = 0;
    for (const QChar ch : ref) {
        if (!ch.isUpper())
            break;
        // Base 26 with A as 1: "AB12" gives 1 * 26 + 2 = 28, returned as the zero-based column 27.
        c = c * 26 + (ch.unicode() - 'A' + 1);
    }
    return c - 1;
}

int rowOf(const QString& ref)
{
    int i = 0;
    while (i < ref.size() && ref[i].isUpper())
        ++i;
    // The digits after the letters, made zero-based: "AB12" gives 11.
    return ref.mid(i).toInt() - 1;
}

void readSheet(const QByteArray& xml, const QStringList& strings, XlsxSheet& sheet)
{
    QXmlStreamReader r(xml);
    int row = -1, col = -1;
    QString type;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("c")) {
            const QString ref = r.attributes().value(QLatin1String("r")).toString();
            row = rowOf(ref);
            col = columnOf(ref);
            type = r.attributes().value(QLatin1String("t")).toString();
        } else if (r.name() == QLatin1String("v") || r.name() == QLatin1String("t")) {
            const QString v = r.readElementText();
            // Empty rows are skipped in the XML, so the gap is filled here. Both lists grow
            // together, so one row index serves both.
            while (sheet.rows.size() <= row) {
                sheet.rows.append(QStringList());
                sheet.numberCols.append(QList<int>());
            }
            QStringList& cells = sheet.rows[row];
            while (cells.size() <= col)
                cells.append(QString());
            if (type == QLatin1String("s"))
                cells[col] = strings.value(v.toInt());
            else
                cells[col] = v;
            // A cell without a type attribute is a number by the format's default.
            if (type.isEmpty() || type == QLatin1String("n"))
                sheet.numberCols[row].append(col);
        }
    }
}

}  // namespace

QList<XlsxSheet> ReadXlsx(const QString& path)
{
    QList<XlsxSheet> sheets;
    unzFile zip = unzOpen(QFile::encodeName(path).constData());
    if (!zip)
        return sheets;
    const QStringList strings = sharedStrings(part(zip, "xl/sharedStrings.xml"));
    QXmlStreamReader wb(part(zip, "xl/workbook.xml"));
    while (!wb.atEnd()) {
        wb.readNext();
        if (wb.isStartElement() && wb.name() == QLatin1String("sheet")) {
            XlsxSheet s;
            s.name = wb.attributes().value(QLatin1String("name")).toString();
            sheets << s;
        }
    }
    for (int i = 0; i < sheets.size(); ++i)
        readSheet(part(zip, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1).toUtf8().constData()), strings,
                  sheets[i]);
    unzClose(zip);
    return sheets;
}

QByteArray XlsxPart(const QString& path, const char* name)
{
    unzFile zip = unzOpen(QFile::encodeName(path).constData());
    if (!zip)
        return {};
    const QByteArray bytes = part(zip, name);
    unzClose(zip);
    return bytes;
}
