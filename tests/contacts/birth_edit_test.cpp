/*
 * Checks the conversions around the contact editor, with no window involved. Dates exist in a
 * solar and a lunar form plus a flag for the one the user chose; storing keeps only the chosen
 * form, and loading computes the other again. The editor record is filled for a new contact, from
 * a contact record or from a list row, and is turned into the values to store by ValuesFromEdit.
 * In all of these paths an extra date counts only when both its name and its date are present.
 */
#include "contacts/birth_edit.h"

#include "core/records.h"
#include "core/station.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(BirthEdit, StoredDatesArriveInBothForms)
{
    // The prefix of the stored text decides the flag, and blank text counts as solar. In the last
    // row the leap mark 闰 stands where the blank normally is, and must survive.
    const struct {
        const char* stored;
        const char* gl;
        const char* nl;
        bool isGl;
    } cases[] = {
        {"", "", "", true},
        {"   ", "", "", true},
        {"公历1980年 05月03日", "公历1980年 05月03日", "农历1980年 03月19日", true},
        {"农历1980年 03月19日", "公历1980年 05月03日", "农历1980年 03月19日", false},
        {"农历2023年闰02月01日", "公历2023年 03月22日", "农历2023年闰02月01日", false},
    };
    for (const auto& c : cases) {
        const DatePair p = DatePairFromStored(QString::fromUtf8(c.stored));
        EXPECT_EQ(p.gl, QString::fromUtf8(c.gl)) << c.stored;
        EXPECT_EQ(p.nl, QString::fromUtf8(c.nl)) << c.stored;
        EXPECT_EQ(p.isGl, c.isGl) << c.stored;
    }
}

TEST(BirthEdit, ReminderFormIsStoredAndAnExtraDateNeedsBothParts)
{
    BirthEditRec e;
    // Sets the defaults first. The wedding day's flag is not touched afterwards, and its solar
    // form is the one stored.
    FillForAdd(e, QStringLiteral("客户"));
    e.About = QStringLiteral(" 甲 ");
    e.SrGl = QStringLiteral("公历1980年 05月03日");
    e.SrNl = QStringLiteral("农历1980年 03月19日");
    // Makes the lunar text the one stored, although both forms are filled in.
    e.SrIsGl = false;
    e.HrGl = QStringLiteral("公历2005年 10月01日");
    e.HrNl = QStringLiteral("农历2005年 08月28日");
    e.SrFjGl[3] = e.HrGl;
    e.SrFjNl[3] = e.HrNl;
    e.AboutFj[3] = QStringLiteral("纪念");
    const BirthValues v = ValuesFromEdit(e);
    EXPECT_EQ(v.About, QStringLiteral("甲"));
    EXPECT_EQ(v.strSr, e.SrNl);
    EXPECT_EQ(v.strHr, e.HrGl);
    EXPECT_EQ(v.strSrFj[3], e.HrGl);
    EXPECT_EQ(v.Sex, QString());
    EXPECT_TRUE(v.No.isEmpty() && v.JifenProc.isEmpty() && v.Jifen == 0);

    // Today list: a name without its date arrives empty; an unknown category
    // is shown on the last tab.
    g().gTabType[1][1] = QStringLiteral("客户");
    // The last tab takes in a category that no tab carries. OldType keeps the real one, so it
    // isn't lost behind the replacement.
    g().gTabType[1][8] = QStringLiteral("其他");
    BirthRec r;
    r.About = QStringLiteral("乙");
    r.Type = QStringLiteral("旧类别");
    r.AboutFj[1] = QStringLiteral("无日期");
    r.AboutFj[2] = QStringLiteral("有日期");
    r.strSrFj[2] = QStringLiteral("农历1950年 08月15日");
    BirthEditRec t;
    // The remark is passed separately, and this argument is what reaches the editor; the record's
    // own remark is left empty here.
    FillFromContact(t, r, QStringLiteral("整段备注"));
    EXPECT_EQ(t.Type, QStringLiteral("其他"));
    EXPECT_EQ(t.OldType, QStringLiteral("旧类别"));
    // An empty Sex reaches the editor as one blank.
    EXPECT_EQ(t.Sex, QStringLiteral(" "));
    EXPECT_EQ(t.Beizhu, QStringLiteral("整段备注"));
    EXPECT_TRUE(t.AboutFj[1].isEmpty());
    EXPECT_EQ(t.AboutFj[2], QStringLiteral("有日期"));
    EXPECT_FALSE(t.SrFjIsGl[2]);
    EXPECT_FALSE(t.SrFjGl[2].isEmpty());
}

TEST(BirthEdit, ListRowWithAnExtraDateWithoutDate)
{
    ContactRow row;
    row.key = QStringLiteral("R42");
    row.text = QStringLiteral("丙");
    row.columns = QStringList(29, QString());
    // The columns list leaves out the first list column, which is in text, so a column constant is
    // used less one. This is slot 0, and the next line fills slot 1.
    row.columns[colFj0 - 1] = QStringLiteral("纪念:");
    row.columns[colFj0] = QStringLiteral("纪念:公历2000年 01月01日");
    row.columns[colintNums - 1] = QStringLiteral("9");
    BirthEditRec e;
    FillFromListRow(e, row, QStringLiteral("客户"));
    EXPECT_EQ(IdFromKey(row.key), 42);
    EXPECT_EQ(e.intNums, 9);
    // The name is dropped together with its missing date, while slot 1 stays in its own place and
    // doesn't move up.
    EXPECT_TRUE(e.AboutFj[0].isEmpty());
    EXPECT_EQ(e.AboutFj[1], QStringLiteral("纪念"));
    EXPECT_EQ(e.SrFjGl[1], QStringLiteral("公历2000年 01月01日"));
}

// The stored date contains no colon, so the last one in the cell is the separator. For the name
// "a:" the cell reads "a::农历2026年 10月22日", and the first colon belongs to the name.
TEST(BirthEdit, ListRowWithColonsInAnExtraDateName)
{
    // The cell is name + ":" + date; whatever the name holds, the name and the
    // date come back as stored.
    const char* const names[] = {"a:b", ":", "a:", ":b", "a::b", "公历:农历|x"};
    for (const char* name : names) {
        ContactRow row;
        row.key = QStringLiteral("R7");
        row.text = QStringLiteral("丁");
        row.columns = QStringList(31, QString());
        row.columns[colFj0 - 1 + 3] = QString::fromUtf8(name) + QStringLiteral(":农历2026年 10月22日");
        BirthEditRec e;
        FillFromListRow(e, row, QStringLiteral("客户"));
        EXPECT_EQ(e.AboutFj[3], QString::fromUtf8(name));
        EXPECT_FALSE(e.SrFjIsGl[3]) << name;
        EXPECT_EQ(e.SrFjNl[3], QStringLiteral("农历2026年 10月22日")) << name;
        EXPECT_FALSE(e.SrFjGl[3].isEmpty()) << name;
    }
}

}  // namespace
