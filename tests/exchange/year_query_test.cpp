/*
 * Checks the yearly reminder lists from three sides: the tabs that BuildQueryTabs makes from the
 * contact cache, the files ExportQueryTab writes from them, and the FrmQuery window that shows
 * them. Each test fills the global station's cache through add(), builds the lists for a fixed
 * year and compares texts, keys and counts. The cache and settings have to be in place before the
 * lists are built or the window is constructed, as later changes need a new build. The workbook
 * export is read back with ReadXlsx.
 */
#include "exchange/frmQuery.h"
#include "exchange/year_query.h"
#include "xlsx_read.h"

#include "core/records.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "platform/ansi_codec.h"
#include "platform/real/factories.h"
#include "support/test_db.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Positions in the result of BuildQueryTabs. The window's tab strip follows the same order, so
// index 2 there is the list at My.
enum { Sr, Hr, My, Bai, Bs, Fj };

class YearQueryTest : public testing::Test {
protected:
    void SetUp() override
    {
        Station& s = g();
        const char* captions[] = {"客户", "同事", "代理商", "供应商", "家人", "同学", "朋友", "其他"};
        // The type names sit at indexes 1 to 8, hence captions[t - 1]. Their order decides the
        // order of categories within a month.
        for (size_t t = 1; t <= 8; ++t)
            s.gTabType[1][t] = QString::fromUtf8(captions[t - 1]);
        s.gSetup.intManyue = 1;
        s.gBirthHave = true;
    }
    // Ids run from 1 in the order of adding, which is the number after R in the row keys. Use the
    // returned reference before the next add(), since push_back may move the records.
    BirthRec& add(const QString& name, const QString& type, const QString& sr)
    {
        BirthRec r;
        r.Id = int32_t(g().gBirth.size()) + 1;
        r.About = name;
        r.Type = type;
        r.strSr = sr;
        r.Tel = QStringLiteral("13800138000");
        g().gBirth.push_back(r);
        return g().gBirth.back();
    }
    // The month rows' texts and the entry rows' names of a list.
    static QStringList shape(const QueryTab& t)
    {
        QStringList s;
        // A month row has its text in cells[0]; an entry row leaves that cell empty and has the
        // name in cells[1].
        for (const QueryRow& r : t.rows)
            s << (r.cells[0].isEmpty() ? r.cells[1] : r.cells[0]);
        return s;
    }
    TestFolder folder;
};

}  // namespace

TEST_F(YearQueryTest, EmptyCacheGivesSixEmptyLists)
{
    // A contact is in the cache, but the flag says the cache was not loaded, so it must not be
    // listed. The column headings are still there.
    g().gBirthHave = false;
    add(QStringLiteral("甲"), QStringLiteral("客户"), QStringLiteral("公历1990年 03月05日"));
    const auto tabs = BuildQueryTabs(2025);
    for (const QueryTab& t : tabs) {
        EXPECT_EQ(t.count, 0);
        EXPECT_TRUE(t.rows.empty());
    }
    EXPECT_EQ(tabs[Sr].columns.size(), 25);
    EXPECT_EQ(tabs[My].columns.size(), 24);
    EXPECT_EQ(tabs[Hr].columns[7], QStringLiteral("今年结婚纪念日"));
    EXPECT_EQ(tabs[Fj].columns[1], QStringLiteral("提醒名称"));
    EXPECT_EQ(tabs[Fj].columns[24], QStringLiteral("周年"));
}

TEST_F(YearQueryTest, MonthsGroupByCategoryInTabOrderThenByDate)
{
    add(QStringLiteral("家人一日"), QStringLiteral("家人"), QStringLiteral("公历1990年 03月01日"));
    add(QStringLiteral("同事三十"), QStringLiteral("同事"), QStringLiteral("公历1980年 03月30日"));
    add(QStringLiteral("其他"), QStringLiteral("其他"), QStringLiteral("公历1970年 03月02日"));
    // This type is on no tab. Its entry is expected after those of the known categories 客户, 同事 and
    // 家人, but before 其他.
    add(QStringLiteral("无类"), QStringLiteral("陌生"), QStringLiteral("公历1970年 03月01日"));
    add(QStringLiteral("同日甲"), QStringLiteral("客户"), QStringLiteral("公历1991年 03月10日"));
    add(QStringLiteral("同日乙"), QStringLiteral("客户"), QStringLiteral("公历1992年 03月10日"));
    add(QStringLiteral("闰日"), QStringLiteral("客户"), QStringLiteral("公历2000年 02月29日"));
    const QueryTab t = BuildQueryTabs(2025)[Sr];
    // Category outranks date: the colleague of the 30th comes before the family member of the 1st.
    // Of the two customers on the 10th, the one added later comes first.
    EXPECT_EQ(shape(t), (QStringList{QStringLiteral("2月[共1条]"), QStringLiteral("闰日"), QStringLiteral("3月[共6条]"),
                                     QStringLiteral("同日乙"), QStringLiteral("同日甲"), QStringLiteral("同事三十"),
                                     QStringLiteral("家人一日"), QStringLiteral("无类"), QStringLiteral("其他")}));
    // Counts the entries without the month rows: 1 in February and 6 in March, in 9 rows.
    EXPECT_EQ(t.count, 7);
    EXPECT_EQ(t.rows[0].key, "M2");
    const QStringList& leap = t.rows[1].cells;
    ASSERT_EQ(leap.size(), 25);
    EXPECT_EQ(leap[6], QStringLiteral("公历2000年 02月29日"));
    // 2025 has no 29 February, so the birthday is listed on the 28th, with 2025 - 2000 = 25 years.
    EXPECT_EQ(leap[7], QStringLiteral("公历2025年 02月28日"));
    EXPECT_EQ(leap[24], "25");
    EXPECT_EQ(leap[4], "13800138000");
    // The key is built from the contact's id (the seventh added), the date in the year and the
    // number of years.
    EXPECT_EQ(t.rows[1].key, QStringLiteral("R7公历2025年 02月28日 25"));

    // "其他" goes last even when a tab before the eighth carries it.
    g().gTabType[1][1] = QStringLiteral("其他");
    g().gTabType[1][8] = QStringLiteral("客户");
    const QueryTab moved = BuildQueryTabs(2025)[Sr];
    // mid(3) skips the two February rows and the March heading. With 客户 now on the eighth tab, its
    // two entries come after 其他.
    EXPECT_EQ(shape(moved).mid(3), (QStringList{QStringLiteral("同事三十"), QStringLiteral("家人一日"),
                                                QStringLiteral("无类"), QStringLiteral("其他"),
                                                QStringLiteral("同日乙"), QStringLiteral("同日甲")}));
}

// Entries of one day keep the order that the selection sort's swaps leave
// them in: the reverse of the cache order for two, but not for three, nor
// once entries of other days are swapped past them.
TEST_F(YearQueryTest, EntriesOfOneDayKeepTheOrderOfTheSelectionSort)
{
    for (const char* name : {"甲", "乙", "丙"})
        add(QString::fromUtf8(name), QStringLiteral("客户"), QStringLiteral("公历1990年 03月10日"));
    // The first pass picks the last of the equal dates and swaps 丙 with 甲, giving 丙乙甲; the second
    // swaps 乙 and 甲, giving 丙甲乙.
    EXPECT_EQ(shape(BuildQueryTabs(2025)[Sr]).mid(1),
              (QStringList{QStringLiteral("丙"), QStringLiteral("甲"), QStringLiteral("乙")}));

    // The sort as a selection sort makes it, against a month of many entries
    // on a few days.
    std::vector<BirthRec> recs(400);
    std::vector<QueryItem> items;
    // A fixed seed gives the same dates on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition.
    unsigned seed = 7;
    for (size_t i = 0; i < recs.size(); ++i) {
        // The id is the original position, so comparing ids checks the exact order within a day,
        // which comparing dates would miss.
        recs[i].Id = int32_t(i);
        recs[i].Type = QStringLiteral("客户");
        seed = seed * 1103515245u + 12345u;
        items.push_back({&recs[i], QString(), QDate(2025, 3, 1 + int((seed >> 16) % 5)), -1, -1});
    }
    std::vector<QueryItem> expected = items;
    for (size_t i = 0; i < expected.size(); ++i) {
        size_t best = i;
        // With <= the last of the earliest dates wins. The swap then throws the item at i into
        // that place, possibly past others of its own day, and this is what a stable sort would
        // not reproduce.
        for (size_t j = i; j < expected.size(); ++j)
            if (expected[j].date <= expected[best].date)
                best = j;
        std::swap(expected[i], expected[best]);
    }
    SortQueryItems(items);
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i)
        ASSERT_EQ(items[i].rec->Id, expected[i].rec->Id) << i;
}

TEST_F(YearQueryTest, ChildOccasionsFallInTheYearOnly)
{
    add(QStringLiteral("宝宝"), QStringLiteral("家人"), QStringLiteral("公历2024年 12月15日"));
    const auto tabs = BuildQueryTabs(2025);
    struct Case {
        int tab;
        QString month, date;
    };
    // Born on 15 December 2024: one month on is 15 January. 24 March is 99 days after the birth
    // and 12 June 179 days after, so they are the 100th and 180th days when the day of birth
    // counts as the first.
    const Case cases[] = {
        {My, QStringLiteral("1月[共1条]"), QStringLiteral("公历2025年 01月15日")},
        {Bai, QStringLiteral("3月[共1条]"), QStringLiteral("公历2025年 03月24日")},
        {Bs, QStringLiteral("6月[共1条]"), QStringLiteral("公历2025年 06月12日")},
    };
    for (const Case& c : cases) {
        const QueryTab& t = tabs[size_t(c.tab)];
        ASSERT_EQ(t.rows.size(), 2u) << c.tab;
        EXPECT_EQ(t.rows[0].cells[0], c.month);
        EXPECT_EQ(t.rows[1].cells.size(), 24);
        EXPECT_EQ(t.rows[1].cells[7], c.date);
    }
    EXPECT_EQ(tabs[Sr].count, 1) << "the first birthday, in December";

    // The setting alone empties the three lists; the contact stays in the cache.
    g().gSetup.intManyue = 0;
    const auto off = BuildQueryTabs(2025);
    for (const int t : {My, Bai, Bs})
        EXPECT_EQ(off[size_t(t)].count, 0);
}

TEST_F(YearQueryTest, LunarBirthdayListedInBothMonthsItFallsIn)
{
    add(QStringLiteral("农历"), QStringLiteral("客户"), QStringLiteral("农历2000年 12月01日"));
    const QueryTab t = BuildQueryTabs(2022)[Sr];
    // One contact gives two entries: the first day of the 12th lunar month falls on 3 January 2022
    // (lunar year 2021) and again on 23 December 2022. The years count by lunar year, so they are
    // 21 and 22.
    EXPECT_EQ(t.count, 2);
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.rows[0].cells[0], QStringLiteral("1月[共1条]"));
    EXPECT_EQ(t.rows[1].cells[7], QStringLiteral("公历2022年 01月03日"));
    EXPECT_EQ(t.rows[1].cells[24], "21");
    EXPECT_EQ(t.rows[2].cells[0], QStringLiteral("12月[共1条]"));
    EXPECT_EQ(t.rows[3].cells[7], QStringLiteral("公历2022年 12月23日"));
    EXPECT_EQ(t.rows[3].cells[24], "22");
}

TEST_F(YearQueryTest, ExtraDatesEachHaveARowNamedByContactAndDate)
{
    BirthRec& r = add(QStringLiteral("张三"), QStringLiteral("客户"), QString());
    const char* names[] = {"妈妈", "爸爸", "开业"};
    for (size_t k = 0; k < 3; ++k) {
        r.AboutFj[k] = QString::fromUtf8(names[k]);
        // The days run 10, 11, 12, so the expected order follows from the dates and no tie has to
        // be settled.
        r.strSrFj[k] = QStringLiteral("公历1960年 05月%1日").arg(10 + k);
    }
    r.strSrFj[3] = QStringLiteral("公历1960年 05月20日");  // no name: not listed
    const QueryTab t = BuildQueryTabs(2025)[Fj];
    EXPECT_EQ(shape(t), (QStringList{QStringLiteral("5月[共3条]"), QStringLiteral("张三妈妈"),
                                     QStringLiteral("张三爸爸"), QStringLiteral("张三开业")}));
    // F0 is the position of the extra date within contact 1, which keeps the keys of its several
    // rows apart. The years are 2025 - 1960 = 65.
    EXPECT_EQ(t.rows[1].key, QStringLiteral("R1F0公历2025年 05月10日 65"));
    EXPECT_EQ(t.rows[1].cells[6], QStringLiteral("公历1960年 05月10日"));
    EXPECT_EQ(t.rows[1].cells[24], "65");
}

TEST_F(YearQueryTest, ExportWritesEveryRowOfTheList)
{
    add(QStringLiteral("甲"), QStringLiteral("客户"), QStringLiteral("公历1990年 03月05日")).gdTel = "010-1";
    add(QStringLiteral("乙"), QStringLiteral("客户"), QStringLiteral("公历1991年 07月05日")).Tel = "";
    const auto tabs = BuildQueryTabs(2025);
    QStringList texts;
    const auto sink = [&](const QString& t) { texts << t; };

    const QString txt = folder.path(QStringLiteral("生日.txt"));
    ASSERT_TRUE(ExportQueryTab(tabs[Sr], 2025, txt, sink));
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = FromAnsi(f.readAll()).split(QStringLiteral("\r\n"));
    // The file ends with a line break, so the split leaves an empty last piece. Without it there
    // are 5 lines: the headings, two month rows and two entries.
    ASSERT_EQ(lines.takeLast(), "");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], tabs[Sr].columns.join(QLatin1Char('\t')));
    const QStringList month = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(month.size(), 25);
    EXPECT_EQ(month[0], QStringLiteral("3月[共1条]"));
    const QStringList a = lines[2].split(QLatin1Char('\t'));
    ASSERT_EQ(a.size(), 25);
    EXPECT_EQ(a[0], "");
    EXPECT_EQ(a[4], "T:13800138000");
    EXPECT_EQ(a[5], "T:010-1");
    EXPECT_EQ(lines[4].split(QLatin1Char('\t'))[4], "") << "no T: before an empty number";
    EXPECT_EQ(texts.last(), QStringLiteral("今年所有生日提醒的记录2条，导出到了") + txt);
    // The 4 equals the rows of the list, month rows included, while the closing text gives the 2
    // entries.
    EXPECT_TRUE(texts.contains(QStringLiteral("今年所有生日提醒的记录按月导出中，请稍候...4")));

    const std::unique_ptr<Excel> excel(MakeRealExcel());
    // The service holds a plain pointer, so the unique_ptr above has to live until the export is
    // done.
    svc().excel = excel.get();
    // The upper-case extension must still give a workbook.
    const QString xlsx = folder.path(QStringLiteral("满月.XLSX"));
    add(QStringLiteral("宝宝"), QStringLiteral("家人"), QStringLiteral("公历2025年 02月01日"));
    // The lists hold what the cache had when they were built, so the contact just added needs a
    // new build.
    const auto more = BuildQueryTabs(2025);
    ASSERT_TRUE(ExportQueryTab(more[My], 2025, xlsx, sink));
    const QList<XlsxSheet> sheets = ReadXlsx(xlsx);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].name, QStringLiteral("公历2025年_满月提醒"));
    ASSERT_EQ(sheets[0].rows.size(), 3);
    EXPECT_EQ(sheets[0].rows[0], more[My].columns);
    EXPECT_EQ(sheets[0].rows[1].value(0), QStringLiteral("3月[共1条]"));
    EXPECT_EQ(sheets[0].rows[2].value(1), QStringLiteral("宝宝"));
    EXPECT_TRUE(sheets[0].numberCols[2].isEmpty()) << "every column is text";
    EXPECT_EQ(texts.last(), QStringLiteral("今年所有满月提醒的记录1条，导出到了") + xlsx);

    // The folder does not exist, so the file cannot be created; the export must return false and
    // say so in its last text.
    const QString bad = folder.path(QStringLiteral("无此目录/a.txt"));
    EXPECT_FALSE(ExportQueryTab(tabs[Sr], 2025, bad, sink));
    EXPECT_EQ(texts.last(), QStringLiteral("今年所有生日提醒的记录导出到") + bad + QStringLiteral("失败!"));
}

TEST_F(YearQueryTest, WindowShowsTheCountersAndExportsTheListOnShow)
{
    Fakes& f = fakes();
    // Set before the window is made, since its constructor already builds the lists and takes the
    // year 2025 from the clock.
    f.clock.set(QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
    QStringList mainPanel;
    // The panel list is declared before the window and so outlives it: texts sent while the window
    // closes still have somewhere to go.
    g().ui.setPanel = [&](int, const QString& t) { mainPanel << t; };
    add(QStringLiteral("甲"), QStringLiteral("客户"), QStringLiteral("公历1990年 03月05日"));
    add(QStringLiteral("乙"), QStringLiteral("客户"), QStringLiteral("公历1990年 04月05日"));
    // Leaves the list at index 2 empty, which the check of the disabled export button below relies
    // on.
    g().gSetup.intManyue = 0;

    FrmQuery w;
    const QString caption = QStringLiteral("今年[公历2025]要提醒的生日记录按月显示输出");
    EXPECT_EQ(w.windowTitle(), caption);
    EXPECT_EQ(mainPanel, (QStringList{caption + QStringLiteral("查询进行中..."), caption + QStringLiteral("查询完成!")}));
    auto* nums = w.findChild<QLabel*>(QStringLiteral("lblTxNums"));
    auto* kind = w.findChild<QLabel*>(QStringLiteral("lblTxType"));
    auto* out = w.findChild<QPushButton*>(QStringLiteral("cmdOut"));
    auto* tabs = w.findChild<QTabBar*>(QStringLiteral("TabStrip1"));
    ASSERT_TRUE(nums && kind && out && tabs);
    EXPECT_EQ(kind->text(), QStringLiteral("生日提醒数:"));
    EXPECT_EQ(nums->text(), "2");
    EXPECT_TRUE(out->isEnabled());
    EXPECT_EQ(w.list(0)->model()->rowCount(), 4);
    // The row's key travels in the user role of the first column; the years are 2025 - 1990 = 35.
    EXPECT_EQ(w.list(0)->model()->index(1, 0).data(Qt::UserRole).toString(), QStringLiteral("R1公历2025年 03月05日 35"));
    EXPECT_EQ(w.list(0)->model()->index(1, 1).data().toString(), QStringLiteral("甲"));
    tabs->setCurrentIndex(2);
    EXPECT_EQ(kind->text(), QStringLiteral("满月提醒数:"));
    EXPECT_EQ(nums->text(), "0");
    EXPECT_FALSE(out->isEnabled());
    EXPECT_FALSE(w.list(0)->isVisible() && w.isVisible());

    // Back to a list with entries, because click() does nothing on a disabled button.
    tabs->setCurrentIndex(0);
    // One answer per click: the empty path is a cancelled dialog, which must leave the panel
    // empty, and the second is the file to write.
    f.fileDialogs.answers = {"", folder.path(QStringLiteral("a.txt"))};
    out->click();
    EXPECT_TRUE(w.panel().isEmpty()) << "cancelled";
    out->click();
    EXPECT_EQ(w.panel(), QStringLiteral("今年所有生日提醒的记录2条，导出到了") + folder.path(QStringLiteral("a.txt")));
    ASSERT_EQ(f.fileDialogs.calls.size(), 2);
    EXPECT_EQ(f.fileDialogs.calls[0].title, QStringLiteral("今年所有生日提醒的记录按月显示输出到外部文件"));
}

// Its texts on the main window's panel 1 go when it closes. The contacts a
// damaged database kept from being read are missing from its lists: it says
// so on both status bars instead of done, and the warning stands on.
TEST_F(YearQueryTest, ItsTextsGoWithItAndMissingContactsAreTold)
{
    fakes().clock.set(QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
    QString panel1;
    g().ui.setPanel = [&](int panel, const QString& t) {
        if (panel == 1)
            panel1 = t;
    };
    // The window has to read the panel back, to tell whether the text there is still its own
    // before clearing it.
    g().ui.panelText = [&](int panel) { return panel == 1 ? panel1 : QString(); };
    const QString caption = QStringLiteral("今年[公历2025]要提醒的生日记录按月显示输出");
    {
        FrmQuery w;
        EXPECT_EQ(panel1, caption + QStringLiteral("查询完成!"));
        EXPECT_TRUE(w.panel().isEmpty());
    }
    EXPECT_TRUE(panel1.isEmpty());

    OpenStation(g(), folder.newDb());
    MakeTestDb(folder.path(QStringLiteral("natus5_bak.db")));
    const QString warning = QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!完好的备份在natus5_bak.db");
    // Set by hand after the station is opened: an empty cache, not loaded and marked damaged.
    g().gBirth.clear();
    g().gBirthHave = false;
    g().gBirthDamaged = true;
    StandOnPanel1(warning);
    {
        FrmQuery w;
        EXPECT_EQ(panel1, warning);
        EXPECT_EQ(w.panel(), warning);
        // Another window's text replaces the warning while this window is open. Closing must leave
        // it, as it is not the query window's own.
        SetPanel(1, QStringLiteral("另一个窗口的消息"));
    }
    EXPECT_EQ(panel1, QStringLiteral("另一个窗口的消息"));
    // Emptying the panel brings the standing warning back, so it was covered and not lost.
    SetPanel(1, QString());
    EXPECT_EQ(panel1, warning);
}
