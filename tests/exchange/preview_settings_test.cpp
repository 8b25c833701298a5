/*
 * Checks the way of a settings block from tagged lines through ReadFiSettings into FiSettings, and
 * from there through FiSettingsRows into the item and text pairs shown to the user. One test
 * writes the block from a live station and reads it back; the others build theirs from the helpers
 * below, whose values differ by position so that a shifted reading shows. What a block lacks is
 * either filled with a default, taken from the station passed in or left unset, and the tests pin
 * down which.
 */
#include "exchange/preview_settings.h"
#include "exchange/section_lines.h"
#include "exchange/settings_block.h"

#include "core/cz_dx.h"
#include "core/dx_setup.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

QString line(const QString& tag, const QStringList& values) { return SettingsLine(tag, values); }

// Eight pairs of caption and table name. Index 3 is the table of the second pair, so 类2 alone uses
// tsclass and the other seven share khclass.
QStringList tabs()
{
    QStringList v;
    for (int i = 1; i <= 8; ++i)
        v << QStringLiteral("类%1").arg(i) << QStringLiteral("khclass");
    v[3] = "tsclass";
    return v;
}

// An "[others16]" block of version 5.0: 22 general members, no window choices.
QStringList others16(const QString& limits = QStringLiteral("2,08:30,3,50,7"))
{
    // The loop counts members from 1 while the list is indexed from 0, so general[17] below is
    // member 18. Members 4, 9 and 15 are times and 11 is a text.
    QStringList general;
    for (int i = 1; i <= 22; ++i)
        general << (i == 4 || i == 9 || i == 15 ? QStringLiteral("9:00") : i == 11 ? QStringLiteral("当天")
                                                                                  : QStringLiteral("1"));
    general[17] = "20";  // int100Days
    general[18] = "2";   // skin
    // Odd festivals are on and even ones off; the value after the sixteen is the number of days
    // ahead.
    QStringList festivals;
    for (int i = 1; i <= 16; ++i)
        festivals << (i % 2 ? "1" : "0");
    festivals << "5";
    QStringList flags, days;
    for (int i = 0; i < 22; ++i) {
        flags << "1";
        days << QString::number(i % 4);
    }
    // These sixteen values are told apart by position alone, so their order must stay. Five of
    // them are themselves lists joined by commas.
    return {general.join(','), festivals.join(','), "a.mp3", "b.mp3", QStringLiteral("同事"), "c.txt", "d.txt", "e.txt",
            "0", "", "", "", QStringLiteral("签名"), flags.join(','), days.join(','), limits};
}

QStringList contents(int n)
{
    QStringList v;
    for (int i = 0; i < n; ++i)
        v << QStringLiteral("模板%1").arg(i);
    return v;
}

QString rowOf(const QList<QPair<QString, QString>>& rows, const QString& item)
{
    for (const auto& r : rows)
        if (r.first == item)
            return r.second;
    return QStringLiteral("<none>");
}

}  // namespace

TEST(ReadFiSettings, TheBlockOfThisVersionReadsBackAsTheStationHoldsIt)
{
    TestFolder folder;
    const QString db = folder.newDb();
    ASSERT_NO_FATAL_FAILURE(OpenStation(g(), db));
    ExecOn(db, "INSERT INTO khclass (Class) VALUES ('销售部'),('技术部')");
    ExecOn(db, "INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (30, '一个月'), (365, '一周岁')");
    ExecOn(db, "UPDATE JfRule SET int100Days=50, strJfLw='100分换杯子', intTc=8 WHERE Id=1");
    ASSERT_EQ(GetTabTypeFromMdb(), 1);
    ASSERT_EQ(GetCzDxFromMdb(), 1);
    Station& s = g();
    s.gSetup.intMusic = 1;
    s.gSetup.strMcFile1 = "note.wav";
    s.gSetup.intFindBirth = 1;
    // Content slot 20 and flag slot 25 lie beyond the 19 contents and 22 flags of the 5.0 block
    // used below, so they test what this version adds.
    s.gDxSetup.DxTxContent[20] = QStringLiteral("附加模板");
    s.gDxSetup.DxTxFlags[25] = "1";
    s.gDxSetup.DxTxTqDays[21] = 4;
    s.gDxSetup.intSjStackKeep = 9;

    FiSettings fi;
    SetupRec station = s.gSetup;
    station.strC_S = "S";
    ASSERT_TRUE(ReadFiSettings(SettingsBlockLines(), station, fi));
    EXPECT_TRUE(fi.full());
    EXPECT_EQ(fi.FiTabType[0], (QPair<QString, QString>{QStringLiteral("客户"), "khclass"}));
    EXPECT_EQ(fi.FiTabType[7].second, "qtclass");
    ASSERT_TRUE(fi.FiClassList[0]);
    EXPECT_EQ(*fi.FiClassList[0], (QStringList{QStringLiteral("销售部"), QStringLiteral("技术部")}));
    EXPECT_FALSE(fi.FiClassList[1]) << "a table without rows has no section";
    ASSERT_TRUE(fi.FiChenhuList);
    EXPECT_EQ(*fi.FiChenhuList, (QStringList{QStringLiteral("先生"), QStringLiteral("女士")}));
    EXPECT_EQ(fi.FiSetup.intMusic, 1);
    EXPECT_EQ(fi.FiSetup.strMcFile1.str(), "note.wav");
    EXPECT_EQ(fi.FiSetup.intFindBirth, 1);
    // The time comes back without the blanks the station may hold around it.
    EXPECT_EQ(fi.FiSetup.strFdTxTime.str(), s.gSetup.strFdTxTime.trimmed());
    EXPECT_EQ(fi.FiDxSetup.DxTxContent[20].str(), QStringLiteral("附加模板"));
    EXPECT_EQ(fi.FiDxSetup.DxTxFlags[25].str(), "1");
    EXPECT_EQ(fi.FiDxSetup.DxTxTqDays[21], 4);
    EXPECT_EQ(fi.FiDxSetup.intSjStackKeep, 9);
    EXPECT_EQ(fi.FiJfRule.int100Days, 50);
    EXPECT_EQ(fi.FiJfRule.intTc, 8);
    EXPECT_EQ(fi.FiJfRule.strJfLw, QStringLiteral("100分换杯子"));
    ASSERT_TRUE(fi.FiCzDx);
    ASSERT_EQ(fi.FiCzDx->size(), 2u);
    EXPECT_EQ((*fi.FiCzDx)[1].CzDxDay, 365);
    EXPECT_EQ((*fi.FiCzDx)[1].CzDxContent, QStringLiteral("一周岁"));
}

TEST(ReadFiSettings, VersionFiveBlockGetsTheDefaultsOfWhatItLacks)
{
    const QStringList cfg{line("[ver5.0]", tabs()), line("[others16]", others16()),
                          line("[dxcontents19]", contents(19))};
    SetupRec station;
    station.strC_S = "S";
    station.intFindBirth = 1;
    FiSettings fi;
    ASSERT_TRUE(ReadFiSettings(cfg, station, fi));
    ASSERT_TRUE(fi.full());
    // The station passed in has 1 here, yet the result is 0: a choice the block lacks gets the
    // default, while strC_S below is taken from the station.
    EXPECT_EQ(fi.FiSetup.intFindBirth, 0);
    EXPECT_EQ(fi.FiSetup.intStartBirth, 0);
    EXPECT_EQ(fi.FiJfRule.intTc, 10);
    EXPECT_EQ(fi.FiJfRule.int100Days, 20);
    EXPECT_EQ(fi.FiSetup.intNowSkin, 2);
    EXPECT_EQ(fi.FiSetup.strC_S.str(), "S");
    // The block's 22 flags fill slots 0 to 21, so the four after them must be switched off
    // explicitly.
    for (int slot = 22; slot <= 25; ++slot)
        EXPECT_EQ(fi.FiDxSetup.DxTxFlags[size_t(slot)].str(), "0") << slot;
    EXPECT_EQ(fi.FiDxSetup.DxTxContent[18].str(), QStringLiteral("模板18"));
    // Nineteen contents fill slots 0 to 18 and leave these seven empty.
    for (int slot = 19; slot <= 25; ++slot)
        EXPECT_TRUE(fi.FiDxSetup.DxTxContent[size_t(slot)].isEmpty()) << slot;
    EXPECT_FALSE(fi.FiCzDx);

    const auto rows = FiSettingsRows(fi, true);
    // The default 10 of intTc, shown as a percentage.
    EXPECT_EQ(rowOf(rows, QStringLiteral("会员卡积分介绍提成比例")), "10%");
    EXPECT_EQ(rowOf(rows, QStringLiteral("生日管理窗口鼠标双击生日记录或查询到单条生日记录时弹出")),
              QStringLiteral("生日记录修改/查看窗口"));
    EXPECT_EQ(rowOf(rows, QStringLiteral("电脑桌面右下角系统托盘区,用鼠标单击生日图标时自动弹出")),
              QStringLiteral("生日提醒窗口"));
    EXPECT_EQ(rowOf(rows, QStringLiteral("增加积分短信")), QStringLiteral("不启动,"));
    // The stored skin number 2 is shown as 1, one lower.
    EXPECT_EQ(rowOf(rows, QStringLiteral("皮肤")), QStringLiteral("皮肤1"));
    // A festival that is off leaves its place empty between the commas, hence the double commas.
    EXPECT_EQ(rowOf(rows, QStringLiteral("节日提醒")),
              QStringLiteral("春节,,清明节,,中秋节,,教师节,,父亲节,,儿童节,,国庆节,,情人节,,提前5天"));
    EXPECT_EQ(rowOf(rows, QStringLiteral("类4(部门/类型)")), QStringLiteral("<none>"));
    // Slot 1 supplies all three parts: flag "1", content 模板1 and 1 % 4 = 1 day ahead.
    EXPECT_EQ(rowOf(rows, QStringLiteral("类2生日祝福短信")), QStringLiteral("启动,模板1,提前1天"));
    EXPECT_EQ(rowOf(rows, QStringLiteral("短信历史记录保存时间")), QStringLiteral("保留半年"));
    EXPECT_EQ(rowOf(rows, QStringLiteral("短信帐号")), QStringLiteral("<none>"));
}

TEST(ReadFiSettings, MakeUpDaysOutsideTheirRangeBecomeNone)
{
    // The third limit holds the make-up days. Its 9 is out of range and becomes 0 without failing
    // the read.
    const QStringList cfg{line("[ver5.0]", tabs()), line("[others16]", others16("0,09:00,9,100,3")),
                          line("[dxcontents19]", contents(19))};
    FiSettings fi;
    ASSERT_TRUE(ReadFiSettings(cfg, SetupRec(), fi));
    EXPECT_EQ(fi.FiDxSetup.intSjHourLim, 0);
    EXPECT_TRUE(rowOf(FiSettingsRows(fi, true), QStringLiteral("手机/短信猫(卡发)短信帐号时设定")).endsWith(
        QStringLiteral("补发0天之内漏发的祝福短信")));
}

// Unlike a number out of range, text in a number's place is not replaced by a default: the whole
// read returns false. The first case differs from the limits above only by "x" instead of 9.
TEST(ReadFiSettings, ANumberThatIsNoneFailsTheRead)
{
    struct Case {
        const char* name;
        QStringList cfg;
    };
    const Case cases[] = {
        {"limits", {line("[ver5.0]", tabs()), line("[others16]", others16("0,09:00,x,100,3")),
                    line("[dxcontents19]", contents(19))}},
        {"growth day", {line("[ver5.2]", tabs()), line("[dxcz]", {"三十", QStringLiteral("满月")})}},
    };
    for (const Case& c : cases) {
        FiSettings fi;
        EXPECT_FALSE(ReadFiSettings(c.cfg, SetupRec(), fi)) << c.name;
    }
}

// The block has "[others16]" but no template contents and does not count as full. Its general
// settings therefore give no rows, and only the one tab with a class section gets a class row.
TEST(FiSettingsRows, WithoutFullSettingsOnlyTabsClassesAndSalutations)
{
    const QStringList cfg{line("[ver5.2]", tabs()), line("[tsclass]", {QStringLiteral("一组"), QStringLiteral("二组")}),
                          line("[chenhu]", {QStringLiteral("老师")}), line("[others16]", others16())};
    FiSettings fi;
    ASSERT_TRUE(ReadFiSettings(cfg, SetupRec(), fi));
    EXPECT_FALSE(fi.full());
    const auto rows = FiSettingsRows(fi, true);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].second, QStringLiteral("类1,类2,类3,类4,类5,类6,类7,类8"));
    EXPECT_EQ(rows[1], (QPair<QString, QString>{QStringLiteral("类2(部门/类型)"), QStringLiteral("一组,二组")}));
    EXPECT_EQ(rows[2], (QPair<QString, QString>{QStringLiteral("称谓"), QStringLiteral("老师")}));
    EXPECT_TRUE(FiSettingsRows(FiSettings(), false).isEmpty());
}
