/*
 * Checks the readers for the single tables of an old v4.x database and the text rows that show the
 * user what was read. Each reader gets the open fake database, returns whether its table was
 * usable, and fills a part of MdbV40Data or a list. A table counts as a whole: one bad row makes
 * the reader fail and leaves no partial values. MdbV40SettingRows works from the filled data and
 * its flags, so those have to be set before it is called.
 */
#include "exchange/mdb_v40_read.h"

#include "exchange/old_db_fixture.h"

#include <gtest/gtest.h>

namespace {

class MdbV40ReadTest : public testing::Test {
protected:
    void SetUp() override
    {
        FillOldDb(fake);
        db = fake.create();
        ASSERT_TRUE(db->open("/old/natus4.mdb", "pw"));
    }
    FakeOldDatabases fake;
    std::unique_ptr<OldDatabase> db;
    MdbV40Data d;
};

QString row(const QList<QPair<QString, QString>>& rows, const QString& item)
{
    for (const auto& r : rows)
        if (r.first == item)
            return r.second;
    return QStringLiteral("<none>");
}

}  // namespace

TEST_F(MdbV40ReadTest, TabTypeFillsSlotsByIdOrFailsWhole)
{
    EXPECT_TRUE(GetMdbV40TabType(*db, d));
    EXPECT_EQ(d.tabCaption[0], QStringLiteral("老客户"));
    EXPECT_EQ(d.tabName[7], "qtClass");

    // Rows in any order and fewer than eight: the missing tabs stay empty.
    fake.setTable("TabType", {"id", "TYPE", "name"}, {{V(3), V("甲"), V("dlsClass")}, {V(1), V("乙"), V("khClass")}});
    // Column names match whatever their case. ID 3 fills index 2 and ID 1 fills index 0. Index 1
    // held 同事 after the first read, so its empty text shows that a new read clears the old slots.
    EXPECT_TRUE(GetMdbV40TabType(*db, d));
    EXPECT_EQ(d.tabCaption[0], QStringLiteral("乙"));
    EXPECT_EQ(d.tabCaption[2], QStringLiteral("甲"));
    EXPECT_EQ(d.tabCaption[1], "");
    EXPECT_EQ(d.tabName[7], "");

    // Each bad row comes after a good one with ID 2, so the reader has already met a usable row
    // when it fails.
    const struct {
        const char* what;
        OldRow row;
    } bad[] = {
        {"id above 8", {V(9), V("甲"), V("khClass")}},
        {"id 0", {V(0), V("甲"), V("khClass")}},
        {"id not a number", {V("x"), V("甲"), V("khClass")}},
        {"id Null", {std::nullopt, V("甲"), V("khClass")}},
        {"caption Null", {V(1), std::nullopt, V("khClass")}},
        {"name Null", {V(1), V("甲"), std::nullopt}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        fake.setTable("TabType", {"ID", "Type", "Name"}, {{V(2), V("好"), V("tsClass")}, c.row});
        EXPECT_FALSE(GetMdbV40TabType(*db, d));
        // Index 1 belongs to the good row; it must be empty because a failure discards the whole
        // table.
        EXPECT_EQ(d.tabCaption[1], "");
    }
    fake.dropTable("TabType");
    EXPECT_FALSE(GetMdbV40TabType(*db, d));
}

TEST_F(MdbV40ReadTest, ClassTablesGiveListsOnlyWithRows)
{
    QStringList list;
    EXPECT_TRUE(GetMdbV40Class(*db, 1, list));
    EXPECT_EQ(list, QStringList({QStringLiteral("一部"), QStringLiteral("二部")}));
    EXPECT_FALSE(GetMdbV40Class(*db, 2, list));  // empty table
    EXPECT_FALSE(GetMdbV40Class(*db, 3, list));  // missing table
    // The tables are numbered 1 to 8, and a number beyond them fails like a missing table.
    EXPECT_FALSE(GetMdbV40Class(*db, 9, list));
    // The Null comes after a good entry, so the empty list below proves that 父母 was dropped again.
    fake.setTable("jrClass", {"Class"}, {{V("父母")}, {std::nullopt}});
    EXPECT_FALSE(GetMdbV40Class(*db, 5, list));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(MdbV40ReadTest, AccountsNeedTwoReadableRows)
{
    // The user name is longer than its field: 30 characters are cut to 25, and this does not count
    // as a failure.
    fake.setTable("dxuser", {"user", "Flag"}, {{V(QString(30, QLatin1Char('u'))), V("1")}, {V("app"), V("1")}});
    EXPECT_TRUE(GetMdbV40DxUser(*db, d));
    EXPECT_EQ(d.user[0], QString(25, QLatin1Char('u')));
    EXPECT_EQ(d.userFlag[1], "1");

    // One row is too few, and a Null in either column of either row spoils the pair.
    const QList<QList<OldRow>> bad{
        {{V("customer"), V("1")}},
        {{V("customer"), V("1")}, {V("app"), std::nullopt}},
        {{std::nullopt, V("1")}, {V("app"), V("1")}},
    };
    for (const auto& rows : bad) {
        fake.setTable("dxuser", {"user", "Flag"}, rows);
        EXPECT_FALSE(GetMdbV40DxUser(*db, d));
        // The data still held the accounts read above, so a failure has to reset them: names to
        // empty and flags to "0".
        EXPECT_EQ(d.user[0], "");
        EXPECT_EQ(d.userFlag[0], "0");
        EXPECT_EQ(d.userFlag[1], "0");
    }
}

TEST_F(MdbV40ReadTest, SetupRowReadsWithWidthsAndTheMappedNulls)
{
    OldRow r = OldSetupRow();
    const QStringList cols = OldSetupColumns();
    // Texts that are too long are cut to the width of their field, here 200 to 188 and 15 to 10,
    // and the read still succeeds.
    r[cols.indexOf("DxTxContent3")] = QString(200, QChar(0x5b57));
    r[cols.indexOf("DxYyTail")] = QString(15, QLatin1Char('t'));
    r[cols.indexOf("strMcFile")] = std::nullopt;
    fake.setTable("tishidata", cols, {r});
    MdbV40Setup s;
    ASSERT_TRUE(GetMdbV40Setup(*db, s));
    EXPECT_EQ(s.strQpTime.str(), "8:30");
    EXPECT_EQ(s.DxTxContent[3].size(), 188);
    EXPECT_EQ(s.DxYyTail.str(), QString(10, QLatin1Char('t')));
    EXPECT_EQ(s.strMcFile.str(), "");
    EXPECT_EQ(s.DxTxTqDays[9], 9);
    EXPECT_EQ(s.strInitType.str(), QStringLiteral("同事"));
}

TEST_F(MdbV40ReadTest, SetupNullsAndUnreadableValues)
{
    // Some columns may be Null and others may not, and the two kinds do not follow from text or
    // number: strServer may, strC_S may not. Numbers must also fit their field: intMusic takes
    // neither 300 nor -1, while DxTxTqDays2 takes -5 but not 40000. Blanks around a number are
    // accepted.
    const struct {
        const char* column;
        std::optional<QString> value;
        bool readable;
    } cases[] = {
        {"strServer", std::nullopt, true},    {"strShare", std::nullopt, true},
        {"strQpTime", std::nullopt, true},    {"strFdTime", std::nullopt, true},
        {"strMcTime", std::nullopt, true},    {"DxTxUser4", std::nullopt, true},
        {"DxTxContent9", std::nullopt, true}, {"strC_S", std::nullopt, false},
        {"intQipao", std::nullopt, false},    {"intSd", std::nullopt, false},
        {"DxTxFlags0", std::nullopt, false},  {"DxTxTqDays5", std::nullopt, false},
        {"DxSendTime", std::nullopt, false},  {"DxYyTail", std::nullopt, false},
        {"strInitType", std::nullopt, false}, {"intManyue", std::nullopt, false},
        {"intNums", V("abc"), false},         {"intMusic", V(300), false},
        {"intMusic", V(-1), false},           {"DxTxTqDays2", V(40000), false},
        {"DxTxTqDays2", V(-5), true},         {"DxTxRetryNums", V(" 4 "), true},
    };
    for (const auto& c : cases) {
        // The value is part of the trace because some columns appear in more than one case.
        SCOPED_TRACE(std::string(c.column) + " " + (c.value ? c.value->toStdString() : "Null"));
        // The last two cases are readable although unreadable ones come before them, so this call
        // must leave no earlier bad value in the row.
        SetOldSetupValue(fake, c.column, c.value);
        MdbV40Setup s;
        EXPECT_EQ(GetMdbV40Setup(*db, s), c.readable);
    }
    // A missing column or no row at all.
    QStringList cols = OldSetupColumns();
    OldRow r = OldSetupRow();
    cols.removeAt(cols.indexOf("intManyue"));
    // The cell is dropped from the end to match the removed intManyue, which is taken to be the
    // last column; names and cells must stay paired.
    r.removeLast();
    fake.setTable("tishidata", cols, {r});
    MdbV40Setup s;
    EXPECT_FALSE(GetMdbV40Setup(*db, s));
    fake.setTable("tishidata", OldSetupColumns(), {});
    EXPECT_FALSE(GetMdbV40Setup(*db, s));
}

TEST_F(MdbV40ReadTest, SettingRowsFollowWhatWasRead)
{
    // Nothing has been read yet, and without the category flag no rows are shown.
    EXPECT_TRUE(MdbV40SettingRows(d).isEmpty());  // categories not read
    ASSERT_TRUE(GetMdbV40TabType(*db, d));
    d.categoryFlag = true;
    // Table numbers start at 1 and list slots at 0. A table that gives no list leaves its slot
    // unset, which later means no row for it.
    for (int k = 1; k <= 8; ++k) {
        QStringList list;
        if (GetMdbV40Class(*db, k, list))
            d.classLists[size_t(k - 1)] = list;
    }
    d.tabName[4] = "JRCLASS";  // matched in lower case
    d.tabName[5] = "otherTable";
    auto rows = MdbV40SettingRows(d);
    // One row for the categories and one for each of the two departments with entries. The
    // department rows take their titles from the captions of their categories.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], qMakePair(QStringLiteral("生日类别"),
                                 QStringLiteral("老客户,同事,代理商,供应商,家人,同学,朋友,其他")));
    EXPECT_EQ(rows[1], qMakePair(QStringLiteral("老客户(部门/类型)"), QStringLiteral("一部,二部")));
    EXPECT_EQ(rows[2], qMakePair(QStringLiteral("家人(部门/类型)"), QStringLiteral("父母")));

    ASSERT_TRUE(GetMdbV40DxUser(*db, d));
    ASSERT_TRUE(GetMdbV40Setup(*db, d.setup));
    d.settingsFlag = true;
    // The next lines switch single settings off or change them, so the rows below show how each
    // form of "off" looks.
    d.setup.festivals[1] = 0;
    d.setup.intMusic = 0;
    d.setup.DxTxFlags[8] = "0";
    d.setup.DxTxContent[0] = QStringLiteral("  祝你生日快乐  ");
    d.setup.DxTxRetryNums = 5;
    d.userFlag[1] = "1";
    rows = MdbV40SettingRows(d);
    EXPECT_EQ(row(rows, "常用生日类别"), QStringLiteral("同事"));
    // A festival that is switched off leaves its place empty, hence the two commas after 端午节.
    EXPECT_EQ(row(rows, "节日提醒"),
              QStringLiteral("端午节,,重阳节,教师节,母亲节,父亲节,妇女节,儿童节,七夕节,情人节,圣诞节,提前3天"));
    EXPECT_EQ(row(rows, "气泡提示"),
              QStringLiteral("软件启动时生日/婚日/满月/百天提醒,每天8:30生日/婚日/满月/百天提醒"));
    // The part for the program start is off, but its comma stays in front of the daily part.
    EXPECT_EQ(row(rows, "浮动提示"), QStringLiteral(",每天9:00生日/婚日/满月/百天提醒"));
    // With intMusic at 0 the whole row is missing, not just empty.
    EXPECT_EQ(row(rows, "音乐提示"), "<none>");
    EXPECT_EQ(row(rows, "满月/百天/半岁提醒"), QStringLiteral("启动"));
    EXPECT_EQ(row(rows, "客户网络短信帐号"), "customer");
    EXPECT_EQ(row(rows, "应用网络短信帐号"), QStringLiteral("app,签名:签名"));
    // Slot 0 belongs to the first category and slot 7 to the eighth, while 8 and 9 are the
    // full-month and hundred-day texts. In the fixture the days in advance equal the slot number,
    // so a mixed-up slot shows at once. The blanks around the greeting are gone.
    EXPECT_EQ(row(rows, "老客户生日祝福短信"), QStringLiteral("启动,祝你生日快乐,提前0天"));
    EXPECT_EQ(row(rows, "其他生日祝福短信"), QStringLiteral("启动,模板7,提前7天"));
    EXPECT_EQ(row(rows, "满月祝福短信设置"), QStringLiteral("不启动,模板8,提前8天"));
    EXPECT_EQ(row(rows, "百天祝福短信设置"), QStringLiteral("启动,模板9,提前9天"));
    EXPECT_EQ(row(rows, "所有类别生日短信发送时刻"), "08:00");
    EXPECT_EQ(row(rows, "短信历史记录保存时间"), "");
    EXPECT_EQ(row(rows, "应用短信自动添加的签名"), QStringLiteral("签名"));
    EXPECT_EQ(rows.last().first, QStringLiteral("应用短信自动添加的签名"));
}
