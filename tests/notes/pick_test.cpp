/*
 * Checks the pure text helpers behind the contact picker: how a contact becomes list cells and
 * then a recipient text, when a tick is refused, and what the find box tells the user. Contacts
 * are built in memory by a small factory rather than read from a table. The type lookups depend on
 * the station's type table, so the first test fills that table before it asks for an index.
 */
#include "notes/js_pick.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

BirthRec contact(int id, const char* name, const char* type, const char* tel, const char* nichen, const char* chenhu)
{
    BirthRec b;
    b.Id = id;
    b.About = QString::fromUtf8(name);
    b.Type = QString::fromUtf8(type);
    b.Tel = QString::fromUtf8(tel);
    b.Nichen = QString::fromUtf8(nichen);
    b.Chenhu = QString::fromUtf8(chenhu);
    return b;
}

TEST(RecipientPicker, ItemsOfTwoContactsJoinIntoTheListText)
{
    g().gTabType[1] = {QString(), QStringLiteral("客户"), QStringLiteral("同事"), QStringLiteral("代理商")};
    const BirthRec a = contact(12, "张三", "客户", "13800000001", "", "先生");
    const BirthRec b = contact(15, "李四", "代理商", "13900000002", "小李", "女士");
    EXPECT_EQ(GetTypeIndex(a.Type), 1);
    EXPECT_EQ(GetTypeIndex(b.Type), 3);
    // The first contact has no nickname, yet its place is kept: two spaces stand between 客户 and
    // 先生, so the later fields do not shift when the text is split again.
    EXPECT_EQ(PickItem(a.Id, ListRowTexts(a)) + QLatin1Char(' ') + PickItem(b.Id, ListRowTexts(b)),
              QStringLiteral("张三[ 12 客户  先生 13800000001] 李四[ 15 代理商 小李 女士 13900000002]"));
    EXPECT_EQ(GetTypeIndex(QStringLiteral("不存在")), 8);
}

TEST(RecipientPicker, ATickNeedsAMobileNumberAndAFreePlace)
{
    EXPECT_EQ(PickTickRefusal(4, QStringLiteral("13800000001")), QString());
    // The first argument counts the contacts already ticked: with 4 a fifth still fits, with 5 the
    // list is full.
    EXPECT_EQ(PickTickRefusal(5, QStringLiteral("13800000001")), QStringLiteral("短信通知号码最多只能选择5个!"));
    EXPECT_EQ(PickTickRefusal(0, QString()), QStringLiteral("移动电话为空或者不合适,不能选择!"));
    EXPECT_EQ(PickTickRefusal(0, QStringLiteral("1380000")), QStringLiteral("移动电话为空或者不合适,不能选择!"));
}

TEST(RecipientPicker, FindLabelsAndTips)
{
    EXPECT_EQ(PickFindLabel(3), QStringLiteral("移动电话"));
    EXPECT_EQ(PickFindLabel(22), QStringLiteral("生日备注"));
    EXPECT_EQ(PickFindLabel(1), QString());
    EXPECT_EQ(PickFindTip(0, false), QStringLiteral("当前按[姓名]查询,输入查找的内容后,点击查找按钮"));
    EXPECT_EQ(PickFindTip(7, false), QStringLiteral("当前按[回访日期]查询,输入查找的内容后,点击查找按钮"));
    // The flag withdraws the search for column 7, but not for column 30 below.
    EXPECT_EQ(PickFindTip(7, true), QStringLiteral("请先点击相应的标题栏,输入查找的内容后,点击查找按钮"));
    EXPECT_EQ(PickFindTip(16, false), QStringLiteral("请先点击相应的标题栏,输入查找的内容后,点击查找按钮"));
    EXPECT_EQ(PickFindTip(30, true), QStringLiteral("当前按[附加提醒8]查询,输入查找的内容后,点击查找按钮"));
}

TEST(RecipientPicker, ExtraDatesShowOnlyWhenNamedAndDated)
{
    BirthRec b = contact(1, "a", "客户", "13800000001", "", "");
    b.AboutFj[0] = QStringLiteral("开业");
    b.strSrFj[0] = QStringLiteral("公历2020年 05月01日");
    b.AboutFj[1] = QStringLiteral("无日期");
    const auto r = ListRowTexts(b);
    EXPECT_EQ(r[23], QStringLiteral("开业:公历2020年 05月01日"));
    EXPECT_EQ(r[24], QString());
}

}  // namespace
