/*
 * Rows of a day's reminder list are exported to text files and workbooks, first through
 * ExportTxRows and then through the window that calls on it. A row's kind is told from the end of
 * its text and picks one of seven ticks; 32 more ticks pick the columns. The window loads its
 * ticks from the station's database when it is built and stores them again on export, so a test
 * must prepare the database, settings and dialog answers beforehand. Failures are checked by the
 * message shown as well as by the result.
 */
#include "exchange/frmTxSaveAs.h"
#include "exchange/tx_save_as.h"
#include "xlsx_read.h"

#include "core/cz_dx.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "platform/ansi_codec.h"
#include "platform/real/factories.h"
#include "support/test_db.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A day-list row: its text, then 31 cells.
QStringList dayRow(const QString& text, const QString& extra = QString())
{
    QStringList r{text};
    for (int k = 1; k <= 31; ++k)
        r << QStringLiteral("c%1").arg(k);
    // Cells 10 and 12 look like numbers while their neighbours don't, which lets the workbook test
    // see which cells are stored as numbers. Cell 31 is empty unless the caller fills it.
    r[10] = "120";
    r[12] = "3";
    r[31] = extra;
    return r;
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l = FromAnsi(f.readAll()).split(QStringLiteral("\r\n"));
    // Each line ends in a line break, so the split leaves one empty piece after the last, dropped
    // here. A file that can't be opened gives no lines at all, not even a title.
    l.removeLast();
    return l;
}

const QString kHeader = QStringLiteral("公历2014年10月31日(星期五) 农历2014年(马)九月初八");

class TxSaveAsTest : public testing::Test {
protected:
    void SetUp() override
    {
        db = folder.newDb();
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), db));
        g().gSetup.intManyue = 1;
        // By their endings these rows are of kinds 0, 1, 5, 6, 2 and -1. The last, a holiday,
        // matches no tick and is never exported.
        rows = {dayRow(QStringLiteral("张三生日"), "30"), dayRow(QStringLiteral("李四婚日"), "5"),
                dayRow(QStringLiteral("王五访日")),       dayRow(QStringLiteral("王五妈妈 ")),
                dayRow(QStringLiteral("宝宝满月")),       dayRow(QStringLiteral("春节"))};
    }
    TestFolder folder;
    QString db;
    QList<QStringList> rows;
};

}  // namespace

TEST(TxRowKind, ByTheEndOfTheRowText)
{
    const struct {
        const char* text;
        int kind;
    } cases[] = {{"张三生日", 0}, {"张三婚日", 1}, {"宝宝满月", 2}, {"宝宝百天", 3}, {"宝宝半岁", 4},
                 {"张三访日", 5}, {"张三妈妈 ", 6}, {"春节", -1},    {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(TxRowKind(QString::fromUtf8(c.text)), c.kind) << c.text;
    // One name and one caption for each of the 32 cells that dayRow makes; the two lists differ in
    // places, as index 2 shows.
    EXPECT_EQ(TxFieldNames().size(), 32);
    EXPECT_EQ(TxFieldCaptions().size(), 32);
    EXPECT_EQ(TxFieldNames()[2], QStringLiteral("部门_类型"));
    EXPECT_EQ(TxFieldCaptions()[2], QStringLiteral("部门/类型"));
    EXPECT_EQ(TxFieldNames()[30], QStringLiteral("附加提醒8"));
}

TEST_F(TxSaveAsTest, TicksChooseTheRowsAndColumns)
{
    TxSaveAsChoice c;
    // Kinds 0, 5 and 6 are ticked, so three of the six rows go out. Columns 0, 3 and 31 are taken,
    // and a row without an anniversary still ends in its TAB, keeping the columns aligned.
    c.types = {1, 0, 0, 0, 0, 1, 1};
    c.fields[0] = c.fields[3] = c.fields[31] = 1;
    const QString txt = folder.path(QStringLiteral("提醒.txt"));
    QStringList texts;
    const auto sink = [&](const QString& t) { texts << t; };
    // The first 13 characters of the header are the solar date, "公历2014年10月31日", which names the
    // sheet of a workbook further down.
    ASSERT_TRUE(ExportTxRows(rows, c, kHeader.left(13), txt, sink));
    EXPECT_EQ(readLines(txt), (QStringList{QStringLiteral("提醒名称\t移动电话\t周年"), QStringLiteral("张三生日\tc3\t30"),
                                           QStringLiteral("王五访日\tc3\t"), QStringLiteral("王五妈妈 \tc3\t")}));
    EXPECT_EQ(texts.last(), QStringLiteral("3条提醒成功导出到") + txt);
    EXPECT_TRUE(texts.contains(QStringLiteral("提醒导出中，请稍候...3")));

    // ".xls" is no workbook of ours: a text file.
    const QString xls = folder.path(QStringLiteral("提醒.xls"));
    ASSERT_TRUE(ExportTxRows(rows, c, kHeader.left(13), xls, sink));
    EXPECT_EQ(readLines(xls).size(), 4);

    const std::unique_ptr<Excel> excel(MakeRealExcel());
    // The service is held by plain pointer, so the real one must outlive the export that uses it.
    svc().excel = excel.get();
    const QString xlsx = folder.path(QStringLiteral("提醒.XlsX"));
    c.fields[10] = c.fields[22] = 1;
    rows[0][22] = QStringLiteral("他说'好'");
    ASSERT_TRUE(ExportTxRows(rows, c, kHeader.left(13), xlsx, sink));
    const QList<XlsxSheet> sheets = ReadXlsx(xlsx);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].name, QStringLiteral("公历2014年10月31日"));
    ASSERT_EQ(sheets[0].rows.size(), 4);
    EXPECT_EQ(sheets[0].rows[0], (QStringList{QStringLiteral("提醒名称"), QStringLiteral("移动电话"),
                                              QStringLiteral("积分_金额"), QStringLiteral("备注"), QStringLiteral("周年")}));
    EXPECT_EQ(sheets[0].rows[1], (QStringList{QStringLiteral("张三生日"), "c3", "120", QStringLiteral("他说'好'"), "30"}));
    // With columns 0, 3, 10, 22 and 31 ticked, "120" lands at position 2 and "30" at 4. These two
    // are stored as numbers, the other cells as text.
    EXPECT_EQ(sheets[0].numberCols[1], (QList<int>{2, 4}));
    EXPECT_EQ(sheets[0].rows[2].value(4), "") << "no anniversary: an empty cell";

    c.types = {0, 0, 0, 1, 0, 0, 0};
    ASSERT_TRUE(ExportTxRows(rows, c, kHeader.left(13), txt, sink));
    // The same path held four lines before: an export replaces the file and doesn't append to it.
    EXPECT_EQ(readLines(txt).size(), 1) << "the title line only";
    EXPECT_EQ(texts.last(), QStringLiteral("0条提醒成功导出到") + txt);

    // Every row of the list counts, however many.
    QList<QStringList> many;
    for (int i = 0; i < 1000; ++i)
        many << dayRow(QStringLiteral("宝宝%1百天").arg(i));
    ASSERT_TRUE(ExportTxRows(many, c, kHeader.left(13), txt, sink));
    EXPECT_EQ(readLines(txt).size(), 1001);

    // One path lies in a folder that doesn't exist, the other is the station's own database file,
    // which an export must not overwrite.
    for (const QString& bad : {folder.path(QStringLiteral("无此目录/a.txt")), db}) {
        EXPECT_FALSE(ExportTxRows(rows, c, kHeader.left(13), bad, sink));
        EXPECT_EQ(texts.last(), QStringLiteral("提醒导出到") + bad + QStringLiteral("失败!"));
    }
}

TEST_F(TxSaveAsTest, WindowRestoresSavesAndExportsTheChoices)
{
    Fakes& f = fakes();
    std::array<uint8_t, 7> types{1, 0, 1, 1, 1, 1, 1};
    std::array<uint8_t, 32> fields;
    fields.fill(1);
    fields[5] = 0;
    // The choices are stored before the window is built, because its constructor is what reads
    // them.
    EditTxSaveAsToMdb(types, fields);
    g().gSetup.intManyue = 0;

    FrmTxSaveAs w(kHeader, rows);
    EXPECT_EQ(w.windowTitle(), kHeader + QStringLiteral("的提醒导出到外部文件"));
    const auto box = [&](const QString& name) { return w.findChild<QCheckBox*>(name); };
    EXPECT_TRUE(box("chkType_0")->isChecked());
    EXPECT_FALSE(box("chkType_1")->isChecked());
    // Kinds 2 to 4 were stored as ticked, yet with intManyue at 0 their boxes open unticked and
    // disabled.
    for (int k = 2; k <= 4; ++k) {
        EXPECT_FALSE(box(QStringLiteral("chkType_%1").arg(k))->isChecked());
        EXPECT_FALSE(box(QStringLiteral("chkType_%1").arg(k))->isEnabled());
    }
    EXPECT_FALSE(box("chkField_5")->isChecked());
    EXPECT_FALSE(box("chkField_0")->isEnabled());
    auto* ok = w.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    auto* find = w.findChild<QPushButton*>(QStringLiteral("cmdFind"));
    EXPECT_FALSE(ok->isEnabled());

    // No kind ticked: only the message, no file.
    const QString out = folder.path(QStringLiteral("a.txt"));
    f.fileDialogs.answers = {out};
    find->click();
    ASSERT_TRUE(ok->isEnabled());
    EXPECT_EQ(f.fileDialogs.calls[0].title, w.windowTitle());
    // Kind 1 was stored unticked and 2 to 4 are off, so clearing these three leaves no kind at
    // all.
    for (const int k : {0, 5, 6})
        box(QStringLiteral("chkType_%1").arg(k))->click();
    ok->click();
    EXPECT_EQ(w.panel(), QStringLiteral("至少要选择一个导出提醒类型!"));
    EXPECT_FALSE(QFile::exists(out));

    box("chkType_1")->click();
    box("chkField_5")->click();
    ok->click();
    EXPECT_EQ(w.panel(), QStringLiteral("1条提醒成功导出到") + out);
    // A finished export empties the path and disables OK, so the next one needs a new choice of
    // file.
    EXPECT_TRUE(w.findChild<QLineEdit*>(QStringLiteral("txtOutPath"))->text().isEmpty());
    EXPECT_FALSE(ok->isEnabled());
    ASSERT_EQ(readLines(out).size(), 2);
    EXPECT_TRUE(readLines(out)[1].startsWith(QStringLiteral("李四婚日\t")));

    ASSERT_TRUE(GetTxSaveAsFromMdb(types, fields));
    // What is stored is what the boxes showed: kinds 2 to 4, stored as 1 at the start, are now 0.
    EXPECT_EQ(types, (std::array<uint8_t, 7>{0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(fields[5], 1);

    // Cancelling the browse empties the path and disables OK.
    f.fileDialogs.answers = {""};
    find->click();
    EXPECT_FALSE(ok->isEnabled());
}

// Over a damaged table of choices the window says so from its opening on,
// every box ticked; an export still goes, and its status then says that the
// choices were not saved.
TEST_F(TxSaveAsTest, ADamagedTableOfChoicesIsTold)
{
    OpenDamaged(g(), folder, QStringLiteral("TxSaveAs"));
    FrmTxSaveAs w(kHeader, rows);
    EXPECT_EQ(w.panel(), DamageText(QStringLiteral("导出选择读取失败")));
    for (int k = 0; k < 7; ++k)
        EXPECT_TRUE(w.findChild<QCheckBox*>(QStringLiteral("chkType_%1").arg(k))->isChecked());

    const QString out = folder.path(QStringLiteral("a.txt"));
    fakes().fileDialogs.answers = {out};
    w.findChild<QPushButton*>(QStringLiteral("cmdFind"))->click();
    // Choosing a file must not wipe the warning, or the user could export without having seen it.
    EXPECT_EQ(w.panel(), DamageText(QStringLiteral("导出选择读取失败")));
    w.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    // A title and five rows: with every kind ticked, only the holiday is left out.
    EXPECT_EQ(readLines(out).size(), 6);
    EXPECT_EQ(w.panel(), DamageText(QStringLiteral("提醒已导出,导出选择保存失败")));
}
