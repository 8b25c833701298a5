#include "platform/real/sheet_reader.h"

#include "support/test_db.h"

#include <QFile>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

// A workbook as the program's export writes it: a sheet before "Sheet1",
// titles in the first row, texts, numbers and empty cells after it.
QString makeWorkbook(const TestFolder& folder, int columns)
{
    const QString path = folder.path("book.xlsx");
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* other = workbook_add_worksheet(wb, "Other");
    worksheet_write_string(other, 0, 0, "不是这张", nullptr);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), QStringLiteral("列%1").arg(c).toUtf8().constData(), nullptr);
    worksheet_write_string(ws, 1, 0, "张三", nullptr);
    worksheet_write_number(ws, 1, 11, 150, nullptr);
    worksheet_write_number(ws, 1, 14, 2.5, nullptr);
    worksheet_write_string(ws, 1, 5, "1980-3-5", nullptr);
    // Row 3 left out; row 4 holds one text.
    worksheet_write_string(ws, 3, 2, "部门", nullptr);
    workbook_close(wb);
    return path;
}

}  // namespace

TEST(ReadSheet, AnXlsxSheetByNameWithEveryCellAsText)
{
    TestFolder folder;
    const QString path = makeWorkbook(folder, 50);
    SheetRows s;
    ASSERT_TRUE(ReadSheet(path, QStringLiteral("Sheet1"), s));
    EXPECT_EQ(s.columns, 50);
    ASSERT_EQ(s.rows.size(), 4);
    for (const QStringList& r : s.rows)
        EXPECT_EQ(r.size(), 50);
    EXPECT_EQ(s.rows[0][49], QStringLiteral("列49"));
    EXPECT_EQ(s.rows[1][0], QStringLiteral("张三"));
    EXPECT_EQ(s.rows[1][1], "");
    EXPECT_EQ(s.rows[1][5], "1980-3-5");
    EXPECT_EQ(s.rows[1][11], "150");
    EXPECT_EQ(s.rows[1][14], "2.5");
    EXPECT_EQ(s.rows[2], QStringList(50));
    EXPECT_EQ(s.rows[3][2], QStringLiteral("部门"));

    QList<QStringList> rows;
    EXPECT_TRUE(WorkbookReader().readSheet(path, QStringLiteral("Sheet1"), rows));
    EXPECT_EQ(rows, s.rows);
}

TEST(ReadSheet, ANarrowSheetShowsItsWidth)
{
    TestFolder folder;
    SheetRows s;
    ASSERT_TRUE(ReadSheet(makeWorkbook(folder, 49), QStringLiteral("Sheet1"), s));
    EXPECT_EQ(s.columns, 49);
}

TEST(ReadSheet, WhatIsNoReadableSheetFails)
{
    TestFolder folder;
    const QString book = makeWorkbook(folder, 50);
    const QString text = folder.path("a.xls");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook at all");
    f.close();
    SheetRows s;
    EXPECT_FALSE(ReadSheet(book, QStringLiteral("Sheet2"), s));
    EXPECT_FALSE(ReadSheet(text, QStringLiteral("Sheet1"), s));
    EXPECT_FALSE(ReadSheet(folder.path("missing.xls"), QStringLiteral("Sheet1"), s));
}

// ---- a small Excel 97-2003 workbook, written here byte by byte ----

namespace {

struct Biff {
    QByteArray b;
    void u8(int v) { b.append(char(v & 0xFF)); }
    void u16(int v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(quint32 v)
    {
        u16(int(v & 0xFFFF));
        u16(int(v >> 16));
    }
    void f64(double d)
    {
        char raw[8];
        memcpy(raw, &d, 8);
        b.append(raw, 8);
    }
    void record(int type, const QByteArray& data)
    {
        u16(type);
        u16(int(data.size()));
        b.append(data);
    }
};

QByteArray bof(int kind)
{
    Biff d;
    d.u16(0x0600);
    d.u16(kind);
    d.u16(0x0DBB);
    d.u16(0x07CC);
    d.u32(0);
    d.u32(6);
    return d.b;
}

// A sheet's cells: a QString is a text, a double a number, a null QVariant empty.
using Cells = QList<QList<QVariant>>;

QByteArray workbookStream(const QList<QPair<QString, Cells>>& sheets)
{
    QStringList sst;
    for (const auto& s : sheets)
        for (const auto& row : s.second)
            for (const QVariant& v : row)
                if (v.typeId() == QMetaType::QString && !sst.contains(v.toString()))
                    sst << v.toString();
    auto globals = [&](const QList<quint32>& offsets) {
        Biff g;
        g.record(0x0809, bof(0x0005));
        Biff cp;
        cp.u16(0x04B0);
        g.record(0x0042, cp.b);
        Biff xf;
        for (int i = 0; i < 20; ++i)
            xf.u8(0);
        g.record(0x00E0, xf.b);
        for (int i = 0; i < sheets.size(); ++i) {
            Biff bs;
            bs.u32(offsets.value(i));
            bs.u16(0);
            bs.u8(int(sheets[i].first.size()));
            bs.u8(1);  // UTF-16
            for (QChar c : sheets[i].first)
                bs.u16(c.unicode());
            g.record(0x0085, bs.b);
        }
        Biff t;
        t.u32(quint32(sst.size()));
        t.u32(quint32(sst.size()));
        for (const QString& s : sst) {
            t.u16(int(s.size()));
            t.u8(1);
            for (QChar c : s)
                t.u16(c.unicode());
        }
        g.record(0x00FC, t.b);
        g.record(0x000A, {});
        return g.b;
    };
    QList<QByteArray> bodies;
    for (const auto& s : sheets) {
        Biff w;
        w.record(0x0809, bof(0x0010));
        int cols = 0;
        for (const auto& row : s.second)
            cols = std::max(cols, int(row.size()));
        Biff dim;
        dim.u32(0);
        dim.u32(quint32(s.second.size()));
        dim.u16(0);
        dim.u16(cols);
        dim.u16(0);
        w.record(0x0200, dim.b);
        for (int r = 0; r < s.second.size(); ++r)
            for (int c = 0; c < s.second[r].size(); ++c) {
                const QVariant& v = s.second[r][c];
                Biff cell;
                cell.u16(r);
                cell.u16(c);
                cell.u16(0);
                if (v.typeId() == QMetaType::QString) {
                    cell.u32(quint32(sst.indexOf(v.toString())));
                    w.record(0x00FD, cell.b);
                } else if (v.isValid()) {
                    cell.f64(v.toDouble());
                    w.record(0x0203, cell.b);
                }
            }
        w.record(0x000A, {});
        bodies << w.b;
    }
    QList<quint32> offsets;
    quint32 at = quint32(globals({}).size());
    for (const QByteArray& body : bodies) {
        offsets << at;
        at += quint32(body.size());
    }
    QByteArray stream = globals(offsets);
    for (const QByteArray& body : bodies)
        stream += body;
    return stream;
}

// The compound file around the stream "Workbook": FAT in sector 0, the
// stream from sector 1 (at least 4096 bytes, so no mini stream), the
// directory last.
void writeXls(const QString& path, const QList<QPair<QString, Cells>>& sheets)
{
    QByteArray stream = workbookStream(sheets);
    const quint32 size = quint32(std::max<qsizetype>(stream.size(), 4096));
    stream.append(QByteArray(size - stream.size(), '\0'));
    const int n = int((size + 511) / 512);
    stream.append(QByteArray(n * 512 - stream.size(), '\0'));
    const quint32 dirSector = quint32(n + 1);
    const quint32 end = 0xFFFFFFFE, free = 0xFFFFFFFF, none = 0xFFFFFFFF;

    Biff h;
    h.b.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.b.append(QByteArray(16, '\0'));
    h.u16(0x003E);
    h.u16(0x0003);
    h.u16(0xFFFE);
    h.u16(9);
    h.u16(6);
    h.b.append(QByteArray(6, '\0'));
    h.u32(0);
    h.u32(1);
    h.u32(dirSector);
    h.u32(0);
    h.u32(4096);
    h.u32(end);
    h.u32(0);
    h.u32(end);
    h.u32(0);
    h.u32(0);
    for (int i = 1; i < 109; ++i)
        h.u32(free);

    Biff fat;
    fat.u32(0xFFFFFFFD);
    for (int i = 1; i <= n; ++i)
        fat.u32(i < n ? quint32(i + 1) : end);
    fat.u32(end);
    while (fat.b.size() < 512)
        fat.u32(free);

    auto entry = [&](const QString& name, int type, quint32 child, quint32 start, quint32 length) {
        Biff e;
        for (QChar c : name)
            e.u16(c.unicode());
        e.b.append(QByteArray(64 - e.b.size(), '\0'));
        e.u16(name.isEmpty() ? 0 : int(name.size() + 1) * 2);
        e.u8(type);
        e.u8(1);
        e.u32(none);
        e.u32(none);
        e.u32(child);
        e.b.append(QByteArray(16 + 4 + 16, '\0'));
        e.u32(start);
        e.u32(length);
        e.u32(0);
        return e.b;
    };
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, end, 0) +
                     entry(QStringLiteral("Workbook"), 2, none, 1, size) + entry(QString(), 0, none, 0, 0) +
                     entry(QString(), 0, none, 0, 0);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(h.b + fat.b + stream + dir);
}

}  // namespace

TEST(ReadSheet, AnXlsWorkbookOfTheOldFormat)
{
    TestFolder folder;
    const QString path = folder.path("book.xls");
    QList<QVariant> titles;
    for (int c = 0; c < 50; ++c)
        titles << QStringLiteral("列%1").arg(c);
    QList<QVariant> row(50);
    row[0] = QStringLiteral("张三");
    row[11] = 150.0;
    row[14] = 2.5;
    ASSERT_NO_FATAL_FAILURE(writeXls(path, {{QStringLiteral("Other"), {{QStringLiteral("不是这张")}}},
                                            {QStringLiteral("Sheet1"), {titles, row}}}));
    SheetRows s;
    ASSERT_TRUE(ReadSheet(path, QStringLiteral("Sheet1"), s));
    EXPECT_EQ(s.columns, 50);
    ASSERT_EQ(s.rows.size(), 2);
    EXPECT_EQ(s.rows[0][49], QStringLiteral("列49"));
    EXPECT_EQ(s.rows[1][0], QStringLiteral("张三"));
    EXPECT_EQ(s.rows[1][1], "");
    EXPECT_EQ(s.rows[1][11], "150");
    EXPECT_EQ(s.rows[1][14], "2.5");
    EXPECT_FALSE(ReadSheet(path, QStringLiteral("Sheet2"), s));
}
