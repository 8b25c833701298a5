/*
 * Exports contacts, with or without a settings block, to an ANSI text file and reads the file back
 * to check its lines. The fixture opens a station on a new database and loads the tabs before any
 * export; write() then collects the progress texts, while lines() and section() take the file
 * apart. One test passes an exported line on to the import parser, which ties the two formats
 * together. Others make the database or the target fail and check what is reported and what is
 * left on disk.
 */
#include "exchange/contact_file_out.h"
#include "exchange/import_record.h"
#include "exchange/section_lines.h"

#include "core/tab_type.h"
#include "core/station.h"
#include "platform/ansi_codec.h"
#include "platform/services.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const std::array<bool, 8> kAllTabs{true, true, true, true, true, true, true, true};

class ContactFileOutTest : public testing::Test {
protected:
    void SetUp() override
    {
        db = folder.newDb();
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), db));
        // Needs the opened station, and comes before any export because contacts are chosen by
        // their tab.
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        out = folder.path(QStringLiteral("导出.txt"));
    }
    bool write(bool all, bool settings, const std::array<bool, 8>& tabs)
    {
        return OutBirthToTxt(all, settings, tabs, [this](const QString& t) { texts << t; }, out);
    }
    QStringList lines() const
    {
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray b = f.readAll();
        // Equal counts mean that no line feed stands without its carriage return.
        EXPECT_EQ(b.count("\n"), b.count("\r\n"));
        QStringList l = FromAnsi(b).split(QStringLiteral("\r\n"));
        // The last line ends in CRLF too, so splitting leaves an empty piece at the end: "a",
        // CRLF, "b", CRLF gives "a", "b" and "".
        l.removeLast();
        return l;
    }
    // Returns the fields after the tag of the first line that has it, so index 0 is the field
    // behind the tag. A missing line gives an empty list, the same as a tag with no line at all.
    QStringList section(const QString& tag) const
    {
        for (const QString& l : lines())
            if (l.startsWith(tag + QLatin1Char('\t')))
                return l.split(QLatin1Char('\t')).mid(1);
        return {};
    }

    TestFolder folder;
    QString db, out;
    QStringList texts;
};

}  // namespace

TEST_F(ContactFileOutTest, EmptyPathWritesNothing)
{
    // An empty path counts as success and reports nothing, so callers cannot take true to mean
    // that a file exists.
    EXPECT_TRUE(OutBirthToTxt(false, true, kAllTabs, [this](const QString& t) { texts << t; }, QString()));
    EXPECT_TRUE(texts.isEmpty());
}

TEST_F(ContactFileOutTest, SettingsBlockLinesCarryTheirCheckValues)
{
    ExecOn(db, "INSERT INTO khclass (Class) VALUES ('销售部'),('技术部')");
    ASSERT_TRUE(write(false, true, kAllTabs));
    const QStringList all = lines();
    ASSERT_GE(all.size(), 4);
    EXPECT_TRUE(all[0].startsWith(QStringLiteral("[ver5.2]\t")));
    const QStringList ver = section(QStringLiteral("[ver5.2]"));
    // One leading field and eight pairs of caption and table name: 1 + 8 * 2 = 17, which puts the
    // last table name at index 16.
    ASSERT_EQ(ver.size(), 17);
    EXPECT_EQ(ver[1], QStringLiteral("客户"));
    EXPECT_EQ(ver[2], "khclass");
    EXPECT_EQ(ver[16], "qtclass");
    // The check value is taken over the names joined without a separator, here 销售部技术部, and stands
    // before them.
    EXPECT_EQ(section("[khclass]"), (QStringList{GetXorChk(QStringLiteral("销售部技术部")), QStringLiteral("销售部"),
                                                  QStringLiteral("技术部")}));
    EXPECT_TRUE(section("[tsclass]").isEmpty()) << "a table without rows has no line";
    EXPECT_FALSE(section("[chenhu]").isEmpty());
    EXPECT_TRUE(section("[dxcz]").isEmpty());
    const QStringList others = section("[others17]");
    // The check value and 17 values. The first value is itself a list of 25 parts divided by
    // commas, so its last part has index 24.
    ASSERT_EQ(others.size(), 18);
    EXPECT_EQ(others[0], GetXorChk(others.mid(1).join(QString())));
    const QStringList general = others[1].split(QLatin1Char(','));
    ASSERT_EQ(general.size(), 25);
    EXPECT_EQ(general[17], "100");  // points rule of the template
    EXPECT_EQ(general[24], "5");
    EXPECT_EQ(others[2].split(QLatin1Char(',')).size(), 17);
    EXPECT_EQ(section("[dxcontents26]").size(), 27);
    // Without contacts the line of column titles is still written and ends the file.
    EXPECT_EQ(all.last().split(QLatin1Char('\t')).first(), QStringLiteral("[姓名]"));
    EXPECT_EQ(texts.last(), QStringLiteral("配置信息以及0条生日记录已导出到") + out);
}

TEST_F(ContactFileOutTest, UnreadablePointsRuleGivesDefaults)
{
    // A missing rule table does not fail the export: 1 and 10 take the places of the template's
    // 100 and 5, and the field count stays 18, so the later fields keep their positions.
    ExecOn(db, "DROP TABLE JfRule");
    ASSERT_TRUE(write(true, true, kAllTabs));
    const QStringList others = section("[others17]");
    ASSERT_EQ(others.size(), 18);
    const QStringList general = others[1].split(QLatin1Char(','));
    EXPECT_EQ(general[17], "1");
    EXPECT_EQ(general[24], "10");
    EXPECT_EQ(others[17], "");
}

TEST_F(ContactFileOutTest, RecordsReadBackByTheCurrentParser)
{
    AddContactOn(db, TestContact(QStringLiteral("张三"))
                         .set("Tel", "13800138000")
                         .set("strSr", QStringLiteral("农历1984年闰10月01日"))
                         .set("strHr", QStringLiteral("公历2001年 05月20日"))
                         .set("No", "C1")
                         .set("NoType", QStringLiteral("积分卡"))
                         .set("Jifen", 30)
                         .set("JifenProc", "2020-01-01 10:00:00,a,b,+30")
                         .set("Beizhu", QStringLiteral("第一行>>第二行"))
                         .set("AboutFj0", QStringLiteral("妈妈"))
                         .set("strSrFj0", QStringLiteral("公历1950年 03月05日"))
                         .set("strHfr", QStringLiteral("公历2025年 06月01日")));
    AddContactOn(db, TestContact(QStringLiteral("李四")).set("Type", QStringLiteral("陌生")));
    AddContactOn(db, TestContact(QStringLiteral("王五")).set("Type", QStringLiteral("同事")));

    std::array<bool, 8> tabs{true, false, false, false, false, false, false, false};
    ASSERT_TRUE(write(false, false, tabs));
    QStringList l = lines();
    // The title line and 张三; the other two belong to tabs not ticked.
    ASSERT_EQ(l.size(), 2);
    const QStringList f = l[1].split(QLatin1Char('\t'));
    ASSERT_EQ(f.size(), 50);
    // The file marks the number with "T:", and the parser takes the mark off again.
    EXPECT_EQ(f[3], "T:13800138000");
    EXPECT_EQ(f[4], "");
    // The calendar leaves the date and goes to the next field: 农历1984年闰10月01日 becomes
    // "1984-闰10-01" and 按农历提醒. The parser joins them to 农历1984-闰10-01, so a date comes back equal
    // in meaning but not in spelling.
    EXPECT_EQ(f[5], QStringLiteral("1984-闰10-01"));
    EXPECT_EQ(f[6], QStringLiteral("按农历提醒"));
    EXPECT_EQ(texts.last(), QStringLiteral("1条生日记录已导出到") + out);

    ImportLine rec;
    ParseBirthLineV52(l[1], rec, svc().clock->now());
    EXPECT_EQ(rec.rec.About, QStringLiteral("张三"));
    EXPECT_EQ(rec.rec.Tel, "13800138000");
    EXPECT_EQ(rec.rec.strSr, QStringLiteral("农历1984-闰10-01"));
    EXPECT_EQ(rec.rec.strHr, QStringLiteral("公历2001-05-20"));
    EXPECT_EQ(rec.rec.Jifen, 30);
    EXPECT_EQ(rec.jifenProc, "2020-01-01 10:00:00,a,b,+30");
    EXPECT_EQ(rec.beizhu, QStringLiteral("第一行>>第二行"));
    EXPECT_EQ(rec.rec.strSrFj[0], QStringLiteral("公历1950-03-05"));
    EXPECT_EQ(rec.rec.strHfr, QStringLiteral("公历2025-06-01"));

    // A category of no tab goes with tab 8; everything under the all flag.
    tabs = {false, false, false, false, false, false, false, true};
    ASSERT_TRUE(write(false, false, tabs));
    l = lines();
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("李四\t")));
    // With the all flag the ticks do not count: none is set, yet three contacts and the title line
    // make 4. The flag also changes the closing text to that of an automatic backup.
    ASSERT_TRUE(write(true, false, {}));
    EXPECT_EQ(lines().size(), 4);
    EXPECT_EQ(texts.last(), QStringLiteral("3条生日记录已自动备份到") + out);
}

TEST_F(ContactFileOutTest, FailuresKeepTheLastGoodFile)
{
    AddContactOn(db, TestContact(QStringLiteral("张三")));
    ASSERT_TRUE(write(true, false, kAllTabs));
    const QStringList good = lines();
    // The contacts can no longer be read while the target is still writable, so the earlier file
    // survives only if the export leaves it alone until the reading has succeeded.
    ExecOn(db, "DROP TABLE birthday");
    EXPECT_FALSE(write(true, false, kAllTabs));
    EXPECT_EQ(texts.last(), QStringLiteral("共享冲突或网络故障,生日记录自动备份到") + out + QStringLiteral("失败!"));
    EXPECT_EQ(lines(), good);

    out = folder.path(QStringLiteral("无此目录/导出.txt"));
    EXPECT_FALSE(write(false, false, kAllTabs));
    EXPECT_EQ(texts.last(), out + QStringLiteral("目标文件不可访问,生日记录导出失败!"));
    // The target is the database itself. The export has to refuse it, and the count that follows
    // shows that the file can still be read as a database.
    out = db;
    EXPECT_FALSE(write(false, false, kAllTabs));
    EXPECT_TRUE(ValueOn(db, "SELECT count(*) FROM TabType").isValid());
}
