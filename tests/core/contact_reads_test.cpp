/*
 * Exercises the reads that take contacts straight from the station's database: one by id, its
 * remark alone, and one by mobile number. The fixture opens a station on a new database, the tests
 * add rows through the station's own connection, and each read is judged by its return code
 * together with its output arguments. In these tests 1 means one contact was read, 0 none, -1 a
 * Null where a number is needed and -2 a database fault, while the read by number also returns the
 * row count for duplicates. Outputs are often preloaded with a marker text, which tells an output
 * left alone from one overwritten with an empty value.
 */
#include "core/contact_cache.h"
#include "core/contact_reads.h"
#include "core/station.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

class ContactReadsTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        // A fatal assertion inside a helper returns from that helper alone. The wrapper makes
        // SetUp stop too, so no test body runs on a station that failed to open.
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
    }
    // Runs even when a failed ASSERT ends a test between arm and disarm, so the fault cannot leak
    // into the next test.
    void TearDown() override { DbFault::disarm(); }

    qint64 add(const TestContact& c) { return AddContact(g().gCnLocal, c); }

    TestFolder folder;
    QString path;
};

// What GetBirthByTel fills, gathered for comparison.
struct TelRead {
    QString About, Nichen, Type, Sex, Chenhu, gdTel, Beizhu, strSr, strHr;
    // Starts at -1, as Jifen does, so a number that was not filled differs from a stored 0.
    int16_t intNums = -1;
    QString Duanxin, Class, QQ_MSN, Company, Address, SfzNo, strPic, No, NoType;
    int32_t Jifen = -1;
    QString jsNo;
    std::array<QString, 8> AboutFj, strSrFj;

    // Passes the members as outputs in the order the function expects. Nearly all are QString, so
    // two swapped arguments would still compile and show up only in the value checks.
    int16_t read(const QString& tel)
    {
        return GetBirthByTel(tel, About, Nichen, Type, Sex, Chenhu, gdTel, Beizhu, strSr, strHr, intNums, Duanxin,
                             Class, QQ_MSN, Company, Address, SfzNo, strPic, No, NoType, Jifen, jsNo, AboutFj,
                             strSrFj);
    }
};

TEST_F(ContactReadsTest, OneContactIsFilledLikeTheCacheWithTheWholeRemark)
{
    // Longer than the cache keeps. The row stores these 200 characters plus three trailing spaces,
    // which lets the checks tell a shortened, a trimmed and an untouched remark apart.
    const QString remark = QString(200, QChar(u'备'));
    const qint64 id = add(TestContact(QStringLiteral("李四"))
                              .set(QStringLiteral("Tel"), QStringLiteral("1391234"))
                              .set(QStringLiteral("strSr"), QStringLiteral("公历1980年 05月03日"))
                              .set(QStringLiteral("Beizhu"), QString(remark + QStringLiteral("   ")))
                              .set(QStringLiteral("AboutFj1"), QStringLiteral("纪念"))
                              .set(QStringLiteral("AboutFj4"), QStringLiteral("父亲生日"))
                              .set(QStringLiteral("strSrFj4"), QStringLiteral("农历1950年 08月15日"))
                              .set(QStringLiteral("strHfr"), QVariant()));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    // The cached remark is cut to 50 characters: 47 of the text and the three of ">>>".
    EXPECT_EQ(g().gBirth.at(0).Beizhu.str(), QString(47, QChar(u'备')) + QStringLiteral(">>>"));

    BirthRec rec;
    // Flags and the record's own Beizhu belong to the caller: both must survive the read, since
    // the whole remark comes back through the separate argument.
    rec.Flags = QStringLiteral("XXXXXX");
    rec.Beizhu = QStringLiteral("调用者的备注");
    // Stale values in slot 1, where the row has a name but no date. They must be cleared, or the
    // caller would see another contact's anniversary.
    rec.AboutFj[1] = QStringLiteral("旧名");
    rec.strSrFj[1] = QStringLiteral("公历1999年 01月01日");
    rec.strHfr = QStringLiteral("旧");
    QString beizhu = QStringLiteral("旧");
    ASSERT_EQ(GetOneBirthFromMdb(int32_t(id), rec, beizhu), 1);
    // All 200 characters return, without the three trailing spaces.
    EXPECT_EQ(beizhu, remark);
    EXPECT_EQ(rec.Id, id);
    EXPECT_EQ(rec.About.str(), QStringLiteral("李四"));
    EXPECT_EQ(rec.strSr.str(), QStringLiteral("公历1980年 05月03日"));
    EXPECT_EQ(rec.Duanxin.str(), QStringLiteral("否"));
    EXPECT_EQ(rec.Flags.str(), QStringLiteral("XXXXXX"));
    EXPECT_EQ(rec.Beizhu.str(), QStringLiteral("调用者的备注"));
    EXPECT_TRUE(rec.AboutFj[1].isEmpty());  // a name without its date empties both
    EXPECT_TRUE(rec.strSrFj[1].isEmpty());
    EXPECT_EQ(rec.AboutFj[4].str(), QStringLiteral("父亲生日"));
    EXPECT_TRUE(rec.strHfr.isEmpty());

    QString whole;
    ASSERT_EQ(GetBeizhuFromMdb(int32_t(id), whole), 1);
    EXPECT_EQ(whole, remark + QStringLiteral("   "));  // as stored
}

TEST_F(ContactReadsTest, AbsentContactLeavesTheOutputsAsPassed)
{
    const qint64 id = add(TestContact());
    BirthRec rec;
    rec.About = QStringLiteral("原样");
    QString beizhu = QStringLiteral("原样");
    // The table holds a single row, so id + 1 is certain to be absent while the table itself is
    // not empty.
    EXPECT_EQ(GetOneBirthFromMdb(int32_t(id + 1), rec, beizhu), 0);
    EXPECT_EQ(GetBeizhuFromMdb(int32_t(id + 1), beizhu), 0);
    EXPECT_EQ(rec.About.str(), QStringLiteral("原样"));
    EXPECT_EQ(beizhu, QStringLiteral("原样"));
}

// A Null remark still counts as a contact found: the result is 1 and the old "x" is replaced by an
// empty text, unlike an absent contact, which leaves the output alone.
TEST_F(ContactReadsTest, NullRemarkReadsAsEmpty)
{
    const qint64 id = add(TestContact().set(QStringLiteral("Beizhu"), QVariant()));
    BirthRec rec;
    QString beizhu = QStringLiteral("x");
    ASSERT_EQ(GetOneBirthFromMdb(int32_t(id), rec, beizhu), 1);
    EXPECT_TRUE(beizhu.isEmpty());
    beizhu = QStringLiteral("x");
    ASSERT_EQ(GetBeizhuFromMdb(int32_t(id), beizhu), 1);
    EXPECT_TRUE(beizhu.isEmpty());
}

TEST_F(ContactReadsTest, FailuresGiveTheirCodesAndFillNothing)
{
    // A Null number: a text's Null reads as empty.
    const qint64 bad = add(TestContact(QStringLiteral("坏")).set(QStringLiteral("intNums"), QVariant()));
    // The read by number needs a row of its own with a known Tel and the same Null in intNums.
    add(TestContact(QStringLiteral("坏")).set(QStringLiteral("Tel"), QStringLiteral("13900000001")).set(QStringLiteral("intNums"), QVariant()));
    BirthRec rec;
    QString beizhu = QStringLiteral("原样");
    EXPECT_EQ(GetOneBirthFromMdb(int32_t(bad), rec, beizhu), -1);
    TelRead t;
    EXPECT_EQ(t.read(QStringLiteral("13900000001")), -1);
    // The row does store a name, so an empty About shows that nothing was handed over before the
    // Null was met.
    EXPECT_TRUE(t.About.isEmpty());

    // The same id and number gave -1 a moment ago. With the fault armed they give -2, so callers
    // can tell an unreadable row from an unreachable database.
    DbFault::arm(path);
    EXPECT_EQ(GetOneBirthFromMdb(int32_t(bad), rec, beizhu), -2);
    EXPECT_EQ(GetBeizhuFromMdb(int32_t(bad), beizhu), -2);
    EXPECT_EQ(t.read(QStringLiteral("13900000001")), -2);
    DbFault::disarm();
    // Checked after both kinds of failure, so neither the Null nor the fault may have touched the
    // outputs.
    EXPECT_TRUE(rec.About.isEmpty());
    EXPECT_EQ(beizhu, QStringLiteral("原样"));
}

TEST_F(ContactReadsTest, ByMobileNumberGivesTheStoredValues)
{
    add(TestContact(QStringLiteral("李四"))
            .set(QStringLiteral("Tel"), QStringLiteral("13912345678"))
            .set(QStringLiteral("Nichen"), QStringLiteral("小李"))
            .set(QStringLiteral("Type"), QStringLiteral("同事"))
            .set(QStringLiteral("Sex"), QStringLiteral("女"))
            .set(QStringLiteral("Chenhu"), QVariant())
            .set(QStringLiteral("gdTel"), QVariant())
            .set(QStringLiteral("Beizhu"), QString(QString(60, QChar(u'长')) + QStringLiteral("  ")))
            .set(QStringLiteral("strSr"), QStringLiteral("公历1980年 05月03日"))
            .set(QStringLiteral("strHr"), QStringLiteral("农历2005年 04月05日"))
            .set(QStringLiteral("intNums"), 9)
            .set(QStringLiteral("Duanxin"), QStringLiteral("否"))
            .set(QStringLiteral("Class"), QStringLiteral("技术部"))
            .set(QStringLiteral("QQ_MSN"), QStringLiteral("qq"))
            .set(QStringLiteral("Company"), QStringLiteral("公司 "))
            .set(QStringLiteral("Address"), QStringLiteral("地址"))
            .set(QStringLiteral("SfzNo"), QStringLiteral("330106"))
            .set(QStringLiteral("strPic"), QVariant())
            .set(QStringLiteral("No"), QStringLiteral("100001"))
            .set(QStringLiteral("NoType"), QVariant())
            .set(QStringLiteral("Jifen"), 88)
            .set(QStringLiteral("jsNo"), QVariant())
            .set(QStringLiteral("AboutFj0"), QStringLiteral("纪念"))
            .set(QStringLiteral("AboutFj3"), QStringLiteral("父亲生日"))
            .set(QStringLiteral("strSrFj3"), QStringLiteral("农历1950年 08月15日")));
    TelRead t;
    // These five columns are Null in the row. The marker proves that a Null overwrites the output
    // with an empty text instead of being skipped.
    t.Chenhu = t.gdTel = t.strPic = t.NoType = t.jsNo = QStringLiteral("原样");
    // The list holds pointers, so fill acts on the two arrays themselves and not on copies.
    for (auto* a : {&t.AboutFj, &t.strSrFj})
        a->fill(QStringLiteral("原样"));
    ASSERT_EQ(t.read(QStringLiteral("13912345678")), 1);
    EXPECT_EQ(t.About, QStringLiteral("李四"));
    EXPECT_EQ(t.Nichen, QStringLiteral("小李"));
    EXPECT_EQ(t.Type, QStringLiteral("同事"));
    EXPECT_EQ(t.Sex, QStringLiteral("女"));
    EXPECT_EQ(t.Chenhu, QString());
    EXPECT_EQ(t.gdTel, QString());
    // Trailing spaces are dropped but the 60 characters stay whole, without the cache's cut at 50.
    // Company below keeps its trailing space, so the trimming is not applied to every text.
    EXPECT_EQ(t.Beizhu, QString(60, QChar(u'长')));
    EXPECT_EQ(t.strSr, QStringLiteral("公历1980年 05月03日"));
    EXPECT_EQ(t.strHr, QStringLiteral("农历2005年 04月05日"));
    EXPECT_EQ(t.intNums, 9);
    EXPECT_EQ(t.Duanxin, QStringLiteral("否"));
    EXPECT_EQ(t.Class, QStringLiteral("技术部"));
    EXPECT_EQ(t.QQ_MSN, QStringLiteral("qq"));
    EXPECT_EQ(t.Company, QStringLiteral("公司 "));
    EXPECT_EQ(t.Address, QStringLiteral("地址"));
    EXPECT_EQ(t.SfzNo, QStringLiteral("330106"));
    EXPECT_EQ(t.strPic, QString());
    EXPECT_EQ(t.No, QStringLiteral("100001"));
    EXPECT_EQ(t.NoType, QString());
    EXPECT_EQ(t.Jifen, 88);
    EXPECT_EQ(t.jsNo, QString());
    for (size_t k = 0; k < 8; ++k) {
        // Only slot 3 has both name and date. Slot 0 has a name alone and keeps the marker,
        // whereas the read by id empties such a slot.
        EXPECT_EQ(t.AboutFj[k], k == 3 ? QStringLiteral("父亲生日") : QStringLiteral("原样")) << k;
        EXPECT_EQ(t.strSrFj[k], k == 3 ? QStringLiteral("农历1950年 08月15日") : QStringLiteral("原样")) << k;
    }
}

TEST_F(ContactReadsTest, ByMobileNumberCountsTheRows)
{
    add(TestContact(QStringLiteral("甲")).set(QStringLiteral("Tel"), QStringLiteral("13900000001")));
    add(TestContact(QStringLiteral("乙")).set(QStringLiteral("Tel"), QStringLiteral("13900000001")));
    add(TestContact(QStringLiteral("丙")).set(QStringLiteral("Tel"), QStringLiteral("13900000002")));
    const struct {
        const char* tel;
        // The quotes in the last number must be taken as part of the value, which matches no Tel
        // and gives 0. Spliced into a quoted SQL text, they would match all three rows.
        int result;
    } cases[] = {{"13900000001", 2}, {"13900000003", 0}, {"13900000002", 1}, {"1390000000' OR '1'='1", 0}};
    for (const auto& c : cases) {
        TelRead t;
        t.About = QStringLiteral("原样");
        EXPECT_EQ(t.read(QString::fromUtf8(c.tel)), c.result) << c.tel;
        // With two rows there is no telling which contact is meant, so the outputs are filled for
        // a count of exactly 1.
        EXPECT_EQ(t.About, c.result == 1 ? QStringLiteral("丙") : QStringLiteral("原样")) << c.tel;
    }
}

}  // namespace
