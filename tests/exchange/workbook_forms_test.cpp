// Cells as people format and merge them in a spreadsheet, imported from an
// .xlsx and an .xls alike: each form a contact's row, the cell as written
// and formatted, and the field it lands in.
#include "exchange/contact_xls_out.h"
#include "exchange/file_loaders.h"
#include "exchange/preview_rows.h"

#include "core/station.h"
#include "core/tab_type.h"
#include "platform/real/factories.h"
#include "platform/services.h"
#include "support/test_db.h"
#include "support/xls_writer.h"
#include "support/xlsx_writer.h"

#include <QFile>
#include <QVariant>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

class WorkbookFormsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), folder.newDb()));
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        svc().excel = excel.get();
    }

    // The workbook's bytes written under `name` and imported.
    void load(const QString& name, const QByteArray& bytes, LoadedFile& in)
    {
        const QString path = folder.path(name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        ASSERT_TRUE(LoadWorkbook52(path, QDateTime(QDate(2026, 5, 10), QTime(9, 0)), in)) << in.error.toStdString();
    }

    const std::unique_ptr<Excel> excel{MakeRealExcel()};
    TestFolder folder;
};

// A cell: a text, or a number under a number format (none: General).
struct Cell {
    int row, column;  // from 0; row 0 holds the titles
    QVariant value;
    const char* format = nullptr;
};

// A range merged over rows `first` to `last` of `column`.
struct Merge {
    int first, last, column;
};

QByteArray xmlEscaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// The cells as an .xlsx, titles first: texts inline, numbers under a style
// of their format each.
QByteArray xlsxOf(const QList<Cell>& cells, const QList<Merge>& merges)
{
    QMap<int, QByteArray> rows;
    for (int c = 0; c < kWorkbookColumns; ++c)
        rows[0] += "<c r=\"" + ColumnLetters(c) + "1\" t=\"inlineStr\"><is><t>" + xmlEscaped(BirthXlsColumns()[c]) +
                   "</t></is></c>";
    QByteArray formats, styles = R"(<xf numFmtId="0"/>)";
    int style = 0;
    for (const Cell& c : cells) {
        const QByteArray ref = ColumnLetters(c.column) + QByteArray::number(c.row + 1);
        if (c.value.typeId() == QMetaType::QString) {
            rows[c.row] += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + xmlEscaped(c.value.toString()) + "</t></is></c>";
            continue;
        }
        QByteArray s;
        if (c.format) {
            const QByteArray id = QByteArray::number(200 + style);
            formats += "<numFmt numFmtId=\"" + id + "\" formatCode=\"" + xmlEscaped(QString::fromUtf8(c.format)) + "\"/>";
            styles += "<xf numFmtId=\"" + id + "\"/>";
            s = " s=\"" + QByteArray::number(++style) + "\"";
        }
        rows[c.row] += "<c r=\"" + ref + "\"" + s + "><v>" + QByteArray::number(c.value.toDouble(), 'g', 17) + "</v></c>";
    }
    QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8"?><worksheet )" + kMainNamespace + "><sheetData>";
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        sheet += "<row r=\"" + QByteArray::number(it.key() + 1) + "\">" + it.value() + "</row>";
    sheet += "</sheetData><mergeCells>";
    for (const Merge& m : merges) {
        const QByteArray column = ColumnLetters(m.column);
        sheet += "<mergeCell ref=\"" + column + QByteArray::number(m.first + 1) + ":" + column +
                 QByteArray::number(m.last + 1) + "\"/>";
    }
    sheet += "</mergeCells></worksheet>";
    const QByteArray stylesXml = InMainNamespace("<styleSheet><numFmts>" + formats + "</numFmts><cellXfs>" + styles +
                                                 "</cellXfs></styleSheet>");
    return ZipBytes(XlsxParts(sheet, {}, stylesXml));
}

QByteArray u16(int v)
{
    QByteArray b(2, '\0');
    b[0] = char(v & 0xFF);
    b[1] = char(v >> 8 & 0xFF);
    return b;
}

// The same as an .xls: texts shared, numbers in NUMBER records under a style
// (after the writer's three) of a FORMAT each, the ranges in a MERGEDCELLS
// record.
QByteArray xlsOf(const QList<Cell>& cells, const QList<Merge>& merges)
{
    XlsSheet sheet{QStringLiteral("Sheet1"), {{}}, {}, {}};
    for (const QString& t : BirthXlsColumns())
        sheet.cells[0] << t;
    QList<QByteArray> globals;
    int style = 0;
    for (const Cell& c : cells) {
        if (c.value.typeId() == QMetaType::QString) {
            while (sheet.cells.size() <= c.row)
                sheet.cells << QList<QVariant>();
            while (sheet.cells[c.row].size() <= c.column)
                sheet.cells[c.row] << QVariant();
            sheet.cells[c.row][c.column] = c.value;
            continue;
        }
        int xf = kXlsGeneral;
        if (c.format) {
            const QString code = QString::fromUtf8(c.format);
            QByteArray format = u16(200 + style) + u16(int(code.size())) + '\1';
            for (const QChar ch : code)
                format += u16(ch.unicode());
            globals << XlsRecord(0x041E, format);
            globals << XlsRecord(0x00E0, u16(0) + u16(200 + style) + QByteArray(16, '\0'));
            xf = 3 + style++;
        }
        const double v = c.value.toDouble();
        QByteArray number = u16(c.row) + u16(c.column) + u16(xf);
        number += QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
        sheet.records << XlsRecord(0x0203, number);
    }
    QByteArray ranges = u16(int(merges.size()));
    for (const Merge& m : merges)
        ranges += u16(m.first) + u16(m.last) + u16(m.column) + u16(m.column);
    sheet.records << XlsRecord(0x00E5, ranges);
    return XlsBytes(XlsBook{{sheet}, globals, 8224});
}

// Each form a row of its own, the contact named by it: the cell as written
// and formatted, and what the field of its column holds once imported. A
// category merged over three rows gives each of them its value.
TEST_F(WorkbookFormsTest, CellsAsPeopleFormatAndMergeThemLandInTheirFields)
{
    // A cell of the row beside its name.
    struct Written {
        int column;
        QVariant value;
        const char* format = nullptr;
    };
    struct Form {
        const char* name;
        QList<Written> cells;
        int column;  // the field looked at
        const char* lands;
    };
    // A points card of no history whose balance is 0, beside its number.
    const Written card{10, QStringLiteral("积分卡")}, balance{11, 0.0};
    const Form forms[] = {
        {"卡号补零", {{9, 123.0, "000000"}, card, balance}, 9, "000123"},
        {"介绍卡号补零", {{9, 7.0}, card, balance, {13, 12.0, "00000"}}, 13, "00012"},
        {"身份证号补零", {{22, 110105.0, "000000000"}}, 22, "000110105"},
        {"QQ文本格式", {{19, 12345.0, "@"}}, 19, "12345"},
        {"QQ通用格式", {{19, 12345.0}}, 19, "12345"},
        {"生日只显示月日", {{5, 29285.0, "m\"月\"d\"日\""}}, 5, "1980-03-05"},
        {"生日斜杠月日", {{5, 45931.0, "m/d"}}, 5, "2025-10-01"},  // a baby's
        {"生日只显示年月", {{5, 29285.0, "yyyy\"年\"m\"月\""}}, 5, "1980-03-05"},
        {"婚日月年", {{7, 29285.0, "mmm-yy"}}, 7, "1980-03-05"},
        {"VIP甲", {{1, QStringLiteral("VIP")}}, 1, "VIP"},
        {"VIP乙", {}, 1, "VIP"},  // covered by the merge
        {"VIP丙", {}, 1, "VIP"},
        {"普通", {{1, QStringLiteral("同事")}}, 1, "同事"},
    };
    QList<Cell> cells;
    for (int i = 0; i < int(std::size(forms)); ++i) {
        const Form& f = forms[i];
        cells << Cell{i + 1, 0, QString::fromUtf8(f.name)};
        for (const Written& w : f.cells)
            cells << Cell{i + 1, w.column, w.value, w.format};
    }
    // VIP甲 to VIP丙: rows 10 to 12.
    const QList<Merge> merges{{10, 12, 1}};
    const QPair<QString, QByteArray> files[] = {{QStringLiteral("forms.xlsx"), xlsxOf(cells, merges)},
                                                {QStringLiteral("forms.xls"), xlsOf(cells, merges)}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder.path(name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        LoadedFile in;
        ASSERT_TRUE(LoadWorkbook52(path, QDateTime(QDate(2026, 5, 10), QTime(9, 0)), in)) << in.error.toStdString();
        ASSERT_EQ(in.records.size(), std::size(forms));
        for (size_t i = 0; i < std::size(forms); ++i) {
            const Form& form = forms[i];
            const ImportRecord& r = in.records[i];
            EXPECT_EQ(r.columns[0], QString::fromUtf8(form.name));
            EXPECT_EQ(r.columns[form.column], QString::fromUtf8(form.lands)) << form.name;
            EXPECT_EQ(r.beizhu, QString()) << form.name << ": nothing kept aside";
            EXPECT_EQ(r.merged, i == 10 || i == 11) << form.name;
        }
        // The preview says which rows took the merged value.
        EXPECT_TRUE(RowsNotice(in).contains(QStringLiteral("工作表中合并单元格的值已填入其覆盖的2行(VIP乙、VIP丙),请核对!")))
            << RowsNotice(in).toStdString();
    }
}

}  // namespace

namespace {

// An .xlsx may be wider than the columns read: the values past them are
// counted and told, never dropped without a word.
TEST_F(WorkbookFormsTest, ValuesPastTheColumnsReadAreTold)
{
    const QList<Cell> cells{{1, 0, QStringLiteral("张三")},
                            {1, kWorkbookReadColumns, QStringLiteral("微信号")},
                            {2, 0, QStringLiteral("李四")},
                            {2, kWorkbookReadColumns + 40, 5.0},
                            {3, kWorkbookReadColumns + 1, QStringLiteral("只在远处的一行")}};
    const QString path = folder.path(QStringLiteral("wide.xlsx"));
    QFile f(path);
    const QByteArray bytes = xlsxOf(cells, {});
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();
    LoadedFile in;
    ASSERT_TRUE(LoadWorkbook52(path, QDateTime(QDate(2026, 5, 10), QTime(9, 0)), in)) << in.error.toStdString();
    ASSERT_EQ(in.records.size(), 2u);
    EXPECT_EQ(in.outside, 3);
    EXPECT_TRUE(RowsNotice(in).contains(QStringLiteral("另有3个单元格在第256列之后,本软件只读入前256列,未能导入!")))
        << RowsNotice(in).toStdString();
}

}  // namespace

namespace {

// The title of names merged over the titles' row and the row below: the
// row below is no row of titles for the 姓名 the merge shows in it, but a
// row whose name is hidden under the title, told of as a row without a name.
TEST_F(WorkbookFormsTest, ATitleMergedOverTheRowBelowGivesItNoName)
{
    const QList<Cell> cells{{1, 1, QStringLiteral("客户")}, {1, 3, QStringLiteral("13900001111")},
                            {2, 0, QStringLiteral("张三")}, {2, 1, QStringLiteral("客户")}};
    const QPair<QString, QByteArray> files[] = {{QStringLiteral("header.xlsx"), xlsxOf(cells, {{0, 1, 0}})},
                                                {QStringLiteral("header.xls"), xlsOf(cells, {{0, 1, 0}})}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        LoadedFile in;
        ASSERT_NO_FATAL_FAILURE(load(name, bytes, in));
        ASSERT_EQ(in.records.size(), 1u);
        EXPECT_EQ(in.records[0].columns[0], QStringLiteral("张三"));
        EXPECT_EQ(in.records[0].doubt, RowDoubt::None);
        EXPECT_EQ(in.nameless, 1);
    }
}

}  // namespace

namespace {

// A number cell written NaN or as an infinity (as some programs write one),
// in a column read or past the fifty: the workbook is read whole, the cell
// of no value named as an error value is.
TEST_F(WorkbookFormsTest, ANumberThatIsNotFiniteLeavesTheRestOfTheSheetRead)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    QList<Cell> cells{{1, 0, QStringLiteral("张三")}, {1, 4, nan},  {1, 60, inf},
                      {2, 0, QStringLiteral("李四")}, {2, 11, -inf}, {3, 0, QStringLiteral("王五")}};
    for (int row = 4; row <= 12; ++row)
        cells << Cell{row, 0, QStringLiteral("客%1").arg(row)};
    const QPair<QString, QByteArray> files[] = {{QStringLiteral("nan.xlsx"), xlsxOf(cells, {})},
                                                {QStringLiteral("nan.xls"), xlsOf(cells, {})}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        LoadedFile in;
        ASSERT_NO_FATAL_FAILURE(load(name, bytes, in));
        ASSERT_EQ(in.records.size(), 12u);
        EXPECT_EQ(in.records[0].columns[4], QString());
        EXPECT_TRUE(RowsNotice(in).contains(QStringLiteral("有3个单元格是错误值(如#N/A),未能读出(第2行\"其他电话\"、第2行第61列、第3行\"积分/金额\")!")))
            << RowsNotice(in).toStdString();
    }
}

}  // namespace
