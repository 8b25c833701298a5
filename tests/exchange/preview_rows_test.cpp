/*
 * Checks how loaded contact records become preview rows: which held contact or earlier row each
 * one repeats, the colour and tick that follow, and the cells shown. Repeats are looked for in two
 * places, the probes on contacts already held and the rows before. FakeProbes plays the first, so
 * a test can plant a card or make the number queries fail without a database. HeldContacts, which
 * answers the same questions from the contact cache and the database, is run on real database
 * files.
 */
#include "exchange/file_loaders.h"
#include "exchange/preview_rows.h"

#include "core/contact_cache.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Keeps the three answers of the number probes apart: 1 for held, -1 for not held, 0 for a query
// that failed. A failure overrides the sets, even for an empty number.
class FakeProbes : public DuplicateProbes {
public:
    int MyNoHave(const QString& no) override { return fail ? 0 : cards.contains(no) ? 1 : -1; }
    int MyTelHave(const QString& tel) override { return fail ? 0 : tels.contains(tel) ? 1 : -1; }
    bool MyAboutHave(const QString& type, const QString& name, const QString& cls) override
    {
        // Entries join type, name and class with bars, so one without a class still ends in a bar,
        // as "同事|李四|" does.
        return names.contains(type + QLatin1Char('|') + name + QLatin1Char('|') + cls);
    }
    QSet<QString> cards, tels, names;
    bool fail = false;
};

ImportLine parsedLine(const QString& name, const QString& tel = {}, const QString& no = {})
{
    ImportLine l;
    l.rec.About = name;
    // One fixed type and no class, so two lines with the same name count as the same contact.
    l.rec.Type = QStringLiteral("其他");
    l.rec.Tel = tel;
    l.rec.No = no;
    return l;
}

ImportRecord rec(const QString& name, const QString& tel = {}, const QString& no = {})
{
    return TakenRecord(parsedLine(name, tel, no), FileVersion::V52);
}

}  // namespace

// Single marks give pure red, green and blue, and a pair with the card adds up. Name with mobile
// is 255,155,0 rather than full yellow, and all three give grey 185 rather than white, so plain
// addition would not do.
TEST(DupMarkColour, EveryCombination)
{
    EXPECT_FALSE(DupMarkColour(kDupNone).has_value());
    EXPECT_EQ(*DupMarkColour(kDupName), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(*DupMarkColour(kDupMobile), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(*DupMarkColour(kDupCard), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(*DupMarkColour(kDupName | kDupMobile), (std::array<int, 3>{255, 155, 0}));
    EXPECT_EQ(*DupMarkColour(kDupName | kDupCard), (std::array<int, 3>{255, 0, 255}));
    EXPECT_EQ(*DupMarkColour(kDupMobile | kDupCard), (std::array<int, 3>{0, 255, 255}));
    EXPECT_EQ(*DupMarkColour(kDupName | kDupMobile | kDupCard), (std::array<int, 3>{185, 185, 185}));
}

TEST(PreviewRows, MarksRepeatsAgainstTheDatabaseAndEarlierRows)
{
    FakeProbes db;
    db.cards = {"C9"};
    LoadedFile f;
    f.records = {rec("A", "13800000001", "C1"), rec("B", "", "C1"), rec("C", "13800000001"), rec("A", "", "C9"),
                 rec("D")};
    PreviewRows rows;
    QString error;
    ASSERT_TRUE(rows.fill(f, FileVersion::V52, db, "t", error));
    const auto& r = rows.rows();
    ASSERT_EQ(r.size(), 5u);
    // Row 1 repeats the card of row 0 and row 2 its mobile. Row 3 repeats the name of row 0 while
    // its card C9 is held by the database alone, and the two marks combine. The empty mobiles of
    // rows 1, 3 and 4 do not repeat one another.
    const int marks[] = {kDupNone, kDupCard, kDupMobile, kDupName | kDupCard, kDupNone};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(r[i].key, QStringLiteral("R%1").arg(i));
        EXPECT_EQ(r[i].mark, marks[i]) << i;
        // A single mark of whichever kind is enough to leave the row unticked.
        EXPECT_EQ(r[i].ticked, marks[i] == kDupNone) << i;
    }

    // Versions without card and mobile columns test the name alone.
    ASSERT_TRUE(rows.fill(f, FileVersion::V20, db, "t", error));
    // Filling the same object again judges the rows anew: row 1 loses its card mark and row 3
    // keeps only that of the name.
    EXPECT_EQ(rows.rows()[1].mark, kDupNone);
    EXPECT_EQ(rows.rows()[3].mark, kDupName);
}

// A contact of the program's own text file written again with blanks copied
// from web pages and chats at the ends of its values, or within its name, is
// the same contact: its name, mobile and card repeat the row before it.
TEST(PreviewRows, BlanksOfEveryWidthAtTheEndsHideNoRepeat)
{
    const QStringList lines{
        QStringLiteral("王芳\t客户\t\t13800138000\t\t\t\t\t\tC1\t储值卡\t0"),
        QStringLiteral("\u00a0王芳\u00a0\t客户\u3000\t\u200b\tT:13800138000\ufeff\t\t\t\t\t\tC1\u00a0\t储值卡\t0"),
        // Within the name, too, as a blank is; and a chat's Hangul filler.
        QStringLiteral("王\u3000芳\t客户"), QStringLiteral("\u3164王\u00a0芳\u3164\t\u3164客户")};
    LoadedFile f;
    ASSERT_TRUE(LoadContactLines(FileVersion::V52, lines, true, "p", QDateTime(QDate(2026, 5, 10), QTime(10, 0)), f));
    ASSERT_EQ(f.records.size(), 4u);
    FakeProbes db;
    PreviewRows rows;
    QString error;
    ASSERT_TRUE(rows.fill(f, FileVersion::V52, db, "t", error));
    EXPECT_EQ(rows.rows()[0].mark, kDupNone);
    EXPECT_EQ(rows.rows()[1].mark, kDupName | kDupMobile | kDupCard);
    EXPECT_EQ(f.records[1].beizhu, QString()) << "nothing of the row is kept aside";
    // Rows 2 and 3 have neither mobile nor card, so the name is the one mark they can get.
    EXPECT_EQ(rows.rows()[2].mark, kDupName);
    EXPECT_EQ(rows.rows()[3].mark, kDupName);
    EXPECT_EQ(f.records[2].beizhu, QStringLiteral("姓名:王\u3000芳")) << "the name as written is kept";
}

TEST(PreviewIndex, ComparesTheTrimmedFieldsWhole)
{
    QStringList columns(50);
    columns[0] = QStringLiteral("ab");
    columns[1] = QStringLiteral("c");
    columns[2] = QStringLiteral("d");
    columns[3] = QStringLiteral("13800000001");
    columns[9] = QStringLiteral("C1");
    PreviewRow r;
    r.columns = columns;
    PreviewIndex index;
    index.add(r);
    // Columns 0 to 2 hold name, type and class, but the question takes the type first. Joined
    // without separators, name "a" and type "bc" would give the same "abcd" as this row, which the
    // next case rules out.
    EXPECT_TRUE(index.hasAbout(QStringLiteral(" c "), QStringLiteral("ab "), QStringLiteral(" d")));
    // The same letters split otherwise are another contact.
    EXPECT_FALSE(index.hasAbout(QStringLiteral("bc"), QStringLiteral("a"), QStringLiteral("d")));
    EXPECT_FALSE(index.hasAbout(QStringLiteral("c"), QStringLiteral("ab"), QStringLiteral("")));
    EXPECT_FALSE(index.hasAbout(QStringLiteral("C"), QStringLiteral("ab"), QStringLiteral("d")));
    EXPECT_TRUE(index.hasTel(QStringLiteral(" 13800000001 ")));
    EXPECT_TRUE(index.hasNo(QStringLiteral("C1")));
    EXPECT_FALSE(index.hasNo(QStringLiteral("c1")));

    // An empty number is never held, even beside rows without one.
    columns[3].clear();
    // Blanks alone count as no card, in the added row as well as in the question.
    columns[9] = QStringLiteral("  ");
    r.columns = columns;
    index.add(r);
    EXPECT_FALSE(index.hasTel(QString()));
    EXPECT_FALSE(index.hasNo(QStringLiteral(" ")));
}

// Name questions go to the main window's probes until the cache is loaded, and to the cache
// afterwards. The fake's number sets stay empty, so a 1 for a number can only come from the
// database.
TEST(HeldContacts, AnswersAsTheMainWindowFromOneReading)
{
    TestFolder folder;
    const QString db = folder.newDb();
    Station station;
    ASSERT_NO_FATAL_FAILURE(OpenStation(station, db));
    StationScope scope(station);
    AddContactOn(db, TestContact(QStringLiteral("张三"))
                         .set("Type", QStringLiteral("客户"))
                         .set("Class", QStringLiteral(" 销售部 "))
                         .set("Tel", "13800000001")
                         .set("No", "C1"));
    FakeProbes main;
    main.names = {QStringLiteral("同事|李四|")};

    // No cache loaded: the main window's lists are asked.
    {
        HeldContacts held(main);
        EXPECT_TRUE(held.MyAboutHave(QStringLiteral("同事"), QStringLiteral("李四"), QString()));
        EXPECT_FALSE(held.MyAboutHave(QStringLiteral("客户"), QStringLiteral("张三"), QStringLiteral("销售部")));
    }
    ASSERT_EQ(GetTabTypeFromMdb(), 1);
    ASSERT_EQ(GetBirthFromMdb(), 1);
    HeldContacts held(main);
    EXPECT_TRUE(held.MyAboutHave(QStringLiteral("客户 "), QStringLiteral(" 张三"), QStringLiteral("销售部")));
    EXPECT_FALSE(held.MyAboutHave(QStringLiteral("客户"), QStringLiteral("张三"), QString()));
    // The fake still holds 李四, so this answer shows that the main window is no longer asked.
    EXPECT_FALSE(held.MyAboutHave(QStringLiteral("同事"), QStringLiteral("李四"), QString()));
    EXPECT_EQ(held.MyTelHave("13800000001"), 1);
    EXPECT_EQ(held.MyTelHave("13800000002"), -1);
    EXPECT_EQ(held.MyTelHave(" "), -1);
    EXPECT_EQ(held.MyNoHave("C1"), 1);
    EXPECT_EQ(held.MyNoHave("c1"), -1);
    EXPECT_EQ(held.MyNoHave(QString()), -1);

    // The numbers cannot be read: every number probe says so, as each query would.
    ExecOn(db, "DROP TABLE birthday");
    // A fresh object, so that it has to read the numbers after the table is gone.
    HeldContacts broken(main);
    EXPECT_EQ(broken.MyTelHave("13800000001"), 0);
    EXPECT_EQ(broken.MyNoHave("C9"), 0);
    // An empty number is answered -1 without needing the numbers that could not be read.
    EXPECT_EQ(broken.MyNoHave(""), -1);
    // A missing table is a failed query, not damage, so there is no warning text.
    EXPECT_TRUE(broken.damage().isEmpty());
}

TEST(HeldContacts, ADamagedContactTableIsToldAsSuch)
{
    TestFolder folder;
    const QString db = folder.newDb();
    AddContactOn(db, TestContact(QStringLiteral("张三")).set("Tel", "13800000001"));
    DamageRootPage(db, QStringLiteral("birthday"));
    Station station;
    StationScope scope(station);
    ASSERT_NO_FATAL_FAILURE(OpenStation(station, db));
    FakeProbes main;
    HeldContacts damaged(main);
    // The answer is 0 as for other failures; damage() tells the two apart, and the station's
    // standing warning carries the same text.
    EXPECT_EQ(damaged.MyTelHave("13800000001"), 0);
    EXPECT_EQ(damaged.damage(), QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!"));
    EXPECT_EQ(station.gStandingWarning, damaged.damage());
}

TEST(PreviewRows, DatabaseProbeFailureStopsTheLoader)
{
    FakeProbes db;
    db.fail = true;
    LoadedFile f;
    f.records = {rec("A", "13800000001", "C1")};
    PreviewRows rows;
    QString error;
    // The card is asked about before the mobile, so a record with both stops at the card's
    // message.
    EXPECT_FALSE(rows.fill(f, FileVersion::V31, db, QStringLiteral("标题"), error));
    EXPECT_EQ(error, QStringLiteral("判别卡号时数据库访问失败,标题失败!"));
    // The fake answers 0 for an empty card too, so reaching the mobile's message shows that a
    // missing card does not stop the loader.
    f.records = {rec("A", "13800000001")};
    EXPECT_FALSE(rows.fill(f, FileVersion::V31, db, QStringLiteral("标题"), error));
    EXPECT_EQ(error, QStringLiteral("判别移动时数据库访问失败,标题失败!"));
}

TEST(PreviewColumns, DatesLongTextsAndVersionColumns)
{
    ImportLine l = parsedLine("A");
    l.rec.strSr = QStringLiteral("农历1984-闰10-01");
    l.rec.strHfr = QStringLiteral("公历2025-6-1");
    l.rec.SfzNo = "123";
    l.rec.AboutFj[1] = QStringLiteral("妈妈");
    l.rec.strSrFj[1] = QStringLiteral("公历1950-3-5");
    l.beizhu = QString(101, QLatin1Char('x'));
    l.jifenProc = QString(100, QLatin1Char('y'));
    PreviewCells c = PreviewColumns(l, FileVersion::V52);
    ASSERT_EQ(c.size(), 50);
    // The calendar prefix leaves the date and becomes the reminder text of the next cell; the leap
    // month's 闰 stays in the date.
    EXPECT_EQ(c[5], QStringLiteral("1984-闰10-01"));
    EXPECT_EQ(c[6], QStringLiteral("按农历提醒"));
    EXPECT_EQ(c[7], "");
    EXPECT_EQ(c[8], "");
    EXPECT_EQ(c[12], QString(100, QLatin1Char('y')));
    EXPECT_EQ(c[22], "123");
    // A text of 100 characters stays whole, as in cell 12. At 101 the first 97 are kept and ">>>"
    // brings the cell back to 100.
    EXPECT_EQ(c[24], QString(97, QLatin1Char('x')) + ">>>");
    EXPECT_EQ(c[28], QStringLiteral("妈妈"));
    EXPECT_EQ(c[29], "1950-3-5");
    EXPECT_EQ(c[30], QStringLiteral("按公历提醒"));
    EXPECT_EQ(c[49], "2025-6-1");
    EXPECT_EQ(PreviewColumns(parsedLine("A", "13800000001"), FileVersion::V52).toList().mid(0, 15),
              (QStringList{"A", QStringLiteral("其他"), "", "13800000001", "", "", "", "", "", "", "", "0", "", "", "0"}));
    l.rec.Jifen = -120;
    EXPECT_EQ(PreviewColumns(l, FileVersion::V52)[11], "-120");

    // The older version still gets 50 cells, so the column numbers hold; those it lacks are empty
    // although the line has values for them.
    c = PreviewColumns(l, FileVersion::V31);
    ASSERT_EQ(c.size(), 50);
    EXPECT_EQ(c[12], "");
    EXPECT_EQ(c[22], "");
    EXPECT_EQ(c[28], "");
    EXPECT_EQ(c[49], "");
}
