/*
 * Tests the loading of the birthday table into the in-memory list g().gBirth, and the lookup of a
 * record's index in that list by Id. A test writes rows to a new database file, calls
 * GetBirthFromMdb, then compares the cached records with what was stored. The load answers 1 on
 * success, -1 when a row can't be read and -2 on a network fault, and both failures must leave the
 * earlier list in place. Some tests also follow flag1 in the computers table, which a successful
 * load lowers except on an offline slave. List, settings and connection live in the global g(), so
 * the fixture opens a station before each test body.
 */
#include "core/contact_cache.h"
#include "core/database.h"
#include "core/station.h"
#include "core/stations.h"
#include "platform/ansi_codec.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <ostream>

namespace {

class ContactCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        // A fatal assertion inside a helper only leaves that helper. The macro makes SetUp stop as
        // well, so no computer row is added to a station that failed to open.
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
        AddComputerToMdb();
    }
    // GoogleTest runs this even when the body stops at a failed ASSERT, so an armed fault can't
    // leak into the next test.
    void TearDown() override { DbFault::disarm(); }

    // Returns the Id of the new row, which the tests use to check order and lookup.
    qint64 add(const TestContact& c) { return AddContact(g().gCnLocal, c); }
    // The query has no WHERE, so it relies on computers holding just the one row that SetUp adds.
    QString myFlag1() { return ValueOn(path, QStringLiteral("SELECT flag1 FROM computers")).toString(); }
    void raiseMyFlag1() { ExecOn(path, QStringLiteral("UPDATE computers SET flag1 = '1'")); }

    TestFolder folder;
    QString path;
};

TEST_F(ContactCacheTest, OrdersByCaptionInGbOrderThenById)
{
    // Unicode order would be 代 < 同 < 客; the code page's order is 代 < 客 < 同.
    const qint64 a = add(TestContact(QStringLiteral("甲")).set(QStringLiteral("Type"), QStringLiteral("同事")));
    // Shares its caption with the contact 丁 below. Only the Id can separate the two, so this
    // earlier row must come first.
    const qint64 b = add(TestContact(QStringLiteral("乙")).set(QStringLiteral("Type"), QStringLiteral("客户")));
    const qint64 c = add(TestContact(QStringLiteral("丙")).set(QStringLiteral("Type"), QStringLiteral("代理商")));
    const qint64 d = add(TestContact(QStringLiteral("丁")).set(QStringLiteral("Type"), QStringLiteral("客户")));
    // By code point 旧 (U+65E7) follows 客 (U+5BA2) and would come last. The code page puts it
    // second, so this row tells the two orders apart too.
    const qint64 e = add(TestContact(QStringLiteral("戊")).set(QStringLiteral("Type"), QStringLiteral("旧类别")));

    ASSERT_EQ(GetBirthFromMdb(), 1);
    ASSERT_TRUE(g().gBirthHave);
    // Collecting the Ids lets one comparison check both the count and the order.
    std::vector<qint64> ids;
    for (const BirthRec& r : g().gBirth)
        ids.push_back(r.Id);
    // 旧 (jiu) sorts between 代 (dai) and 客 (ke).
    EXPECT_EQ(ids, (std::vector<qint64>{c, e, b, d, a}));
}

// Many captions mixed through the Ids: every record lands where sorting by
// the caption's code-page bytes, then by Id, puts it.
TEST_F(ContactCacheTest, ManyMixedCaptionsEndInCaptionThenIdOrder)
{
    // Pairs compare by their first member and then by the second, so sorting them gives caption
    // bytes first and Id on a tie.
    std::vector<std::pair<QByteArray, qint64>> want;
    for (int i = 0; i < 60; ++i) {
        // 7 and 60 share no factor, so each index from 0 to 59 comes up once, but out of sequence:
        // 0, 7, 14 and on to 56, then 3.
        const TestContact c = GeneratedContact((i * 7) % 60);
        const qint64 id = add(c);
        // The caption is read back from the row, so the expected order rests on what the table
        // really holds.
        want.emplace_back(ToAnsi(ValueOn(path, QStringLiteral("SELECT Type FROM birthday WHERE ID = ?"), {id}).toString()),
                          id);
    }
    std::sort(want.begin(), want.end());
    ASSERT_EQ(GetBirthFromMdb(), 1);
    ASSERT_EQ(g().gBirth.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(g().gBirth[i].Id, want[i].second) << "at " << i;
}

TEST_F(ContactCacheTest, FillsEveryFieldFromTheRow)
{
    // Type, Duanxin, DxSendHr, DxSendMy and DxSendFj3 are not set here but are checked below, so
    // those checks depend on the defaults of an added contact.
    TestContact t(QStringLiteral("李四"));
    t.set(QStringLiteral("Nichen"), QStringLiteral("小李"))
        .set(QStringLiteral("Tel"), QStringLiteral("13912345678"))
        .set(QStringLiteral("gdTel"), QStringLiteral("057188001234"))
        .set(QStringLiteral("strSr"), QStringLiteral("公历1980年 05月03日"))
        .set(QStringLiteral("strHr"), QStringLiteral("农历2005年闰04月05日"))
        .set(QStringLiteral("intNums"), 7)
        .set(QStringLiteral("Sex"), QStringLiteral("女"))
        .set(QStringLiteral("Chenhu"), QStringLiteral("女士"))
        .set(QStringLiteral("Class"), QStringLiteral("销售部"))
        .set(QStringLiteral("QQ_MSN"), QStringLiteral("12345"))
        .set(QStringLiteral("Company"), QStringLiteral("某公司"))
        .set(QStringLiteral("Address"), QStringLiteral("杭州"))
        .set(QStringLiteral("SfzNo"), QStringLiteral("330106198005030011"))
        .set(QStringLiteral("No"), QStringLiteral("100001"))
        .set(QStringLiteral("NoType"), QStringLiteral("积分卡"))
        .set(QStringLiteral("Jifen"), 120)
        .set(QStringLiteral("jsNo"), QStringLiteral("100000"))
        .set(QStringLiteral("strPic"), QStringLiteral("/home/a/照片.jpg"))
        .set(QStringLiteral("Beizhu"), QStringLiteral("第一行>>第二行  "))
        .set(QStringLiteral("AboutFj2"), QStringLiteral("父亲生日"))
        .set(QStringLiteral("strSrFj2"), QStringLiteral("农历1950年 08月15日"))
        .set(QStringLiteral("strHfr"), QStringLiteral("公历2024年 06月01日"))
        .set(QStringLiteral("DxSend"), QStringLiteral("1"))
        .set(QStringLiteral("DxSendCz"), 30)
        .set(QStringLiteral("DxSendFj2"), QStringLiteral("1"));
    const qint64 id = add(t);

    ASSERT_EQ(GetBirthFromMdb(), 1);
    ASSERT_EQ(g().gBirth.size(), 1u);
    const BirthRec& r = g().gBirth[0];
    EXPECT_EQ(r.Id, id);
    // The row has a birthday, a wedding date, an extra date and a return visit, so all the markers
    // are on. ContactFlagsTest shows which position belongs to which date.
    EXPECT_EQ(r.Flags.str(), QStringLiteral("111111"));
    EXPECT_EQ(r.About.str(), QStringLiteral("李四"));
    EXPECT_EQ(r.Nichen.str(), QStringLiteral("小李"));
    EXPECT_EQ(r.Type.str(), QStringLiteral("客户"));
    EXPECT_EQ(r.Tel.str(), QStringLiteral("13912345678"));
    EXPECT_EQ(r.gdTel.str(), QStringLiteral("057188001234"));
    // The two trailing blanks of the stored remark are gone, while the >> inside it stays.
    EXPECT_EQ(r.Beizhu.str(), QStringLiteral("第一行>>第二行"));
    EXPECT_EQ(r.strSr.str(), QStringLiteral("公历1980年 05月03日"));
    EXPECT_EQ(r.strHr.str(), QStringLiteral("农历2005年闰04月05日"));
    EXPECT_EQ(r.intNums, 7);
    // Stays on because Tel holds a usable mobile number; with an unusable one the cache would read
    // 否.
    EXPECT_EQ(r.Duanxin.str(), QStringLiteral("是"));
    EXPECT_EQ(r.Sex.str(), QStringLiteral("女"));
    EXPECT_EQ(r.Chenhu.str(), QStringLiteral("女士"));
    EXPECT_EQ(r.Class.str(), QStringLiteral("销售部"));
    EXPECT_EQ(r.QQ_MSN.str(), QStringLiteral("12345"));
    EXPECT_EQ(r.Company.str(), QStringLiteral("某公司"));
    EXPECT_EQ(r.Address.str(), QStringLiteral("杭州"));
    EXPECT_EQ(r.No.str(), QStringLiteral("100001"));
    EXPECT_EQ(r.NoType.str(), QStringLiteral("积分卡"));
    EXPECT_EQ(r.Jifen, 120);
    EXPECT_EQ(r.jsNo.str(), QStringLiteral("100000"));
    EXPECT_EQ(r.DxSend.str(), QStringLiteral("1"));
    EXPECT_EQ(r.DxSendHr.str(), QStringLiteral("0"));
    EXPECT_EQ(r.DxSendCz, 30);
    EXPECT_EQ(r.DxSendMy.str(), QStringLiteral("0"));
    EXPECT_EQ(r.DxSendFj[2].str(), QStringLiteral("1"));
    EXPECT_EQ(r.DxSendFj[3].str(), QStringLiteral("0"));
    EXPECT_EQ(r.AboutFj[2].str(), QStringLiteral("父亲生日"));
    EXPECT_EQ(r.strSrFj[2].str(), QStringLiteral("农历1950年 08月15日"));
    EXPECT_EQ(r.SfzNo.str(), QStringLiteral("330106198005030011"));
    EXPECT_EQ(r.strPic.str(), QStringLiteral("/home/a/照片.jpg"));
    EXPECT_EQ(r.strHfr.str(), QStringLiteral("公历2024年 06月01日"));
}

// One row to store and the marker string it must give. Counting from 0, a birthday sets positions
// 0 and 1, a wedding date 2, an extra date 3 and a return visit 5. Position 4 is 1 in all the
// cases listed here.
struct FlagCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> columns;
    const char* flags;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct. It has to stay in the namespace of FlagCase.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

// ContactCacheTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class ContactFlagsTest : public ContactCacheTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(ContactFlagsTest, MarkersFollowTheDatesOfTheRow)
{
    TestContact t;
    for (const auto& [col, value] : GetParam().columns)
        t.set(QString::fromUtf8(col), QString::fromUtf8(value));
    add(t);
    ASSERT_EQ(GetBirthFromMdb(), 1);
    ASSERT_EQ(g().gBirth.size(), 1u);
    EXPECT_EQ(g().gBirth[0].Flags.str(), QString::fromLatin1(GetParam().flags));
}

// A date of blanks counts as no date. An extra date without a name still sets position 3, although
// its text is not cached, and a name without a date sets nothing. The case names become parts of
// the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContactFlagsTest,
    testing::Values(FlagCase{"none", {}, "000010"},
                    FlagCase{"birthday", {{"strSr", "公历1980年 05月03日"}}, "110010"},
                    FlagCase{"blankBirthday", {{"strSr", "   "}}, "000010"},
                    FlagCase{"wedding", {{"strHr", "农历2005年 04月05日"}}, "001010"},
                    FlagCase{"extraDateWithoutName", {{"strSrFj5", "公历2000年 01月01日"}}, "000110"},
                    FlagCase{"extraNameWithoutDate", {{"AboutFj5", "纪念日"}}, "000010"},
                    FlagCase{"returnVisit", {{"strHfr", "公历2024年 06月01日"}}, "000011"}),
    [](const testing::TestParamInfo<FlagCase>& i) { return std::string(i.param.name); });

TEST_F(ContactCacheTest, ExtraDateIsCachedOnlyWithBothNameAndDate)
{
    // Slot 0 has only a name and slot 1 only a date; slots 2 and 3 have a date with a blank and a
    // Null name. Slot 7 alone is complete.
    add(TestContact()
            .set(QStringLiteral("AboutFj0"), QStringLiteral("纪念日"))
            .set(QStringLiteral("strSrFj1"), QStringLiteral("公历2000年 01月01日"))
            .set(QStringLiteral("AboutFj2"), QStringLiteral("  "))
            .set(QStringLiteral("strSrFj2"), QStringLiteral("公历2001年 01月01日"))
            .set(QStringLiteral("AboutFj3"), QVariant())
            .set(QStringLiteral("strSrFj3"), QStringLiteral("公历2002年 01月01日"))
            .set(QStringLiteral("AboutFj7"), QStringLiteral("结婚"))
            .set(QStringLiteral("strSrFj7"), QStringLiteral("公历2003年 01月01日")));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    const BirthRec& r = g().gBirth.at(0);
    // Covers the four incomplete slots and also 4 to 6, which were never set. A complete slot
    // keeps its own index and is not moved down to fill a gap.
    for (int k = 0; k < 7; ++k) {
        EXPECT_TRUE(r.AboutFj[size_t(k)].isEmpty()) << k;
        EXPECT_TRUE(r.strSrFj[size_t(k)].isEmpty()) << k;
    }
    EXPECT_EQ(r.AboutFj[7].str(), QStringLiteral("结婚"));
    EXPECT_EQ(r.strSrFj[7].str(), QStringLiteral("公历2003年 01月01日"));
    EXPECT_EQ(r.Flags.str().at(3), QLatin1Char('1'));
}

TEST_F(ContactCacheTest, LongRemarksAreCutTo47CharactersAndMarked)
{
    // 50 characters is the longest remark kept whole. At 51 the first 47 stay and >>> is added,
    // which makes 50 again.
    const QString fifty = QString(50, QChar(u'备'));
    const QString fiftyOne = QString(51, QChar(u'注'));
    // The second case stores 53 characters but is cached unmarked, so trailing blanks must go
    // before the length is judged.
    const struct {
        QString stored;
        QString cached;
    } cases[] = {
        {fifty, fifty},
        {fifty + QStringLiteral("   "), fifty},
        {fiftyOne, QString(47, QChar(u'注')) + QStringLiteral(">>>")},
        {QStringLiteral("a>>b"), QStringLiteral("a>>b")},
        {QString(), QString()},
    };
    // These contacts share the default Type, so the list comes out in Id order and entry i belongs
    // to case i. The index comparison below depends on that.
    for (const auto& c : cases)
        add(TestContact().set(QStringLiteral("Beizhu"), c.stored));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    ASSERT_EQ(g().gBirth.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(g().gBirth[i].Beizhu.str(), cases[i].cached) << i;
}

TEST_F(ContactCacheTest, SmsSwitchReadsAsOffForAnUnusableMobileNumber)
{
    // The unusable numbers are an empty one, one of 7 digits, and one of the right length that
    // starts with 2 and ends in a letter. Four of the five rows store 是, which is the count
    // checked at the end.
    const struct {
        const char* tel;
        const char* stored;
        const char* cached;
    } cases[] = {
        {"13912345678", "是", "是"},
        {"13912345678", "否", "否"},
        {"", "是", "否"},
        {"1391234", "是", "否"},
        {"2391234567x", "是", "否"},
    };
    for (const auto& c : cases)
        add(TestContact()
                .set(QStringLiteral("Tel"), QString::fromUtf8(c.tel))
                .set(QStringLiteral("Duanxin"), QString::fromUtf8(c.stored)));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(g().gBirth.at(i).Duanxin.str(), QString::fromUtf8(cases[i].cached)) << i;
    // The rows keep what they hold.
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM birthday WHERE Duanxin = '是'")).toInt(), 4);
}

TEST_F(ContactCacheTest, NullInNullableColumnsReadsAsEmpty)
{
    add(TestContact()
            .set(QStringLiteral("gdTel"), QVariant())
            .set(QStringLiteral("Chenhu"), QVariant())
            .set(QStringLiteral("NoType"), QVariant())
            .set(QStringLiteral("jsNo"), QVariant())
            .set(QStringLiteral("strPic"), QVariant())
            .set(QStringLiteral("strHfr"), QVariant()));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    const BirthRec& r = g().gBirth.at(0);
    EXPECT_TRUE(r.gdTel.isEmpty());
    EXPECT_TRUE(r.Chenhu.isEmpty());
    EXPECT_TRUE(r.NoType.isEmpty());
    EXPECT_TRUE(r.jsNo.isEmpty());
    EXPECT_TRUE(r.strPic.isEmpty());
    EXPECT_TRUE(r.strHfr.isEmpty());
    // A Null return-visit date counts as no date, so its marker stays off.
    EXPECT_EQ(r.Flags.str().at(5), QLatin1Char('0'));
}

TEST_F(ContactCacheTest, EmptyTableLoadsAndLowersTheFlag)
{
    // Raised first, so that the 0 read at the end can only come from the load.
    raiseMyFlag1();
    g().gBirth.resize(2);  // left over from before
    g().gBirthHave = true;
    EXPECT_EQ(GetBirthFromMdb(), 1);
    // The return value 1 says that the load worked, while gBirthHave says whether there are
    // records. An empty table gives 1 and false.
    EXPECT_FALSE(g().gBirthHave);
    EXPECT_TRUE(g().gBirth.empty());
    EXPECT_EQ(myFlag1(), QStringLiteral("0"));
}

// A failed load keeps the previous cache whole and leaves the flag set, so the
// next sync tries again.
TEST_F(ContactCacheTest, FailedLoadKeepsThePreviousCache)
{
    const qint64 a = add(TestContact(QStringLiteral("甲")));
    const qint64 b = add(TestContact(QStringLiteral("乙")));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    add(TestContact(QStringLiteral("丙")));
    // The unreadable row lies between two good ones, so a load that filled the live list row by
    // row would already have changed it when it failed.
    add(TestContact(QStringLiteral("丁")).set(QStringLiteral("intNums"), QVariant()));  // a required number
    add(TestContact(QStringLiteral("戊")));
    // Has to come after the first load, which succeeds and would lower the flag again.
    raiseMyFlag1();

    EXPECT_EQ(GetBirthFromMdb(), -1);
    ASSERT_EQ(g().gBirth.size(), 2u);
    EXPECT_TRUE(g().gBirthHave);
    EXPECT_EQ(g().gBirth[0].Id, a);
    EXPECT_EQ(g().gBirth[1].Id, b);
    EXPECT_EQ(g().gBirth[1].About.str(), QStringLiteral("乙"));
    EXPECT_EQ(myFlag1(), QStringLiteral("1"));
}

// A Null text (only a file another program wrote has one) reads as empty:
// the contact is listed, not the whole list lost under a wrong cause.
TEST_F(ContactCacheTest, NullTextsReadAsEmpty)
{
    // Unlike the Null intNums in the test above, a Null text doesn't make the load fail.
    add(TestContact().set(QStringLiteral("Beizhu"), QVariant()).set(QStringLiteral("Sex"), QVariant()));
    EXPECT_EQ(GetBirthFromMdb(), 1);
    ASSERT_TRUE(g().gBirthHave);
    EXPECT_TRUE(g().gBirth[0].Beizhu.isEmpty());
    EXPECT_TRUE(g().gBirth[0].Sex.isEmpty());
}

TEST_F(ContactCacheTest, NetworkFaultGivesMinusTwoAndKeepsTheCache)
{
    add(TestContact(QStringLiteral("甲")));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    // Stored before the fault is armed. With two rows in the table, a list of one shows that the
    // old cache was kept and not reloaded.
    add(TestContact(QStringLiteral("乙")));
    DbFault::arm(path);
    EXPECT_EQ(GetBirthFromMdb(), -2);
    DbFault::disarm();
    ASSERT_EQ(g().gBirth.size(), 1u);
    EXPECT_EQ(g().gBirth[0].About.str(), QStringLiteral("甲"));
}

TEST_F(ContactCacheTest, OfflineSlaveKeepsItsFlag)
{
    // An offline slave works on its own file and never lowers flags there.
    g().gSetup.strC_S = QStringLiteral("C");
    // Together with the C setting this makes the station an offline slave. The load itself still
    // succeeds and fills the list; only the lowering of flag1 is left out.
    g().gOnLine = false;
    raiseMyFlag1();
    add(TestContact());
    EXPECT_EQ(GetBirthFromMdb(), 1);
    EXPECT_EQ(g().gBirth.size(), 1u);
    EXPECT_EQ(myFlag1(), QStringLiteral("1"));
}

TEST_F(ContactCacheTest, IndexByIdScansTheCache)
{
    EXPECT_EQ(GetBirthIndexById(1), -1);  // nothing loaded
    const qint64 a = add(TestContact(QStringLiteral("甲")).set(QStringLiteral("Type"), QStringLiteral("同事")));
    const qint64 b = add(TestContact(QStringLiteral("乙")).set(QStringLiteral("Type"), QStringLiteral("代理商")));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    // 代理商 sorts before 同事, so the contact added second has index 0. The result is a position in
    // the sorted list, not the order of adding.
    EXPECT_EQ(GetBirthIndexById(int32_t(b)), 0);
    EXPECT_EQ(GetBirthIndexById(int32_t(a)), 1);
    // Larger than both Ids in the table, so no record can match.
    EXPECT_EQ(GetBirthIndexById(int32_t(a + b + 100)), -1);
    // The records are still in gBirth, but the lookup must answer -1 as long as the flag says
    // nothing is loaded.
    g().gBirthHave = false;
    EXPECT_EQ(GetBirthIndexById(int32_t(b)), -1);
}

}  // namespace
