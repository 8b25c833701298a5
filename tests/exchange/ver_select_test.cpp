#include "exchange/contact_xls_out.h"
#include "exchange/section_lines.h"
#include "exchange/settings_block.h"
#include "exchange/ver_select.h"

#include "ansi_lines.h"

#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kVerNow(QDate(2026, 5, 10), QTime(10, 0));

class RecordingLoaderPort : public LoaderPort {
public:
    void setPanel(const QString& text) override { panel = text; }
    void showPreview(ImportSession& s) override
    {
        ++previews;
        caption = s.caption;
        cfg = s.file.cfg;
        names.clear();
        unticked.clear();
        for (const PreviewRow& r : s.rows.rows()) {
            keys << r.key;
            names << r.columns.at(0);
            if (!r.ticked)
                unticked << r.columns.at(0);
        }
        notice = RowsNotice(s.file, s.rows.rows());
        if (!s.rows.rows().empty())
            firstColumns = s.rows.rows().front().columns.toList();
        settingsRows = FiSettingsRows(s.fi, s.haveLines()).size();
    }
    void showMdbV40(const QString& path) override { mdb << path; }
    int MyNoHave(const QString&) override { return noHave; }
    int MyTelHave(const QString&) override { return -1; }
    bool MyAboutHave(const QString&, const QString&, const QString&) override { return false; }

    QString panel, caption, notice;
    QStringList cfg, keys, mdb, firstColumns, names, unticked;
    int previews = 0;
    int noHave = -1;
    qsizetype settingsRows = 0;
};

QStringList classTabValues()
{
    QStringList v;
    for (int i = 1; i <= 8; ++i)
        v << QStringLiteral("类%1").arg(i) << FiClassTables()[size_t(i - 1)];
    return v;
}

QStringList fiftyCells(const QString& name, const QString& no = QString())
{
    QStringList c(50);
    c[0] = name;
    c[1] = QStringLiteral("客户");
    c[9] = no;
    c[11] = "0";
    c[14] = "3";
    c[15] = QStringLiteral("否");
    return c;
}

class RunImportTest : public testing::Test {
protected:
    void SetUp() override { g().gSetup.strC_S = "S"; }
    QString write(const QString& name, const QStringList& lines)
    {
        return WriteAnsiLines(folder.path(name), lines);
    }
    TestFolder folder;
    RecordingLoaderPort port;
};

}  // namespace

TEST(VerBrowseRule, KindTitleAndEndingFollowVersionAndOption)
{
    struct Case {
        int version;
        bool second;
        const char* path;
        bool accepted;
        int kind;
        const char* message;
    };
    const Case cases[] = {
        {0, false, "/d/a.TXT", true, 0, ""},
        {0, false, "/d/a.xls", false, 0, "要导入的文件应该是*.txt文本文件!"},
        {0, true, "/d/a.xls", true, 5, ""},
        {0, true, "/d/a.XLSX", true, 5, ""},
        {0, true, "/d/a.txt", false, 5, "要导入的文件应该是*.xlsx或*.xls文件!"},
        {3, true, "/d/NATUS4.mdb", true, 2, ""},
        {3, true, "/d/natus5.db", false, 2, "要导入的文件应该是natus4.mdb文件!"},
        {7, false, "/d/natus.txt", true, 0, ""},
        {7, false, "/d/oldnatus.txt", true, 0, ""},
        {7, false, "/d/natus.txt.bak", false, 0, "要导入的文件应该是natus.txt生日文件!"},
        {7, false, "   ", false, 0, "要导入的文件应该是natus.txt生日文件!"},
    };
    for (const Case& c : cases) {
        const BrowseRule r = VerBrowseRule(c.version, c.second);
        EXPECT_EQ(PathEndingAccepted(QString::fromUtf8(c.path), r), c.accepted) << c.path;
        EXPECT_EQ(r.kind, c.kind) << c.path;
        if (!c.accepted) {
            EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.path;
        }
    }
    EXPECT_EQ(VerBrowseRule(3, false).title, QStringLiteral("从v4.0导出的制表符分割的文本文件(*.txt)导入生日记录"));
    EXPECT_EQ(VerBrowseRule(0, true).title, QStringLiteral("从v5.2导出的Excel文件(*.xlsx *.xls)导入生日记录"));
}

TEST(VerSecondOption, ExcelForTheNewestDatabaseForFourElseHidden)
{
    EXPECT_EQ(VerSecondOption(0).caption, QStringLiteral("Excel文件"));
    EXPECT_TRUE(VerSecondOption(0).shown);
    EXPECT_EQ(VerSecondOption(3).caption, QStringLiteral("MDB数据库"));
    EXPECT_TRUE(VerSecondOption(3).shown);
    EXPECT_FALSE(VerSecondOption(1).shown);
    EXPECT_TRUE(VerChangeHint(3).startsWith(QStringLiteral("从v4.x导入数据时")));
    EXPECT_TRUE(VerChangeHint(1).isEmpty());
}

TEST_F(RunImportTest, ATextFileWithSettingsAndContactsOpensThePreview)
{
    const QStringList block{SettingsLine("[ver5.2]", classTabValues()), SettingsLine("[khclass]", {QStringLiteral("销售部")})};
    const QString path = write("a.txt", block + QStringList{QStringLiteral("[姓名]\t[类别]"), QStringLiteral("甲"),
                                                            QStringLiteral("\t无名"), QStringLiteral("乙"),
                                                            QStringLiteral("丙")});
    RunImport(0, false, path, kVerNow, port);
    ASSERT_EQ(port.previews, 1);
    EXPECT_EQ(port.caption, QStringLiteral("从v5.2导出的制表符分割的文本文件(") + path + QStringLiteral(")导入生日记录"));
    EXPECT_EQ(port.cfg, block);
    EXPECT_EQ(port.keys, (QStringList{"R0", "R1", "R2"}));
    EXPECT_EQ(port.settingsRows, 2);
    EXPECT_EQ(port.panel, QStringLiteral("对v5.2导出的制表符分割的文本文件数据分析中,请稍候...2"));
}

TEST_F(RunImportTest, SettingsAloneOpenThePreviewForTheSettings)
{
    const QString path = write("b.txt", {SettingsLine("[ver5.1]", classTabValues()), QStringLiteral("[姓名]\t[类别]")});
    RunImport(1, false, path, kVerNow, port);
    ASSERT_EQ(port.previews, 1);
    EXPECT_TRUE(port.caption.endsWith(QStringLiteral(")导入设置信息")));
    EXPECT_TRUE(port.keys.isEmpty());
}

TEST_F(RunImportTest, ADamagedSettingsBlockIsNotShownAndAloneIsAFailure)
{
    // As the export wrote a template holding a TAB before it put a blank in its place.
    const QString tabbed = QStringLiteral("生日快\t乐");
    const QString damaged = QStringLiteral("[dxcontents26]\t") + GetXorChk(tabbed) + QLatin1Char('\t') + tabbed;
    const QStringList block{SettingsLine("[ver5.2]", classTabValues()), damaged};
    const QString both = write("d.txt", block + QStringList{QStringLiteral("[姓名]"), QStringLiteral("甲")});
    RunImport(0, false, both, kVerNow, port);
    ASSERT_EQ(port.previews, 1);
    EXPECT_TRUE(port.cfg.isEmpty());
    EXPECT_EQ(port.settingsRows, 0);
    EXPECT_EQ(port.keys, QStringList{"R0"});

    const QString alone = write("e.txt", block + QStringList{QStringLiteral("[姓名]")});
    RunImport(0, false, alone, kVerNow, port);
    EXPECT_EQ(port.previews, 1);
    EXPECT_EQ(port.panel, QStringLiteral("从v5.2导出的制表符分割的文本文件(") + alone +
                              QStringLiteral(")导入设置信息,配置信息导入时出错！导入失败！"));
}

TEST_F(RunImportTest, FailuresGoToThePanelWithoutAPreview)
{
    struct Case {
        const char* name;
        int version;
        QStringList lines;
        int noHave;
        QString panel;  // "%1" is the path
    };
    QStringList others(16, QStringLiteral("x"));
    QStringList card(19);
    card[0] = QStringLiteral("甲");
    card[17] = "K1";  // the card number and balance of a version-5.0 line
    card[18] = "0";
    const QString cardLine = card.join(QLatin1Char('\t'));
    const Case cases[] = {
        {"old.txt", 7, {QStringLiteral("\"甲\"")}, -1, QStringLiteral("v1.0生日文件应该是natus.txt,导入失败!")},
        {"empty.txt", 4, {QString()}, -1, QStringLiteral("%1为空，导入失败!")},
        {"card.txt", 2, {cardLine}, 0,
         QStringLiteral("判别卡号时数据库访问失败,从v5.0导出的制表符分割的文本文件(*.txt)导入生日记录失败!")},
        {"bad.txt", 0,
         {SettingsLine("[ver5.2]", classTabValues()), SettingsLine("[others17]", others),
          SettingsLine("[dxcontents26]", {"t"})},
         -1, QStringLiteral("从v5.2导出的制表符分割的文本文件(*.txt)导入生日记录失败!")},
    };
    for (const Case& c : cases) {
        port.noHave = c.noHave;
        const QString path = write(QString::fromUtf8(c.name), c.lines);
        RunImport(c.version, false, path, kVerNow, port);
        EXPECT_EQ(port.panel, c.panel.contains("%1") ? c.panel.arg(path) : c.panel) << c.name;
    }
    EXPECT_EQ(port.previews, 0);
}

TEST_F(RunImportTest, AWorkbookIsReadRowByRowAfterItsTitles)
{
    const QString path = folder.path("book.xls");
    QList<QStringList> sheet{BirthXlsColumns(), fiftyCells(QStringLiteral("甲"), "K1"),
                             fiftyCells(QStringLiteral("乙"), "K1")};
    fakes().excel.books[path]["Sheet1"] = sheet;
    RunImport(0, true, path, kVerNow, port);
    ASSERT_EQ(port.previews, 1);
    EXPECT_EQ(port.caption, QStringLiteral("从v5.2导出的Excel文件(") + path + QStringLiteral(")导入生日记录"));
    EXPECT_EQ(port.keys, (QStringList{"R0", "R1"}));
    EXPECT_EQ(port.firstColumns.value(0), QStringLiteral("甲"));
    EXPECT_EQ(port.firstColumns.value(14), "3");
    EXPECT_TRUE(port.cfg.isEmpty());

    // A sheet of 49 columns.
    QList<QStringList> narrow = sheet;
    for (QStringList& r : narrow)
        r.removeLast();
    fakes().excel.books[path]["Sheet1"] = narrow;
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.panel, QStringLiteral("从v5.2导出的Excel文件(*.xls)导入生日记录失败!工作表Sheet1第1行第50列(AX列)没有标题,"
                                         "应为本软件导出的\"回访日期\",各列须按导出时的顺序排列!"));

    fakes().excel.books[path]["Sheet1"] = {sheet[0]};
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.panel, path + QStringLiteral("为空!"));

    RunImport(0, true, folder.path("none.xls"), kVerNow, port);
    EXPECT_EQ(port.panel, QStringLiteral("从v5.2导出的Excel文件(*.xls)导入生日记录失败!"));

    // A refused workbook says why.
    const QPair<SheetRead, const char*> refusals[] = {
        {SheetRead::Unreadable, ""},
        {SheetRead::NotWorkbook, "文件不是Excel工作簿!"},
        {SheetRead::OldWorkbook, "Excel 95及更早版本的工作簿不能导入,请先在Excel中另存为Excel 97-2003格式!"},
        {SheetRead::Protected, "工作簿设有密码,请先在Excel中取消密码!"},
        {SheetRead::NoSheet, "工作簿中没有名为Sheet1的工作表,请把要导入的工作表改名为Sheet1后再导入!"},
        {SheetRead::Damaged, "文件已损坏!"},
        {SheetRead::TooLarge, "文件内容过多,超出可导入的范围!"},
    };
    for (const auto& [refusal, cause] : refusals) {
        fakes().excel.refusals[path] = refusal;
        RunImport(0, true, path, kVerNow, port);
        EXPECT_EQ(port.panel, QStringLiteral("从v5.2导出的Excel文件(*.xls)导入生日记录失败!") + QString::fromUtf8(cause));
    }
    fakes().excel.refusals.clear();

    // Without an Excel service no workbook is read, however good.
    fakes().excel.books[path]["Sheet1"] = {sheet[0], sheet[1]};
    svc().excel = nullptr;
    port.panel.clear();
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.panel, QStringLiteral("从v5.2导出的Excel文件(*.xls)导入生日记录失败!"));
    EXPECT_EQ(port.previews, 1);
}

TEST_F(RunImportTest, ThePreviousDatabaseGoesToItsOwnWindow)
{
    RunImport(3, true, "/d/natus4.mdb", kVerNow, port);
    EXPECT_EQ(port.mdb, QStringList{"/d/natus4.mdb"});
    EXPECT_EQ(g().gV4Path, "/d/natus4.mdb");
    EXPECT_EQ(port.previews, 0);
    RunImport(3, true, QString(), kVerNow, port);
    EXPECT_EQ(port.mdb.size(), 1) << "an empty path does nothing";
}

// A workbook's rows as people lay them out: a row of titles (the export's,
// or as the text file or a hand writes them) is no contact, nor is the
// caption above it, at the top or repeated on every page of a list made for
// printing; a sheet without titles is contacts from its first row on; titles
// not the export's in order refuse the workbook, naming the column, unless a
// row of titles next to them is the export's.
TEST_F(RunImportTest, TitleRowsCaptionsAndContactsOfAWorkbook)
{
    const QString path = folder.path("客户名单.xlsx");
    const QStringList titles = BirthXlsColumns();
    QStringList spaced = titles;
    spaced[0] = QStringLiteral(" 姓　名 ");
    spaced[2] = QStringLiteral("部门/类型");
    QStringList textFile;  // the titles of the text file, opened in a spreadsheet
    for (const QString& t : titles)
        textFile << QLatin1Char('[') + QString(t).replace(u'_', u'/') + QLatin1Char(']');
    textFile[4] = QStringLiteral("[其他电话]");
    QStringList numbered = titles;
    numbered.prepend(QStringLiteral("序号"));
    QStringList inserted = titles;
    inserted.insert(4, QStringLiteral("微信"));
    QStringList lastMissing = titles;
    lastMissing[49].clear();
    // A row that groups the titles below it: each title of one column merged
    // over both rows, the birthday's two under "生日信息", the wedding day's
    // under "婚日信息".
    QStringList grouping = titles;
    grouping[5] = QStringLiteral("生日信息");
    grouping[6].clear();
    grouping[7] = QStringLiteral("婚日信息");
    grouping[8].clear();
    // The title of names merged over two rows: the row below holds it alone.
    const QStringList nameBelow{QStringLiteral("姓名")};
    const QStringList caption{QStringLiteral("2026年客户生日名单")};
    const auto contact = [](const char* name) { return fiftyCells(QString::fromUtf8(name)); };
    const QString refused = QStringLiteral("从v5.2导出的Excel文件(*.xlsx)导入生日记录失败!工作表Sheet1");
    const QString order = QStringLiteral(",各列须按导出时的顺序排列!");
    const struct {
        const char* name;
        QList<QStringList> rows;
        QStringList names;  // of the contacts taken; none when refused
        QString error;
    } cases[] = {
        {"a caption above the titles", {caption, titles, contact("甲")}, {"甲"}, {}},
        {"two caption rows", {QStringList{QStringLiteral("客户名单")}, QStringList{QStringLiteral("制表人:王")}, spaced,
          contact("甲"), contact("乙")},
         {"甲", "乙"}, {}},
        {"a name with a category above the titles is a contact",
         {QStringList{QStringLiteral("客户名单")}, QStringList{QStringLiteral("丙"), QStringLiteral("客户")}, spaced,
          contact("甲"), contact("乙")},
         {"丙", "甲", "乙"}, {}},
        {"the titles repeated below", {titles, contact("甲"), titles, contact("乙")}, {"甲", "乙"}, {}},
        {"caption and titles on every page",
         {caption, titles, contact("甲"), caption, titles, contact("乙")}, {"甲", "乙"}, {}},
        {"a row of one value not above titles is a contact", {titles, contact("甲"), QStringList{"丙"}, contact("乙")},
         {"甲", "丙", "乙"}, {}},
        {"no title row: the first row is a contact", {contact("甲"), contact("乙")}, {"甲", "乙"}, {}},
        {"titles as the text file writes them", {textFile, contact("甲")}, {"甲"}, {}},
        {"titles of its own", {QStringList(50, QStringLiteral("名字")), contact("甲")}, {},
         refused + QStringLiteral("第1行第1列(A列)的标题是\"名字\",应为本软件导出的\"姓名\"") + order},
        {"a numbering column in front", {caption, numbered, contact("甲")}, {},
         refused + QStringLiteral("第2行第1列(A列)的标题是\"序号\",应为本软件导出的\"姓名\"") + order},
        {"a column inserted", {inserted, contact("甲")}, {},
         refused + QStringLiteral("第1行第5列(E列)的标题是\"微信\",应为本软件导出的\"其它电话\"") + order},
        {"a title left out", {caption, lastMissing, contact("甲")}, {},
         refused + QStringLiteral("第2行第50列(AX列)没有标题,应为本软件导出的\"回访日期\"") + order},
        {"other titles further down", {contact("甲"), numbered, contact("乙")}, {},
         refused + QStringLiteral("第2行第1列(A列)的标题是\"序号\",应为本软件导出的\"姓名\"") + order},
        {"a row grouping the titles above them", {caption, grouping, titles, contact("甲")}, {"甲"}, {}},
        {"the title of names merged over two rows", {titles, nameBelow, contact("甲")}, {"甲"}, {}},
        {"two rows of titles, neither the export's", {grouping, lastMissing, contact("甲")}, {},
         refused + QStringLiteral("第2行第50列(AX列)没有标题,应为本软件导出的\"回访日期\"") + order},
        {"other titles after an empty row under the titles", {titles, {}, numbered, contact("甲")}, {},
         refused + QStringLiteral("第3行第1列(A列)的标题是\"序号\",应为本软件导出的\"姓名\"") + order},
        {"a sign-in sheet's second page pasted under the list",
         {titles, contact("甲"), contact("乙"), {QStringLiteral("姓名"), QStringLiteral("签到时间"), QStringLiteral("签名")},
          contact("丙")},
         {}, refused + QStringLiteral("第4行第2列(B列)的标题是\"签到时间\",应为本软件导出的\"类别\"") + order},
    };
    for (const auto& c : cases) {
        QList<QStringList> rows = c.rows;
        for (QStringList& r : rows)
            r.resize(50);
        fakes().excel.books[path] = {{QStringLiteral("Sheet1"), rows}};
        port.keys.clear();
        port.names.clear();
        port.panel.clear();
        const int before = port.previews;
        RunImport(0, true, path, kVerNow, port);
        EXPECT_EQ(port.previews, before + (c.error.isEmpty() ? 1 : 0)) << c.name;
        EXPECT_EQ(port.names, c.names) << c.name;
        if (!c.error.isEmpty()) {
            EXPECT_EQ(port.panel, c.error) << c.name;
        }
    }
}

// The program's export sorted with its title row inside the range: the
// contacts above the titles are imported as those below them.
TEST_F(RunImportTest, EveryContactOfASortedExportIsImported)
{
    const QString path = folder.path("排序后.xlsx");
    QList<QStringList> rows;
    for (int i = 0; i < 60; ++i) {
        if (i == 22)
            rows << BirthXlsColumns();
        rows << fiftyCells(QStringLiteral("客%1").arg(i));
    }
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"), rows}};
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.names.size(), 60) << port.panel.toStdString();
    EXPECT_TRUE(port.unticked.isEmpty());
}

// A sheet that says why it cannot be read: an empty Sheet1 beside the list
// in another sheet; the export with columns deleted, by its first missing
// title.
TEST_F(RunImportTest, AnEmptyOrCutSheetSaysWhy)
{
    const QString path = folder.path("book.xlsx");
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"), {}},
                                 {QStringLiteral("Sheet2"), {BirthXlsColumns(), fiftyCells(QStringLiteral("甲"))}}};
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.panel, QStringLiteral("从v5.2导出的Excel文件(*.xlsx)导入生日记录失败!工作表Sheet1是空的,"
                                         "工作簿中的其他工作表(Sheet2)有数据!本软件只导入名为Sheet1的工作表中的生日记录,"
                                         "请把要导入的记录复制到工作表Sheet1中后再导入!"));
    // Sheet1 holding only the titles, the list on Sheet2.
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"), {BirthXlsColumns()}},
                                 {QStringLiteral("Sheet2"), {BirthXlsColumns(), fiftyCells(QStringLiteral("甲"))}}};
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.panel, QStringLiteral("从v5.2导出的Excel文件(*.xlsx)导入生日记录失败!工作表Sheet1中没有生日记录,"
                                         "工作簿中的其他工作表(Sheet2)有数据!本软件只导入名为Sheet1的工作表中的生日记录,"
                                         "请把要导入的记录复制到工作表Sheet1中后再导入!"));

    QList<QStringList> cut{BirthXlsColumns().mid(0, 25) + BirthXlsColumns().mid(49)};
    cut << QStringList{QStringLiteral("甲")};
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"), cut}};
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.panel, QStringLiteral("从v5.2导出的Excel文件(*.xlsx)导入生日记录失败!工作表Sheet1第1行第26列(Z列)的标题是"
                                         "\"回访日期\",应为本软件导出的\"附加提醒1名称\",各列须按导出时的顺序排列!"));
}

// 65,535 contacts are taken whatever rows lie above their titles; one more
// refuses the workbook.
TEST_F(RunImportTest, AWorkbookHoldsAsManyContactsAsAnOldSheetUnderACaption)
{
    const QString path = folder.path("book.xls");
    QList<QStringList> rows{{QStringLiteral("2026年客户生日名单")}, {QStringLiteral("制表人:王")}, BirthXlsColumns()};
    for (int i = 0; i < kWorkbookMaxContacts; ++i)
        rows << QStringList{QStringLiteral("客%1").arg(i), QStringLiteral("客户")};
    LoadedFile in;
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"), rows}};
    ASSERT_TRUE(LoadWorkbook52(path, kVerNow, in)) << in.error.toStdString();
    EXPECT_EQ(in.records.size(), size_t(kWorkbookMaxContacts));
    EXPECT_EQ(in.records.back().columns.at(0), QStringLiteral("客65534"));

    rows << QStringList{QStringLiteral("客多"), QStringLiteral("客户")};
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"), rows}};
    EXPECT_FALSE(LoadWorkbook52(path, kVerNow, in));
    EXPECT_TRUE(in.records.empty());
    EXPECT_EQ(in.error, QStringLiteral("从v5.2导出的Excel文件(*.xls)导入生日记录失败!"
                                       "工作表Sheet1过大,超出可导入的范围(最多65535条生日记录)!"));

    // More rows of one value above the titles than a sheet holds contacts
    // are their caption all the same; without titles below them they are
    // contacts, too many.
    QList<QStringList> captions;
    for (int i = 0; i < 70000; ++i)
        captions << QStringList{QStringLiteral("说明%1").arg(i)};
    captions.front().resize(50);  // the sheet as wide as the export
    QList<QStringList> titled = captions;
    titled << BirthXlsColumns() << fiftyCells(QStringLiteral("甲")) << fiftyCells(QStringLiteral("乙"))
           << fiftyCells(QStringLiteral("丙"));
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"), titled}};
    ASSERT_TRUE(LoadWorkbook52(path, kVerNow, in)) << in.error.toStdString();
    EXPECT_EQ(in.records.size(), 3u);
    EXPECT_EQ(in.captions, 70000);
    EXPECT_EQ(RowsNotice(in), QStringLiteral("栏目标题行上方的70000行说明文字(说明0、说明1、说明2等)不是生日记录,未列出!"));
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"), captions}};
    EXPECT_FALSE(LoadWorkbook52(path, kVerNow, in));
    EXPECT_EQ(in.error, QStringLiteral("从v5.2导出的Excel文件(*.xls)导入生日记录失败!"
                                       "工作表Sheet1过大,超出可导入的范围(最多65535条生日记录)!"));
}

// A workbook of one sheet is read whatever its name (LibreOffice names the
// sheet of a CSV file after the file); of several, only one named Sheet1.
TEST_F(RunImportTest, TheOnlySheetOfAWorkbookIsReadWhateverItsName)
{
    const QString path = folder.path("客户名单.xls");
    const QList<QStringList> sheet{BirthXlsColumns(), fiftyCells(QStringLiteral("甲"))};
    fakes().excel.books[path] = {{QStringLiteral("客户名单"), sheet}};
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.names, QStringList{QStringLiteral("甲")}) << port.panel.toStdString();

    // What it says of the sheet names the sheet it read (here one without
    // titles, whose width tells).
    QList<QStringList> narrow{sheet[1]};
    narrow[0].removeLast();
    fakes().excel.books[path] = {{QStringLiteral("客户名单"), narrow}};
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.panel,
              QStringLiteral("从v5.2导出的Excel文件(*.xls)导入生日记录失败!工作表客户名单只有49列,少于本软件导出的50列!"));

    fakes().excel.books[path] = {{QStringLiteral("客户名单"), sheet}, {QStringLiteral("Sheet2"), sheet}};
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.panel, QStringLiteral("从v5.2导出的Excel文件(*.xls)导入生日记录失败!"
                                         "工作簿中没有名为Sheet1的工作表,请把要导入的工作表改名为Sheet1后再导入!"));
}

// Sheet1 alone is read; the preview names the other sheets that hold rows.
TEST_F(RunImportTest, OtherSheetsThatHoldRowsAreNamed)
{
    const QString path = folder.path("book.xlsx");
    const QList<QStringList> sheet{BirthXlsColumns(), fiftyCells(QStringLiteral("甲"))};
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"), sheet},
                                 {QStringLiteral("Sheet2"), {fiftyCells(QStringLiteral("乙"))}},
                                 {QStringLiteral("Sheet3"), {QStringList(50)}}};
    LoadedFile in;
    ASSERT_TRUE(LoadWorkbook52(path, kVerNow, in)) << in.error.toStdString();
    ASSERT_EQ(in.records.size(), 1u);
    EXPECT_EQ(in.records[0].columns.at(0), QStringLiteral("甲"));
    EXPECT_TRUE(RowsNotices(in).contains(
        QStringLiteral("工作簿中的其他工作表(Sheet2)也有数据,本软件只导入工作表Sheet1中的生日记录,这些工作表未读入!")))
        << RowsNotice(in).toStdString();

    fakes().excel.books[path].remove(QStringLiteral("Sheet2"));
    ASSERT_TRUE(LoadWorkbook52(path, kVerNow, in));
    EXPECT_EQ(RowsNotice(in), QString());
}

// The rows a sheet hides are listed, ticked where they read as contacts and
// repeat none, and the preview says which; and so it says of the rows it
// cannot list.
TEST_F(RunImportTest, RowsTheSheetHidesAreListedUnticked)
{
    const QString path = folder.path("book.xls");
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"),
                                  {BirthXlsColumns(), fiftyCells(QStringLiteral("甲")), fiftyCells(QStringLiteral("乙")),
                                   fiftyCells(QStringLiteral("丙"))}}};
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.names, (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
    EXPECT_TRUE(port.unticked.isEmpty());
    EXPECT_TRUE(port.notice.isEmpty());

    fakes().excel.hiddenRows[path] = {2, 3};
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.names, (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
    EXPECT_TRUE(port.unticked.isEmpty());
    EXPECT_EQ(port.notice, QStringLiteral("工作表中隐藏的2行(乙、丙)也已列出并选中,如果不需要导入,请取消选择!"));

    // Nor is a row of values without a name dropped without a word.
    fakes().excel.books[path][QStringLiteral("Sheet1")] << fiftyCells(QString());
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.names.size(), 3);
    EXPECT_EQ(port.notice, QStringLiteral("工作表中隐藏的2行(乙、丙)也已列出并选中,如果不需要导入,请取消选择!"
                                          "另有1行没有姓名,未列出,不能导入!"));

    fakes().excel.books[path][QStringLiteral("Sheet1")] << fiftyCells(QStringLiteral("丁"));
    fakes().excel.hiddenRows[path] = {1, 2, 3, 5};
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.notice, QStringLiteral("工作表中隐藏的4行(甲、乙、丙等)也已列出并选中,如果不需要导入,请取消选择!"
                                          "另有1行没有姓名,未列出,不能导入!"));

    // The notice says what the list shows of them: a hidden row that
    // repeats a name above it, or that reads as a total, is unticked.
    // (A row as the export writes it is a contact whatever its name.)
    QStringList total(50);
    total[0] = QStringLiteral("合计");
    total[1] = QStringLiteral("4人");
    fakes().excel.books[path][QStringLiteral("Sheet1")] << fiftyCells(QStringLiteral("甲")) << total;
    fakes().excel.hiddenRows[path] = {2, 6};
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.unticked, (QStringList{QStringLiteral("甲"), QStringLiteral("合计")}));
    EXPECT_TRUE(port.notice.startsWith(QStringLiteral("工作表中隐藏的2行(乙、甲)也已列出,其中1行已选中,如果不需要导入,请取消选择!")))
        << port.notice.toStdString();
    fakes().excel.hiddenRows[path] = {6, 7};
    RunImport(0, true, path, kVerNow, port);
    EXPECT_TRUE(port.notice.startsWith(QStringLiteral("工作表中隐藏的2行(甲、合计)也已列出,但未选中,如果需要导入,请选中!")))
        << port.notice.toStdString();
    fakes().excel.hiddenRows.clear();
}

// Columns after the fiftieth are kept under their titles, counted among the
// values kept; what they hold is weighed against what an import holds before
// it is copied.
TEST_F(RunImportTest, ColumnsAfterTheFiftiethAreKeptAndWeighed)
{
    const QString path = folder.path("book.xlsx");
    QStringList titles = BirthXlsColumns();
    titles << QStringLiteral("微信") << QStringLiteral("生日礼品");
    QStringList jia = fiftyCells(QStringLiteral("甲"));
    jia << QStringLiteral("wx_jia") << QStringLiteral("鲜花");
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"), {titles, jia}}};
    LoadedFile in;
    ASSERT_TRUE(LoadWorkbook52(path, kVerNow, in)) << in.error.toStdString();
    ASSERT_EQ(in.records.size(), 1u);
    EXPECT_EQ(in.records[0].beizhu, QStringLiteral("微信:wx_jia>>生日礼品:鲜花"));
    EXPECT_EQ(in.keptValues, 2);

    const QString huge(8 << 20, QChar(u'字'));
    for (int i = 0; i < 10; ++i)
        jia << huge;
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"), {titles, jia}}};
    EXPECT_FALSE(LoadWorkbook52(path, kVerNow, in));
    EXPECT_EQ(in.error, QStringLiteral("从v5.2导出的Excel文件(*.xlsx)导入生日记录失败!") + TooMuchText());
    EXPECT_TRUE(in.records.empty());
}

// A note under the list is listed unticked and named by its row; a caption
// above the titles is passed over and named.
TEST_F(RunImportTest, NotesAndCaptionsAreNamedInThePreview)
{
    const QString path = folder.path("book.xlsx");
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"),
                                  {{QStringLiteral("2026年客户名单")}, BirthXlsColumns(), fiftyCells(QStringLiteral("甲")),
                                   fiftyCells(QStringLiteral("乙")), {}, {QStringLiteral("注:以上为2024年会员,共2人")}}}};
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.names, (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("注:以上为2024年会员共2人")}));
    EXPECT_EQ(port.unticked, QStringList{QStringLiteral("注:以上为2024年会员共2人")});
    EXPECT_EQ(port.notice, QStringLiteral("有1行像是说明文字或签名(是标签、说明文字或签名:第6行\"注:以上为2024年会员共2人\"),已列出但未选中,"
                                          "如果是生日记录,请选中后再导入!"
                                          "栏目标题行上方的1行说明文字(2026年客户名单)不是生日记录,未列出!"));
}

// Cells that cannot be read are counted where their rows are taken, or told
// of for want of a name, never in a caption or a row of titles; the first
// three of each kind are named by row and column.
TEST_F(RunImportTest, TheCellsThatCouldNotBeReadAreCountedWhereTheirRowsCount)
{
    const QString path = folder.path("book.xlsx");
    const QStringList titles = BirthXlsColumns();
    const QStringList caption{QString()};  // a caption made by a formula saved without its result
    const QStringList named{QStringLiteral("甲")};  // a name beside a cell that cannot be read
    const FaultyCell noName{0, CellFault::NoResult}, noMobile{3, CellFault::NoResult}, error{5, CellFault::Error},
        staleName{0, CellFault::Stale};
    const QString unread = QStringLiteral("个公式单元格没有保存计算结果,本软件不计算公式,已按空白读入(");
    const QString toDo = QStringLiteral(";如需导入公式的结果,请用Excel或LibreOffice打开并保存该文件后再导入!");
    const QString advice = QStringLiteral(")") + toDo;
    const QString rowsOfThem = QStringLiteral(");有1行只有这样的公式,已按空行处理,未列出") + toDo;
    const struct {
        const char* name;
        QList<QStringList> rows;
        QMap<int, QList<FaultyCell>> faulty;  // by row, from 0
        QStringList names;                    // of the contacts taken
        QString notice;                       // or the failure, when none is taken
    } cases[] = {
        // A row whose only values are such formulas shows what they compute,
        // which is not known: it is no row of the list, only told of.
        {"a caption above the titles", {caption, titles, fiftyCells("乙")}, {{0, {noName}}}, {"乙"},
         QStringLiteral("有1") + unread + QStringLiteral("第1行\"姓名\"") + rowsOfThem},
        {"a caption above titles repeated below",
         {titles, fiftyCells("乙"), caption, titles, fiftyCells("丙")}, {{2, {noName}}}, {"乙", "丙"},
         QStringLiteral("有1") + unread + QStringLiteral("第3行\"姓名\"") + rowsOfThem},
        {"a formula filled down past the last contact, a name alone after it",
         {titles, fiftyCells("乙"), {}, {}, {QStringLiteral("王五")}}, {{2, {noMobile}}, {3, {noMobile, noName}}},
         {"乙", "王五"},
         QStringLiteral("有1行像是说明文字或签名(在最后一条记录下方的空行之后,只有姓名:第5行\"王五\"),已列出但未选中,"
                        "如果是生日记录,请选中后再导入!有3") + unread +
             QStringLiteral("第3行\"移动电话\"、第4行\"移动电话\"、第4行\"姓名\"") +
             QStringLiteral(");有2行只有这样的公式,已按空行处理,未列出") + toDo},
        {"nothing but such rows", {titles, {}}, {{1, {noMobile}}}, {},
         path + QStringLiteral("中没有可导入的生日记录!有1") + unread + QStringLiteral("第2行\"移动电话\"") + rowsOfThem},
        {"titles that cannot be read are told as missing", {titles, fiftyCells("乙")}, {{0, {noMobile}}}, {},
         QStringLiteral("从v5.2导出的Excel文件(*.xlsx)导入生日记录失败!工作表Sheet1第1行第4列(D列)没有标题,"
                        "应为本软件导出的\"移动电话\",各列须按导出时的顺序排列!")},
        {"a name beside such a cell is no caption",
         {titles, named, titles, fiftyCells("乙")}, {{1, {noMobile}}}, {"甲", "乙"},
         QStringLiteral("有1") + unread + QStringLiteral("第2行\"移动电话\"") + advice},
        {"contacts and a row whose name cannot be read",
         {titles, fiftyCells("乙"), fiftyCells(QString()), fiftyCells("丙")},
         {{1, {noMobile, error}}, {2, {noName}}, {3, {error}}}, {"乙", "丙"},
         QStringLiteral("另有1行没有姓名,未列出,不能导入!有2") + unread +
             QStringLiteral("第2行\"移动电话\"、第3行\"姓名\"") + advice +
             QStringLiteral("有2个单元格是错误值(如#N/A),未能读出(第2行\"公/农历生日\"、第4行\"公/农历生日\")!")},
        {"more than three named",
         {titles, fiftyCells("乙"), fiftyCells("丙"), fiftyCells("丁"), fiftyCells("戊")},
         {{1, {noMobile}}, {2, {noMobile}}, {3, {noMobile}}, {4, {noMobile}}}, {"乙", "丙", "丁", "戊"},
         QStringLiteral("有4") + unread + QStringLiteral("第2行\"移动电话\"、第3行\"移动电话\"、第4行\"移动电话\"等") +
             advice},
        // A formula's result in a workbook to be computed again is read, and
        // named; it is one value where it holds a text.
        {"results that may be stale, named", {titles, fiftyCells("乙"), fiftyCells("丙")}, {{1, {staleName}}, {2, {staleName}}},
         {"乙", "丙"},
         QStringLiteral("文件要求打开时重新计算公式,有2个公式单元格读入的是文件中保存的结果,可能不是最新值"
                        "(第2行\"姓名\"、第3行\"姓名\"),请核对,或用Excel打开并保存该文件后再导入!")},
        // XlsxWriter saves a 0 for each: a row of nothing else shows what
        // its formulas compute, which is not known.
        {"results saved as 0s filled down past the last contact",
         {titles, fiftyCells("乙"), {{}, {}, {}, {}, {}, {"0"}}, {{}, {}, {}, {}, {}, {"0"}}},
         {{2, {{5, CellFault::Stale}}}, {3, {{5, CellFault::Stale}}}}, {"乙"},
         QStringLiteral("文件要求打开时重新计算公式,有2个公式单元格读入的是文件中保存的结果,可能不是最新值"
                        "(第3行\"公/农历生日\"、第4行\"公/农历生日\");有2行只有保存的结果为0的公式,可能未经计算,"
                        "已按空行处理,未列出;请核对,或用Excel打开并保存该文件后再导入!")},
        {"names made by formulas, their results saved as 0s", {titles, {"0"}, {"0"}}, {{1, {staleName}}, {2, {staleName}}},
         {},
         path + QStringLiteral("中没有可导入的生日记录!文件要求打开时重新计算公式,有2个公式单元格读入的是文件中保存的结果,"
                               "可能不是最新值(第2行\"姓名\"、第3行\"姓名\");有2行只有保存的结果为0的公式,可能未经计算,"
                               "已按空行处理,未列出;请核对,或用Excel打开并保存该文件后再导入!")},
        {"a caption of one stale result above titles repeated below",
         {titles, fiftyCells("乙"), named, titles, fiftyCells("丙")}, {{2, {staleName}}}, {"乙", "丙"},
         QStringLiteral("栏目标题行上方的1行说明文字(甲)不是生日记录,未列出!")},
        // Such a result is judged as the file holds it, as a copy of the
        // file saved again shows it: a count is a total.
        {"counts made by formulas, to be computed again",
         {titles, fiftyCells("乙"), fiftyCells("丙"), {QStringLiteral("共2人")},
          {QStringLiteral("合计"), {}, {}, QStringLiteral("2")}},
         {{3, {staleName}}, {4, {{3, CellFault::Stale}}}}, {"乙", "丙", "共2人", "合计"},
         QStringLiteral("有2行像是小计或合计(是小计、合计或人数:第4行\"共2人\"、第5行\"合计\"),已列出但未选中,"
                        "如果是生日记录,请选中后再导入!"
                        "文件要求打开时重新计算公式,有2个公式单元格读入的是文件中保存的结果,可能不是最新值"
                        "(第4行\"姓名\"、第5行\"移动电话\"),请核对,或用Excel打开并保存该文件后再导入!")},
        {"no name could be read", {titles, fiftyCells(QString())}, {{1, {noName}}}, {},
         path + QStringLiteral("中的1行都没有姓名,没有可导入的生日记录!有1") + unread + QStringLiteral("第2行\"姓名\"") +
             advice},
    };
    for (const auto& c : cases) {
        QList<QStringList> rows = c.rows;
        for (QStringList& r : rows)
            r.resize(50);
        fakes().excel.books[path] = {{QStringLiteral("Sheet1"), rows}};
        fakes().excel.faultyCells[path] = c.faulty;
        port.names.clear();
        port.notice.clear();
        port.panel.clear();
        RunImport(0, true, path, kVerNow, port);
        EXPECT_EQ(port.names, c.names) << c.name;
        EXPECT_EQ(c.names.isEmpty() ? port.panel : port.notice, c.notice) << c.name;
    }
    fakes().excel.faultyCells.clear();
}

// The titles of a workbook's failures name the kind of file chosen.
TEST_F(RunImportTest, AnXlsxWorkbooksFailuresNameItsKind)
{
    for (const char* name : {"book.xlsx", "BOOK.XLSX"}) {
        const QString path = folder.path(QString::fromUtf8(name));
        fakes().excel.refusals[path] = SheetRead::Damaged;
        RunImport(0, true, path, kVerNow, port);
        EXPECT_EQ(port.panel, QStringLiteral("从v5.2导出的Excel文件(*.xlsx)导入生日记录失败!文件已损坏!")) << name;
    }
}

// What the import holds is bounded: the remarks and card histories of a file
// past kImportTextChars refuse it whole, however few its rows.
TEST_F(RunImportTest, AWorkbookOfMoreRemarkThanAnImportHoldsIsRefused)
{
    const QString path = folder.path("book.xlsx");
    QList<QStringList> rows{BirthXlsColumns()};
    const QString remark(32767, QChar(u'备'));
    for (qint64 held = 0; held <= kImportTextChars; held += remark.size()) {
        rows << fiftyCells(QStringLiteral("客%1").arg(rows.size()));
        rows.back()[24] = remark;
    }
    fakes().excel.books[path]["Sheet1"] = rows;
    const int before = port.previews;
    RunImport(0, true, path, kVerNow, port);
    EXPECT_EQ(port.previews, before);
    EXPECT_EQ(port.panel, QStringLiteral("从v5.2导出的Excel文件(*.xlsx)导入生日记录失败!文件内容过多,超出可导入的范围!"));
    // One row fewer is read whole.
    rows.removeLast();
    fakes().excel.books[path]["Sheet1"] = rows;
    RunImport(0, true, path, kVerNow, port);
    ASSERT_EQ(port.previews, before + 1) << port.panel.toStdString();
    EXPECT_EQ(port.keys.size(), rows.size() - 1);
}
