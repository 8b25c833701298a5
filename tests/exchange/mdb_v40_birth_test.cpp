/*
 * Checks how the contacts of an old v4.x database become preview rows, and how repeats among them
 * are marked. The fixture fills a fake old database, opens it, and passes it to
 * GetandDispMdbV40Birth together with scripted answers about what the current database already
 * holds. Rows and remarks come back in `out`, messages in `texts` and the number of listed
 * contacts in `counted`. Order matters throughout, because a contact is compared with the rows
 * before it as well as with the current database. The conversion of old date texts is checked
 * separately, without a database.
 */
#include "exchange/mdb_v40_birth.h"

#include "exchange/old_db_fixture.h"

#include <gtest/gtest.h>

namespace {

// The main window's answers: numbers and names already in the database.
class ScriptedProbes : public DuplicateProbes {
public:
    // The answer has three values: 1 for a number already held, -1 for one that is not, and 0 for
    // a lookup that failed. A caller that took 0 as "not held" would hide a failure.
    int MyNoHave(const QString& no) override { return noError ? 0 : nos.contains(no) ? 1 : -1; }
    int MyTelHave(const QString& tel) override { return telError ? 0 : tels.contains(tel) ? 1 : -1; }
    bool MyAboutHave(const QString& type, const QString& name, const QString& cls) override
    {
        // The entry is joined as type|name|class, so an empty class still leaves the final bar, as
        // in "客户|在库|".
        return names.contains(type + "|" + name + "|" + cls);
    }
    QStringList nos, tels, names;
    // Setting one of these makes the matching lookup answer 0, whatever its list holds.
    bool noError = false, telError = false;
};

class MdbV40BirthTest : public testing::Test {
protected:
    void SetUp() override
    {
        FillOldDb(fake);
        db = fake.create();
        ASSERT_TRUE(db->open("natus4.mdb", ""));
    }
    // Stores the contacts after SetUp has opened the database, so the open database must read the
    // fake's present tables and not a copy taken at opening. Returns what the listing returns,
    // false when it was stopped.
    bool list(const QList<OldContact>& contacts)
    {
        SetOldContacts(fake, contacts);
        return GetandDispMdbV40Birth(*db, probes, out, [this](const QString& t) { texts << t; },
                                     [this](int n) { counted = n; });
    }
    static OldContact c(const char* name, const char* tel = "", const char* no = "")
    {
        return OldContactOf(name, tel, no);
    }
    FakeOldDatabases fake;
    std::unique_ptr<OldDatabase> db;
    ScriptedProbes probes;
    MdbV40Rows out;
    QStringList texts;
    // Starts at -1 so that a callback that never ran differs from a count of 0.
    int counted = -1;
};

}  // namespace

TEST(MdbV40BirthdayText, SolarLunarAndBlank)
{
    // The flag picks which text is used, and blanks around the flag do not matter. A solar date is
    // padded, so 2014-5-3 becomes 2014-05-03, and a leap lunar month keeps its 闰 in front of the
    // month. A blank solar text gives a blank result even where the flag asks for a complete lunar
    // date, and a chosen text without a date in it also gives a blank.
    const struct {
        const char *strGl, *blnIsGl, *strNL, *shown;
    } cases[] = {
        {"公历2014年 05月03日", "按公历提醒", "农历2014年 04月05日", "2014-05-03"},
        {"公历2014年05月03日", " 按公历提醒 ", "", "2014-05-03"},
        {"公历2014-5-3", "按公历提醒", "", "2014-05-03"},
        {"公历2014年 05月03日", "按农历提醒", "农历2014年闰04月09日", "2014-闰04-09"},
        {"公历2014年 05月03日", "按农历提醒", "农历2014年 11月29日", "2014-11-29"},
        {"  ", "按农历提醒", "农历2014年 11月29日", ""},
        {"公历不是日期", "按公历提醒", "", ""},
        {"公历2014年 05月03日", "按农历提醒", "农历", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strGl);
        EXPECT_EQ(MdbV40BirthdayText(QString::fromUtf8(c.strGl), QString::fromUtf8(c.blnIsGl), QString::fromUtf8(c.strNL)),
                  QString::fromUtf8(c.shown));
    }
}

TEST_F(MdbV40BirthTest, RepeatsAreMarkedAgainstDatabaseAndEarlierRows)
{
    // One card, one mobile and one name count as already stored; the other marks expected below
    // come from earlier rows.
    probes.nos = QStringList{"C9"};
    probes.tels = QStringList{"13900000009"};
    probes.names = QStringList{QStringLiteral("客户|在库|")};
    // The order of the cases is part of the test. A marked row still counts as an earlier row: 乙
    // is marked for its card, yet its mobile 13800000002 and its name are later found as repeats.
    // The row with all three marks takes its name and card C1 from the first row and its mobile
    // from the second.
    const struct {
        OldContact contact;
        int mark;
    } cases[] = {
        {c("甲", "13800000001", "C1"), kDupNone},
        {c("乙", "13800000002", "C1"), kDupCard},                         // card of an earlier row
        {c("丙", "13800000001"), kDupMobile},                             // mobile of an earlier row
        {c("在库"), kDupName},                                            // the main window lists it
        {c("甲", "13900000009"), kDupName | kDupMobile},                  // 255, 155, 0
        {c("乙", "", "C9"), kDupName | kDupCard},                         // card in the database
        {c("丁", "13900000009", "C9"), kDupMobile | kDupCard},            // both in the database
        {c("甲", "13800000002", "C1"), kDupName | kDupMobile | kDupCard},  // all three
        {c("戊", " ", " "), kDupNone},                                    // blanks are no numbers
    };
    QList<OldContact> contacts;
    for (const auto& x : cases)
        contacts << x.contact;
    ASSERT_TRUE(list(contacts));
    EXPECT_EQ(counted, int(std::size(cases)));
    ASSERT_EQ(out.rows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out.rows[i].mark, cases[i].mark);
        // A row is ticked beforehand just when nothing about it repeats, so any mark leaves the
        // decision to the user.
        EXPECT_EQ(out.rows[i].ticked, cases[i].mark == kDupNone);
        // Keys count from zero, so the first row is R0.
        EXPECT_EQ(out.rows[i].key, QStringLiteral("R%1").arg(i));
    }
    EXPECT_TRUE(texts.isEmpty());
}

TEST_F(MdbV40BirthTest, AnEmptyTypeAndClassDoNotMatchTheRowItself)
{
    OldContact x = c("甲");
    // With type and class both empty, and neither an earlier row nor a scripted name to meet, a
    // mark here could only come from the contact being compared with itself.
    x.Type.clear();
    ASSERT_TRUE(list({x}));
    EXPECT_EQ(out.rows[0].mark, kDupNone);
}

TEST_F(MdbV40BirthTest, ColumnsOfAnOldContact)
{
    // Blanks surround name, mobile, card and class to show that the columns hold the trimmed
    // texts.
    OldContact x = c(" 张三 ", " 13800000001 ", " C7 ");
    x.Class = QStringLiteral(" 一部 ");
    // The remark is longer than the column shows: 150 characters become 97 plus ">>>", 100 in
    // total, while `out.beizhu` keeps the full text for the later import.
    x.Beizhu = QString(150, QChar(0x6ce8));
    // Both dates are present and differ, so column 5 shows that the flag chose the lunar one.
    x.strGl = QStringLiteral("公历2014年 05月03日");
    x.blnIsGl = QStringLiteral("按农历提醒");
    x.strNL = QStringLiteral("农历2014年闰04月09日");
    ASSERT_TRUE(list({x}));
    const QStringList col = out.rows[0].columns.toList();
    ASSERT_EQ(col.size(), 50);
    EXPECT_EQ(col[0], QStringLiteral("张三"));
    EXPECT_EQ(col[1], QStringLiteral("客户"));
    EXPECT_EQ(col[2], QStringLiteral("一部"));
    EXPECT_EQ(col[3], "13800000001");
    EXPECT_EQ(col[5], QStringLiteral("2014-闰04-09"));
    EXPECT_EQ(col[6], QStringLiteral("按农历提醒"));
    EXPECT_EQ(col[9], "C7");
    EXPECT_EQ(col[10], QStringLiteral("积分卡"));
    EXPECT_EQ(col[11], "0");
    EXPECT_EQ(col[13], "");
    EXPECT_EQ(col[14], "3");
    EXPECT_EQ(col[15], QStringLiteral("是"));
    EXPECT_EQ(col[16], QStringLiteral("男"));
    EXPECT_EQ(col[19], "qq");
    EXPECT_EQ(col[20], QStringLiteral("公司"));
    EXPECT_EQ(col[21], QStringLiteral("地址"));
    EXPECT_EQ(col[24], QString(97, QChar(0x6ce8)) + ">>>");
    EXPECT_EQ(out.beizhu[0], QString(150, QChar(0x6ce8)));
    EXPECT_EQ(col[49], "");
}

TEST_F(MdbV40BirthTest, NullsReadAsEmptyAndRowsComeInTypeOrder)
{
    OldContact a = c("甲", "", "");
    a.Type = QStringLiteral("同事");
    OldContact b = c("乙");
    OldContact n = c("丙");
    SetOldContacts(fake, {a, b, n});
    // 丙 has Nulls everywhere but its name.
    OldTable t;
    ASSERT_TRUE(db->readTable("birthday", t));
    // The first two columns keep their values. Type is among those set to Null, which is what
    // moves 丙 from last place to first.
    for (int i = 2; i < t.columns.size(); ++i)
        t.rows[2][i] = std::nullopt;
    fake.setTable("birthday", t.columns, t.rows);
    // The message callback is empty and the count callback is left out, so the listing must work
    // without either.
    ASSERT_TRUE(GetandDispMdbV40Birth(*db, probes, out, {}));
    ASSERT_EQ(out.rows.size(), 3u);
    // Null first, then by the code page's order: 客户 (BFCD) before 同事 (CDAC).
    EXPECT_EQ(out.rows[0].columns[0], QStringLiteral("丙"));
    EXPECT_EQ(out.rows[1].columns[0], QStringLiteral("乙"));
    EXPECT_EQ(out.rows[2].columns[0], QStringLiteral("甲"));
    EXPECT_EQ(out.rows[0].columns[10], "");
    EXPECT_EQ(out.rows[0].columns[5], "");
}

TEST_F(MdbV40BirthTest, AContactWithoutANameIsPassedOverAsInTheTextFiles)
{
    OldContact blank = c("  ");
    // The skipped contact carries a remark, so that a remark stored for a contact that is not
    // listed would show up in the wrong place below.
    blank.Beizhu = QStringLiteral("空白");
    SetOldContacts(fake, {c("甲"), c("Null"), blank, c("乙")});
    OldTable t;
    ASSERT_TRUE(db->readTable("birthday", t));
    // "Null" was just a placeholder name; here the cell becomes a real Null, so both a missing and
    // a blank name are covered.
    t.rows[1][t.column("About")] = std::nullopt;
    fake.setTable("birthday", t.columns, t.rows);
    ASSERT_TRUE(GetandDispMdbV40Birth(*db, probes, out, {}, [this](int n) { counted = n; }));
    ASSERT_EQ(out.rows.size(), 2u);
    // Four contacts were stored, but the count covers the two that are listed.
    EXPECT_EQ(counted, 2);
    EXPECT_EQ(out.rows[0].columns[0], QStringLiteral("甲"));
    EXPECT_EQ(out.rows[1].columns[0], QStringLiteral("乙"));
    // Keys and remarks follow the listed rows without gaps.
    EXPECT_EQ(out.rows[1].key, "R1");
    EXPECT_EQ(out.beizhu.size(), 2u);
    // 乙 has no remark. Finding 空白 here would mean that remarks and rows had slipped apart, and an
    // import would attach them to the wrong people.
    EXPECT_TRUE(out.beizhu[1].isEmpty());
}

TEST_F(MdbV40BirthTest, AProbeFailureStopsTheListingWithItsText)
{
    probes.telError = true;
    // 甲 has no mobile, so the failing lookup does not touch it. 乙 is the first contact with a
    // number to look up, and 丙 after it is never reached.
    EXPECT_FALSE(list({c("甲"), c("乙", "13800000001"), c("丙")}));
    // The row being worked on when the lookup failed stays in the list, with its name filled in
    // and no tick.
    ASSERT_EQ(out.rows.size(), 2u);
    EXPECT_TRUE(out.rows[0].ticked);
    EXPECT_EQ(out.rows[1].columns[0], QStringLiteral("乙"));
    EXPECT_EQ(out.rows[1].columns[1], "");  // only its name
    EXPECT_FALSE(out.rows[1].ticked);
    EXPECT_EQ(texts.last(),
              QStringLiteral("提取源v4.x数据库(natus4.mdb)生日记录过程中,判定和现有数据库中移动电话是否重复时出错!"));

    // Rows and messages are emptied so that what follows is due to the second run alone, in which
    // the card lookup fails.
    out = MdbV40Rows();
    texts.clear();
    probes.telError = false;
    probes.noError = true;
    EXPECT_FALSE(list({c("甲", "", "C1")}));
    ASSERT_EQ(out.rows.size(), 1u);
    EXPECT_EQ(texts.last(),
              QStringLiteral("提取源v4.x数据库(natus4.mdb)生日记录过程中,判定和现有数据库中卡号是否重复时出错!"));
}

TEST_F(MdbV40BirthTest, AnUnreadableTableListsNothing)
{
    // The fake knows unreadable tables by their lower-case names.
    fake.state->unreadable.insert("birthday");
    EXPECT_FALSE(GetandDispMdbV40Birth(*db, probes, out, [this](const QString& t) { texts << t; }));
    EXPECT_TRUE(out.rows.empty());
    EXPECT_EQ(texts.last(), QStringLiteral("提取源v4.x数据库(natus4.mdb)中生日记录出错!"));

    fake.state->unreadable.clear();
    // This time the table can be read but lacks most of its columns, which must also fail without
    // leaving rows behind.
    fake.setTable("birthday", {"About", "Type"}, {{V("甲"), V("客户")}});
    EXPECT_FALSE(GetandDispMdbV40Birth(*db, probes, out, {}));
    EXPECT_TRUE(out.rows.empty());
}
