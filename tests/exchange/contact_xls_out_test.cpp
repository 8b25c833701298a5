#include "exchange/contact_xls_out.h"
#include "exchange/contact_file_out.h"
#include "exchange/file_loaders.h"
#include "exchange/preview_rows.h"
#include "xlsx_read.h"

#include "core/tab_type.h"
#include "core/station.h"
#include "platform/real/factories.h"
#include "platform/real/sheet_cells.h"
#include "platform/services.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/xlsx_writer.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const std::array<bool, 8> kXlsAllTabs{true, true, true, true, true, true, true, true};

// A row of fifty cells, the given ones filled.
QStringList fiftyCells(std::initializer_list<std::pair<int, const char*>> filled)
{
    QStringList c(50);
    for (const auto& [at, text] : filled)
        c[at] = QString::fromUtf8(text);
    return c;
}

class ContactXlsOutTest : public testing::Test {
protected:
    void SetUp() override
    {
        db = folder.newDb();
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), db));
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        out = folder.path(QStringLiteral("导出.xlsx"));
        svc().excel = excel.get();
    }
    bool write(const std::array<bool, 8>& tabs)
    {
        return OutBirthToXls(tabs, [this](const QString& t) { texts << t; }, out);
    }
    QList<QStringList> sheet1() const
    {
        const QList<XlsxSheet> sheets = ReadXlsx(out);
        EXPECT_EQ(sheets.size(), 1);
        if (sheets.isEmpty())
            return {};
        EXPECT_EQ(sheets[0].name, "Sheet1");
        return sheets[0].rows;
    }

    const std::unique_ptr<Excel> excel{MakeRealExcel()};
    TestFolder folder;
    QString db, out;
    QStringList texts;
};

}  // namespace

TEST_F(ContactXlsOutTest, SheetHoldsTheRecordLineValuesWithNumbersAndBarePhones)
{
    AddContactOn(db, TestContact(QStringLiteral("O'Brien \"张\""))
                         .set("Tel", "13800138000")
                         .set("gdTel", " 010-1234 ")
                         .set("strSr", QStringLiteral("农历1984年闰10月01日"))
                         .set("No", "C1")
                         .set("Jifen", 30)
                         .set("intNums", 7)
                         .set("Beizhu", QStringLiteral("第一行>>第二行"))
                         .set("AboutFj7", QStringLiteral("妈妈"))
                         .set("strSrFj7", QStringLiteral("公历1950年 03月05日"))
                         .set("strHfr", QStringLiteral("公历2025年 06月01日")));
    ASSERT_TRUE(write(kXlsAllTabs));
    const QList<XlsxSheet> sheets = ReadXlsx(out);
    ASSERT_EQ(sheets.size(), 1);
    const XlsxSheet& s = sheets[0];
    ASSERT_EQ(s.rows.size(), 2);
    EXPECT_EQ(s.rows[0], BirthXlsColumns());
    ASSERT_EQ(BirthXlsColumns().size(), 50);
    EXPECT_EQ(BirthXlsColumns()[4], QStringLiteral("其它电话"));
    EXPECT_EQ(BirthXlsColumns()[48], QStringLiteral("附加提醒8提醒方式"));
    QStringList r = s.rows[1];
    while (r.size() < 50)
        r << QString();
    EXPECT_EQ(r[0], QStringLiteral("O'Brien \"张\""));
    EXPECT_EQ(r[3], "13800138000");
    EXPECT_EQ(r[4], "010-1234");
    EXPECT_EQ(r[5], QStringLiteral("1984-闰10-01"));
    EXPECT_EQ(r[6], QStringLiteral("按农历提醒"));
    EXPECT_EQ(r[7], "");
    EXPECT_EQ(r[11], "30");
    EXPECT_EQ(r[14], "7");
    EXPECT_EQ(s.numberCols[1], (QList<int>{11, 14}));
    EXPECT_EQ(r[24], QStringLiteral("第一行>>第二行"));
    EXPECT_EQ(r[46], QStringLiteral("妈妈"));
    EXPECT_EQ(r[47], QStringLiteral("1950-03-05"));
    EXPECT_EQ(r[48], QStringLiteral("按公历提醒"));
    EXPECT_EQ(r[49], QStringLiteral("2025-06-01"));
    EXPECT_EQ(texts.last(), QStringLiteral("1条生日记录成功导出到") + out);
    EXPECT_TRUE(texts.contains(QStringLiteral("生日导出到外部Excel文件进行中...1")));
}

TEST_F(ContactXlsOutTest, CategoriesFollowTheTicks)
{
    AddContactOn(db, TestContact(QStringLiteral("甲")).set("Type", QStringLiteral("客户")));
    AddContactOn(db, TestContact(QStringLiteral("乙")).set("Type", QStringLiteral("陌生")));
    AddContactOn(db, TestContact(QStringLiteral("丙")).set("Type", QStringLiteral("同事")));
    struct Case {
        std::array<bool, 8> tabs;
        QStringList names;
    };
    const Case cases[] = {
        {{true, false, false, false, false, false, false, false}, {QStringLiteral("甲")}},
        {{false, false, false, false, false, false, false, true}, {QStringLiteral("乙")}},
        {{false, true, false, false, false, false, false, true}, {QStringLiteral("丙"), QStringLiteral("乙")}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(write(c.tabs));
        QStringList names;
        const QList<QStringList> rows = sheet1();
        for (qsizetype i = 1; i < rows.size(); ++i)
            names << rows[i].value(0);
        EXPECT_EQ(names, c.names);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows[0].size(), 50) << "the column names even without rows";
        EXPECT_EQ(texts.last(), QString::number(c.names.size()) + QStringLiteral("条生日记录成功导出到") + out);
    }
}

TEST_F(ContactXlsOutTest, FailuresKeepTheFileThatWasThere)
{
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ExecOn(db, "DROP TABLE birthday");
    EXPECT_FALSE(write(kXlsAllTabs));
    EXPECT_EQ(texts.last(), QStringLiteral("数据库共享冲突,生日记录导出到") + out + QStringLiteral("失败!"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    EXPECT_FALSE(QFile::exists(out + QStringLiteral(".tmp")));

    for (const QString& bad : {folder.path(QStringLiteral("无此目录/导出.xlsx")), db}) {
        out = bad;
        EXPECT_FALSE(write(kXlsAllTabs));
        EXPECT_EQ(texts.last(), QStringLiteral("生日记录导出到") + out + QStringLiteral("失败!"));
    }
    EXPECT_TRUE(ValueOn(db, "SELECT count(*) FROM TabType").isValid()) << "the database is never replaced";
}

// What the export writes, the workbook import reads back as the same contacts.
TEST_F(ContactXlsOutTest, ExportedWorkbookImportsBackAsTheSameContacts)
{
    AddContactOn(db, TestContact(QStringLiteral("张三"))
                         .set("Tel", "13800138000")
                         .set("strSr", QStringLiteral("农历1984年闰10月01日"))
                         .set("Beizhu", QStringLiteral("第一行>>第二行")));
    AddContactOn(db, TestContact(QStringLiteral("李四")).set("Tel", "13900139000").set("Company", QStringLiteral("甲公司")));
    // A control character, which the workbook holds escaped, and a text that
    // reads like such an escape.
    AddContactOn(db, TestContact(QStringLiteral("王五"))
                         .set("Company", QStringLiteral("甲_x0041_乙_x005F_"))
                         .set("Beizhu", QStringLiteral("备注\x01_x000D_")));

    // A shop's own department kept as a contact, named as a label is.
    AddContactOn(db, TestContact(QStringLiteral("门店")).set("Tel", "13700137000").set("gdTel", QStringLiteral("无")));
    ASSERT_TRUE(write(kXlsAllTabs));

    LoadedFile in;
    ASSERT_TRUE(LoadWorkbook52(out, QDateTime(QDate(2026, 12, 14), QTime(9, 0)), in)) << in.error.toStdString();
    ASSERT_EQ(in.records.size(), 4u);
    QMap<QString, ImportRecord> byName;
    for (const ImportRecord& r : in.records) {
        byName.insert(r.columns[0], r);
        EXPECT_EQ(r.doubt, RowDoubt::None) << r.columns[0].toStdString();
    }
    ASSERT_TRUE(byName.contains(QStringLiteral("张三")));
    ASSERT_TRUE(byName.contains(QStringLiteral("李四")));
    EXPECT_EQ(byName[QStringLiteral("张三")].columns[3], "13800138000");
    // The preview holds the lunar date in its intermediate form until the commit.
    EXPECT_EQ(byName[QStringLiteral("张三")].columns[5], QStringLiteral("1984-闰10-01"));
    EXPECT_EQ(byName[QStringLiteral("张三")].columns[6], QStringLiteral("按农历提醒"));
    EXPECT_EQ(byName[QStringLiteral("李四")].columns[20], QStringLiteral("甲公司"));
    EXPECT_EQ(byName[QStringLiteral("王五")].columns[20], QStringLiteral("甲_x0041_乙_x005F_"));
    EXPECT_EQ(byName[QStringLiteral("王五")].beizhu, QStringLiteral("备注\x01_x000D_"));
}

TEST_F(ContactXlsOutTest, ATabInACellStaysInItsColumn)
{
    // A workbook edited in a spreadsheet: a TAB in the company's cell.
    QByteArray row = R"(<row r="2"><c r="A2" t="inlineStr"><is><t>张三</t></is></c>)"
                     R"(<c r="U2" t="inlineStr"><is><t>甲&#9;公司</t></is></c><c r="V2" t="inlineStr"><is><t>地址_x0009_一</t></is></c>)"
                     R"(<c r="AX2" t="inlineStr"><is><t>尾</t></is></c></row>)";
    QByteArray titles = R"(<row r="1">)";
    for (const QString& t : BirthXlsColumns())
        titles += R"(<c t="inlineStr"><is><t>)" + t.toUtf8() + "</t></is></c>";
    titles += "</row>";
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ZipBytes(XlsxParts(SheetXml(titles + row))));
    f.close();
    LoadedFile in;
    ASSERT_TRUE(LoadWorkbook52(out, QDateTime(QDate(2026, 12, 14), QTime(9, 0)), in)) << in.error.toStdString();
    ASSERT_EQ(in.records.size(), 1u);
    EXPECT_EQ(in.records[0].columns[20], QStringLiteral("甲 公司"));
    EXPECT_EQ(in.records[0].columns[21], QStringLiteral("地址 一"));
}

TEST_F(ContactXlsOutTest, AnExportOfManyCardHistoriesReadsBack)
{
    // 5,000 contacts with every field filled and 240 entries of card history
    // each: a workbook of some hundred kilobytes whose shared histories its
    // cells name some forty million characters' worth.
    {
        Db d;
        ASSERT_TRUE(d.open(db, DbDefaultKey()) && d.begin());
        for (int i = 0; i < 5000; ++i)
            ASSERT_NE(AddContact(d, FullContact(i, 240)), 0);
        ASSERT_TRUE(d.commit());
    }
    ASSERT_TRUE(write(kXlsAllTabs));
    LoadedFile in;
    ASSERT_TRUE(LoadWorkbook52(out, QDateTime(QDate(2026, 12, 14), QTime(9, 0)), in)) << in.error.toStdString();
    ASSERT_EQ(in.records.size(), 5000u);
    qint64 history = 0;
    for (const ImportRecord& l : in.records)
        history += l.jifenProc.size();
    EXPECT_GT(history, qint64(kTextFloorChars));
}

// LibreOffice 7.4's copy of the export of three contacts with every field
// filled and card histories of their own (tests/data/workbooks): read cell
// for cell as the rows exported, as the export itself is, and the very form
// the test writer gives LibreOffice's workbooks.
TEST_F(ContactXlsOutTest, LibreOfficesCopyOfTheExportReadsAsTheExport)
{
    {
        Db d;
        ASSERT_TRUE(d.open(db, DbDefaultKey()) && d.begin());
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(AddContact(d, FullContact(i, 20, true)), 0);
        ASSERT_TRUE(d.commit());
    }
    ASSERT_TRUE(write(kXlsAllTabs));
    const QString copy = TestDataFile(QStringLiteral("workbooks/libreoffice-7.4/contacts.xlsx"));
    auto cells = [](const QString& path) {
        QList<QStringList> rows;
        int width = 0;
        QString name;
        EXPECT_EQ(svc().excel->reader()->readSheet(path, QStringLiteral("Sheet1"), 50,
                                                   [&](std::span<const QStringView> row) {
                                                       QStringList r;
                                                       for (const QStringView c : row)
                                                           r << c.toString();
                                                       rows << r;
                                                       return true;
                                                   },
                                                   width, name),
                  SheetRead::Ok);
        EXPECT_EQ(width, 50);
        return rows;
    };
    QList<QStringList> rows{BirthXlsColumns()};
    ASSERT_TRUE(ForEachOutContact(true, kXlsAllTabs, [&](const BirthRow& row) {
        rows << BirthXlsValues(row, QStringLiteral("-"));
        return true;
    }));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(cells(out), rows);
    EXPECT_EQ(cells(copy), rows);
    // Its every contact is listed ticked.
    LoadedFile in;
    ASSERT_TRUE(LoadWorkbook52(copy, QDateTime(QDate(2026, 12, 14), QTime(9, 0)), in)) << in.error.toStdString();
    ASSERT_EQ(in.records.size(), 3u);
    for (const ImportRecord& r : in.records)
        EXPECT_EQ(r.doubt, RowDoubt::None) << r.columns[0].toStdString();

    // Its cells' parts; the package around them is the test writer's own.
    int compared = 0;
    for (const auto& [name, xml] : LibreOfficeXlsxParts(rows, {11, 14})) {
        if (name.endsWith(QLatin1String("sheet1.xml")) || name.endsWith(QLatin1String("sharedStrings.xml")) ||
            name.endsWith(QLatin1String("styles.xml"))) {
            EXPECT_EQ(xml, XlsxPart(copy, name.toUtf8().constData())) << name.toStdString();
            ++compared;
        }
    }
    EXPECT_EQ(compared, 3);
}

// Lists as people make them, as LibreOffice and openpyxl write them: a
// caption above the column titles, a mobile typed with blanks or +86, a
// landline in the mobile column, cells of several lines, a row without a
// name; and a sheet narrower than the export's.
TEST_F(ContactXlsOutTest, ListsAsPeopleMakeThemReadFieldByField)
{
    QList<QStringList> rows{{QStringLiteral("2026年客户生日名单")}, BirthXlsColumns()};
    const auto contact = [](const char* name, const char* mobile, const char* other) {
        return fiftyCells({{0, name}, {3, mobile}, {4, other}});
    };
    rows << contact("张三", "138 1234 5678", "") << contact("李四", "+86 139-0000-1111", "0571-88888888")
         << contact("王五", "0571-87654321", "") << contact("赵六", "0571-87654321", "0571-88888888")
         << contact("", "13900002222", "");
    rows[2][21] = QStringLiteral("文三路1号\n2楼");
    rows[2][24] = QStringLiteral("第一行\r\n第二行");
    const struct {
        const char* writer;
        ZipParts (*parts)(const QList<QStringList>&, const QList<int>&);
    } writers[] = {{"LibreOffice", LibreOfficeXlsxParts}, {"openpyxl", OpenpyxlXlsxParts}};
    for (const auto& w : writers) {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ZipBytes(w.parts(rows, {11, 14})));
        f.close();
        LoadedFile in;
        ASSERT_TRUE(LoadWorkbook52(out, QDateTime(QDate(2026, 12, 14), QTime(9, 0)), in)) << in.error.toStdString();
        ASSERT_EQ(in.records.size(), 4u) << w.writer;
        QStringList got;
        for (const ImportRecord& r : in.records)
            got << r.columns[0] + '|' + r.columns[3] + '|' + r.columns[4] + '|' + r.columns[21] + '|' + r.beizhu;
        EXPECT_EQ(got, (QStringList{QStringLiteral("张三|13812345678||文三路1号 2楼|第一行>>第二行>>地址:文三路1号>>2楼"),
                                    QStringLiteral("李四|13900001111|0571-88888888||"),
                                    QStringLiteral("王五||0571-87654321||"),
                                    QStringLiteral("赵六||0571-88888888||移动电话:0571-87654321")}))
            << w.writer;
        EXPECT_EQ(in.keptValues, 2) << w.writer;
        EXPECT_EQ(in.nameless, 1) << w.writer << ": a row of values without a name is told";
    }

    // A sheet narrower than the export's fifty columns names the first title it lacks.
    QList<QStringList> narrow;
    for (const QStringList& r : rows)
        narrow << r.mid(0, 12);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(ZipBytes(OpenpyxlXlsxParts(narrow, {11})));
    f.close();
    LoadedFile in;
    EXPECT_FALSE(LoadWorkbook52(out, QDateTime(QDate(2026, 12, 14), QTime(9, 0)), in));
    EXPECT_EQ(in.error,
              QStringLiteral("从v5.2导出的Excel文件(*.xlsx)导入生日记录失败!工作表Sheet1第2行第13列(M列)没有标题,"
                             "应为本软件导出的\"积分_储值记录\",各列须按导出时的顺序排列!"));
}

// Long numbers and hidden rows as spreadsheets write them: an ID or QQ
// number typed as a number comes back as its digits; a float of an ID (as
// pandas writes it), which no longer holds its last digits, is kept whole in
// the remark, never read with digits it does not hold; a row the sheet hides
// is taken, marked.
TEST_F(ContactXlsOutTest, LongNumbersAndHiddenRowsAsSpreadsheetsWriteThem)
{
    QList<QStringList> rows{BirthXlsColumns()};
    const auto contact = [](const char* name, const char* id, const char* qq) {
        return fiftyCells({{0, name}, {22, id}, {19, qq}});
    };
    rows << contact("张三", "330106198001011234", "1234567890123456")
         << contact("李四", "3.3010619800101126e+17", "1E+15") << contact("王五", "110105194912310025", "10001");
    const struct {
        const char* writer;
        ZipParts (*parts)(const QList<QStringList>&, const QList<int>&);
        QByteArray shown, hidden;  // the opening of row 4, shown and hidden
    } writers[] = {
        {"LibreOffice", LibreOfficeXlsxParts, R"(<row r="4" customFormat="false" ht="15" hidden="false")",
         R"(<row r="4" customFormat="false" ht="15" hidden="true")"},
        {"openpyxl", OpenpyxlXlsxParts, R"(<row r="4">)", R"(<row r="4" hidden="1">)"},
    };
    for (const auto& w : writers) {
        ZipParts parts = w.parts(rows, {19, 22});
        ASSERT_TRUE(parts[3].second.contains(w.shown)) << w.writer;
        parts[3].second.replace(w.shown, w.hidden);
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ZipBytes(parts));
        f.close();
        LoadedFile in;
        ASSERT_TRUE(LoadWorkbook52(out, QDateTime(QDate(2026, 12, 14), QTime(9, 0)), in)) << in.error.toStdString();
        QStringList got;
        for (const ImportRecord& r : in.records)
            got << r.columns[0] + '|' + r.columns[22] + '|' + r.columns[19] + '|' + r.beizhu + (r.hidden ? "|hidden" : "");
        EXPECT_EQ(got, (QStringList{QStringLiteral("张三|330106198001011234|1234567890123456|"),
                                    QStringLiteral("李四||1000000000000000|身份证号:3.30106198001011e+17"),
                                    QStringLiteral("王五|110105194912310025|10001||hidden")}))
            << w.writer;
    }
}

// A date cell gives the date it holds, its year and day included, whatever
// of it its format shows: a birthday shown as 3月5日 or 1980年3月 is the day
// the cell holds, as every spreadsheet reads it, and nothing is kept aside.
TEST_F(ContactXlsOutTest, ADateCellGivesTheDateItHolds)
{
    for (const char* file : {"openpyxl-3.0/dates_without_year.xlsx", "libreoffice-7.4/dates_without_year.xls"}) {
        LoadedFile in;
        ASSERT_TRUE(LoadWorkbook52(TestDataFile(QStringLiteral("workbooks/") + file),
                                   QDateTime(QDate(2026, 12, 14), QTime(9, 0)), in))
            << file << in.error.toStdString();
        QStringList got;
        for (const ImportRecord& r : in.records)
            got << r.columns[0] + '|' + r.columns[5] + '|' + r.beizhu;
        EXPECT_EQ(got, (QStringList{QStringLiteral("月日|2026-03-05|"), QStringLiteral("年月|1980-03-01|"),
                                    QStringLiteral("全日期|1980-03-05|"), QStringLiteral("短横|2026-12-31|")}))
            << file;
    }
}

// A formula openpyxl saved without its result and an error value are cells
// that cannot be read: their fields stay empty, a row whose name is one is
// told of, and the preview names them. LibreOffice saves its results: only
// the error is left. XlsxWriter saves a 0 for each result, the workbook to be
// computed again on load: the 0s are read, as the file holds them, and the
// preview names them as results that may not be current. Given an empty
// result, it saves none, as openpyxl: a formula filled down past the last
// contact makes rows that are only told of, neither contacts nor rows
// without a name.
TEST_F(ContactXlsOutTest, CellsThatCannotBeReadAsSpreadsheetsWriteThem)
{
    const QString error = QStringLiteral("有1个单元格是错误值(如#N/A),未能读出(第2行\"公/农历生日\")!");
    // 李四 holds no phone, date or card where the others do.
    const QString thin = QStringLiteral("有1行没有电话、日期或卡号(本表多数记录都有),已列出并选中,请核对是否是生日记录,"
                                        "如果不是,请取消选择(第4行\"李四\")!");
    const struct {
        const char* file;
        QStringList contacts;  // name|mobile|other phone|birthday|remark
        QString notice;
    } cases[] = {
        {"openpyxl-3.0/contacts_unread.xlsx",
         {QStringLiteral("张三||||"), QStringLiteral("李四||||")},
         QStringLiteral("另有1行没有姓名,未列出,不能导入!有3个公式单元格没有保存计算结果,本软件不计算公式,已按空白读入"
                        "(第2行\"移动电话\"、第3行\"姓名\"、第4行\"备注\");如需导入公式的结果,请用Excel或LibreOffice"
                        "打开并保存该文件后再导入!") +
             error},
        {"xlsxwriter-3.0/formulas_filled_down.xlsx",
         {QStringLiteral("张三|13900001111|||"), QStringLiteral("李四|13900002222|||"),
          QStringLiteral("王五|13900003333|||")},
         QStringLiteral("有299个公式单元格没有保存计算结果,本软件不计算公式,已按空白读入(第2行\"公/农历生日\"、"
                        "第3行\"公/农历生日\"、第4行\"公/农历生日\"等);有296行只有这样的公式,已按空行处理,未列出;"
                        "如需导入公式的结果,请用Excel或LibreOffice打开并保存该文件后再导入!")},
        {"xlsxwriter-3.0/contacts_unread.xlsx",
         {QStringLiteral("张三||0||公历/农历生日:0>>生日提醒方式:按公历提醒"), QStringLiteral("0|13900001111|||"),
          QStringLiteral("李四||||0")},
         thin + QStringLiteral("文件要求打开时重新计算公式,有4个公式单元格读入的是文件中保存的结果,可能不是最新值(第2行\"移动电话\"、"
                        "第2行\"公/农历生日\"、第3行\"姓名\"等),请核对,或用Excel打开并保存该文件后再导入!")},
        {"libreoffice-7.4/contacts_unread.xlsx",
         {QStringLiteral("张三|13800138000|||"), QStringLiteral("客户乙|13900001111|||"), QStringLiteral("李四||||张三李四")},
         thin + error},
        {"libreoffice-7.4/contacts_unread.xls",
         {QStringLiteral("张三|13800138000|||"), QStringLiteral("客户乙|13900001111|||"), QStringLiteral("李四||||张三李四")},
         thin + error},
    };
    for (const auto& c : cases) {
        LoadedFile in;
        ASSERT_TRUE(LoadWorkbook52(TestDataFile(QStringLiteral("workbooks/") + c.file),
                                   QDateTime(QDate(2026, 12, 14), QTime(9, 0)), in))
            << c.file << in.error.toStdString();
        QStringList got;
        for (const ImportRecord& r : in.records)
            got << QStringList{r.columns[0], r.columns[3], r.columns[4], r.columns[5], r.beizhu}.join('|');
        EXPECT_EQ(got, c.contacts) << c.file;
        EXPECT_EQ(RowsNotice(in), c.notice) << c.file;
    }
}

// The program's own export of a contact whose stored mobile is no whole
// mobile number imports that number back as its mobile.
TEST_F(ContactXlsOutTest, AShortMobileOfTheProgramsOwnComesBack)
{
    AddContactOn(db, TestContact(QStringLiteral("张三")).set("Tel", "1381234"));
    AddContactOn(db, TestContact(QStringLiteral("李四")).set("Tel", "1381234").set("gdTel", "057180000021"));
    ASSERT_TRUE(write(kXlsAllTabs));
    LoadedFile in;
    ASSERT_TRUE(LoadWorkbook52(out, QDateTime(QDate(2026, 12, 14), QTime(9, 0)), in)) << in.error.toStdString();
    ASSERT_EQ(in.records.size(), 2u);
    QStringList got;
    for (const ImportRecord& r : in.records)
        got << r.columns[0] + '|' + r.columns[3] + '|' + r.columns[4] + '|' + r.beizhu;
    got.sort();
    EXPECT_EQ(got, (QStringList{QStringLiteral("张三|1381234||"), QStringLiteral("李四|1381234|057180000021|")}));
}

// A member list as a shop lays it out, as openpyxl, LibreOffice and Gnumeric
// write it: a heading of the sheet, a row of labels and values and a row
// grouping the titles above them; groups' titles, a subtotal and the totals
// row of an Excel table among the contacts; a signature line and a note
// after an empty row. Each row that holds a name is listed, only the
// contacts ticked. The table's totals row reads as a total where the
// workbook keeps its table part; an .xls has none: there it is told by what
// its cells hold, a group's name and its count under the last contact.
TEST_F(ContactXlsOutTest, AMemberListAsSpreadsheetsWriteIt)
{
    const QStringList shared{
        QStringLiteral("1 XX美容院会员生日表 Heading"), QStringLiteral("2 门店 Heading"), QStringLiteral("3 基本信息 Heading"),
        QStringLiteral("5 销售部 Group"), QStringLiteral("6 张三|客户|销售部|13900001111|1980-03-05|按公历提醒"),
        QStringLiteral("7 李四|客户|销售部|13900002222|1982-07-09|按公历提醒"), QStringLiteral("8 小计 Total"),
        QStringLiteral("9 VIP客户 Group"), QStringLiteral("10 王五|VIP||13900003333|1985-06-01|按公历提醒"),
        QStringLiteral("11 赵六|VIP||13900004444|1990-12-31|按公历提醒")};
    const QStringList footer{QStringLiteral("14 制表: Note"), QStringLiteral("15 注: Note")};
    const struct {
        const char* file;
        const char* totals;  // row 12
    } cases[] = {
        {"openpyxl-3.0/member_rows.xlsx", "12 全部会员 Total"},
        {"libreoffice-7.4/member_rows.xlsx", "12 全部会员 Total"},
        {"gnumeric-1.12/member_rows.xls", "12 全部会员 Total"},
    };
    const char* doubts[] = {"", "Heading", "Note", "Total", "Group"};
    for (const auto& c : cases) {
        LoadedFile in;
        ASSERT_TRUE(LoadWorkbook52(TestDataFile(QStringLiteral("workbooks/") + c.file),
                                   QDateTime(QDate(2026, 12, 14), QTime(9, 0)), in))
            << c.file << in.error.toStdString();
        QStringList got;
        for (const ImportRecord& r : in.records)
            got << QString::number(r.row) + ' ' +
                       (r.doubt == RowDoubt::None
                            ? QStringList{r.columns[0], r.columns[1], r.columns[2], r.columns[3], r.columns[5], r.columns[6]}
                                  .join('|')
                            : r.columns[0] + ' ' + QLatin1String(doubts[int(r.doubt)]));
        EXPECT_EQ(got, shared + QStringList{QString::fromUtf8(c.totals)} + footer) << c.file;
        EXPECT_EQ(in.captions, 0) << c.file;
    }
}
