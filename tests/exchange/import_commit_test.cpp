/*
 * Checks how the rows of a preview are written to the birthday table and what the user is told.
 * row() builds a record in the loaded file together with the preview row that stands for it, and
 * CommitImportRecords gets both. The tests then compare the outcome, the last text sent to the
 * sink and the stored columns.
 */
#include "exchange/import_commit.h"

#include "contacts/contact_services_impl.h"
#include "core/station.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

class ImportCommitTest : public testing::Test {
protected:
    void SetUp() override
    {
        db = folder.newDb();
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), db));
        SetContactServices(&contacts);
    }
    void TearDown() override { SetContactServices(nullptr); }

    // Adds a record to file.records and returns its preview row, so calls must be made in the
    // order of n for the key to agree with the record's place. The mark is passed in, not worked
    // out, although all rows share one mobile and one card.
    PreviewRow row(int n, const QString& name, int mark = kDupNone)
    {
        ImportLine l;
        l.rec.About = name;
        l.rec.Type = QStringLiteral("客户");
        l.rec.Tel = "13800000001";
        l.rec.No = "C1";
        l.rec.NoType = QStringLiteral("积分卡");
        l.rec.Jifen = 5;
        l.rec.intNums = 3;
        l.rec.Duanxin = QStringLiteral("是");
        l.rec.strSr = QStringLiteral("农历1990-闰05-12");
        l.rec.strHr = QStringLiteral("公历1990-5-2");
        l.jifenProc = "2020-1-1,,,+5";
        l.beizhu = QStringLiteral("完整备注");
        file.records.push_back(TakenRecord(l, FileVersion::V52));
        PreviewRow r;
        r.key = QStringLiteral("R%1").arg(n);
        r.columns = PreviewColumns(l, FileVersion::V52);
        r.mark = mark;
        r.ticked = true;
        return r;
    }

    TestFolder folder;
    QString db;
    RealContactServices contacts;
    LoadedFile file;
    QStringList texts;
    // Keeps each message in texts, of which the tests read the last.
    TextSink sink = [this](const QString& t) { texts << t; };
};

}  // namespace

// The mode decides the calendar, blanks around it are ignored, and an empty mode means solar.
// Month and day are padded to two digits, a time of day is dropped, and a blank stands where 闰
// would be. A blank date gives an empty text whatever the mode.
TEST(ImportDateText, LunarAndSolarForms)
{
    EXPECT_EQ(ImportDateText(QStringLiteral("1990-闰05-12"), QStringLiteral("按农历提醒")), QStringLiteral("农历1990年闰05月12日"));
    EXPECT_EQ(ImportDateText("1984-03-05", QStringLiteral(" 按农历提醒 ")), QStringLiteral("农历1984年 03月05日"));
    EXPECT_EQ(ImportDateText("1990-5-2", QStringLiteral("按公历提醒")), QStringLiteral("公历1990年 05月02日"));
    EXPECT_EQ(ImportDateText("2020-01-01 10:00", QString()), QStringLiteral("公历2020年 01月01日"));
    EXPECT_EQ(ImportDateText("  ", QStringLiteral("按农历提醒")), "");
}

TEST_F(ImportCommitTest, TickedRowsStoredInOrderRepeatsLeftOut)
{
    // A braced list is evaluated from left to right, so the records enter the file in the order 0,
    // 1, 2.
    std::vector<PreviewRow> rows{row(0, QStringLiteral("甲")), row(1, QStringLiteral("乙"), kDupName | kDupMobile | kDupCard),
                                 row(2, QStringLiteral("丙"), kDupName)};
    // Leaves two of three rows to store. The mark alone does not keep a row out: the second has
    // all three marks and is stored.
    rows[2].ticked = false;
    int stored = 0;
    EXPECT_EQ(CommitImportRecords(rows, file, "cap", SettingsPart::None, sink, stored), CommitOutcome::Stored);
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(texts.last(), QStringLiteral("cap,2条生日记录导入成功！"));
    EXPECT_EQ(ValueOn(db, "SELECT count(*) FROM birthday").toInt(), 2);
    EXPECT_EQ(ValueOn(db, "SELECT strSr FROM birthday WHERE About=?", {QStringLiteral("甲")}).toString(),
              QStringLiteral("农历1990年闰05月12日"));
    EXPECT_EQ(ValueOn(db, "SELECT Beizhu FROM birthday WHERE About=?", {QStringLiteral("甲")}).toString(),
              QStringLiteral("完整备注"));
    EXPECT_EQ(ValueOn(db, "SELECT JifenProc FROM birthday WHERE About=?", {QStringLiteral("甲")}).toString(),
              "2020-1-1,,,+5");
    // The grey row keeps nothing of its mobile or card.
    EXPECT_EQ(ValueOn(db, "SELECT Tel || '|' || No || '|' || NoType || '|' || Jifen || '|' || JifenProc FROM birthday "
                          "WHERE About=?",
                      {QStringLiteral("乙")})
                  .toString(),
              "|||0|");
}

TEST_F(ImportCommitTest, AFailedRecordUndoesTheWholeImport)
{
    std::vector<PreviewRow> rows{row(0, QStringLiteral("甲")), row(1, QStringLiteral("乙"))};
    // The trigger refuses only the second record, when the first is already inserted, so a count
    // of 0 shows that the first was undone.
    ExecOn(db, "CREATE TRIGGER no_second BEFORE INSERT ON birthday WHEN NEW.About = '乙' "
               "BEGIN SELECT RAISE(ABORT, 'no'); END");
    int stored = 0;
    EXPECT_EQ(CommitImportRecords(rows, file, "cap", SettingsPart::Imported, sink, stored), CommitOutcome::Failed);
    EXPECT_EQ(texts.last(), QStringLiteral("cap,配置信息导入成功,生日记录导入失败！"));
    EXPECT_EQ(ValueOn(db, "SELECT count(*) FROM birthday").toInt(), 0);

    // With nothing ticked no insert is tried, so the trigger still in place does not matter and
    // the message speaks of the settings alone.
    for (PreviewRow& r : rows)
        r.ticked = false;
    EXPECT_EQ(CommitImportRecords(rows, file, "cap", SettingsPart::Imported, sink, stored), CommitOutcome::NothingTicked);
    EXPECT_EQ(texts.last(), QStringLiteral("cap,配置信息导入成功！"));
}
