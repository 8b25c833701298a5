/*
 * Checks the writing of a loaded old database into the current one: categories, departments,
 * settings and the ticked contacts. Each test loads the fake old database through MdbV40Import,
 * may change the ticks, and runs CommitMdbV40 against a real test database. Configuration and
 * contacts are stored in two separate steps, so the first can stay when the second fails. The
 * results are read back from the database, from the global station state, from the messages and
 * from the recorded calls to the main window.
 */
#include "exchange/mdb_v40_commit.h"

#include "contacts/contact_services_impl.h"
#include "core/station.h"
#include "exchange/mdb_v40_import.h"
#include "exchange/old_db_fixture.h"
#include "fakes/fake_services.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the main window and notes what the import asks of it.
class RecordingMain : public MdbV40Main {
public:
    void redisplay() override
    {
        ++redisplays;
        // The flag is copied during the call, since its value after the import would not tell what
        // the redisplay saw.
        tabNoFocus = g().gTabNoFocus;
    }
    // A trailing + or - tells start from stop, so one list shows both the timers and their order.
    void setTimer(const QString& name, bool on) override { timers << name + (on ? "+" : "-"); }
    int redisplays = 0;
    bool tabNoFocus = false;
    QStringList timers;
};

class MdbV40CommitTest : public testing::Test {
protected:
    void SetUp() override
    {
        db = folder.newDb();
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), db));
        SetContactServices(&contacts);
        g().ui.setDxUserLabel = [this](const QString& t) { label = t; };
        FillOldDb(fakes().oldDb);
    }
    // The service object is a member of this fixture, so the global pointer is cleared before the
    // object goes away.
    void TearDown() override { SetContactServices(nullptr); }

    void load(const QList<OldContact>& contacts = {})
    {
        SetOldContacts(fakes().oldDb, contacts);
        import.load(path, probes, [this](const QString& t) { here << t; });
    }
    // Works on a copy of the listed rows, so that `edit` can change ticks while the loaded import
    // stays as it was and can be committed again.
    MdbV40Outcome commit(const std::function<void(std::vector<PreviewRow>&)>& edit = {})
    {
        std::vector<PreviewRow> rows = import.listed.rows;
        if (edit)
            edit(rows);
        MdbV40Commit c;
        c.path = path;
        c.caption = MdbV40Import::Caption(path);
        // Data and remarks are passed as pointers into `import`, which must outlive the call.
        // Remarks travel apart from the rows because a row shows a long remark shortened.
        c.data = &import.data;
        c.beizhu = &import.listed.beizhu;
        // Two message targets are kept apart: a failed configuration is reported through `here`,
        // the closing result through `caller`.
        c.here = [this](const QString& t) { here << t; };
        c.caller = [this](const QString& t) { caller << t; };
        c.main = &main;
        return CommitMdbV40(c, rows);
    }
    QVariant value(const char* sql, const QVariantList& p = {}) { return ValueOn(db, QString::fromUtf8(sql), p); }
    static OldContact contact(const char* name, const char* tel = "", const char* no = "")
    {
        return OldContactOf(name, tel, no);
    }

    TestFolder folder;
    QString db;
    const QString path = QStringLiteral("/data/natus4.mdb");
    RealContactServices contacts;
    NoneHeld probes;
    RecordingMain main;
    MdbV40Import import;
    QStringList here, caller;
    QString label;
};

}  // namespace

TEST_F(MdbV40CommitTest, ConfigurationAndRecordsAreWritten)
{
    // Both tables start with a department of their own. The old database has a list for khclass,
    // which replaces 换掉, but no rows for tsclass, so 留下 must survive.
    ExecOn(db, "INSERT INTO tsclass (Class) VALUES ('留下')");
    ExecOn(db, "INSERT INTO khclass (Class) VALUES ('换掉')");
    // Blanks go from a text's ends, an ideographic space stays.
    SetOldSetupValue(fakes().oldDb, "DxTxContent8", QStringLiteral("  \u3000") + QString(200, QChar(0x6ee1)));
    // This contact has a solar and a leap lunar date. The flag decides which text is stored in
    // strSr, and the text is stored as it stands, 闰 included.
    OldContact lunar = contact("甲", "13800000001", "C1");
    lunar.strGl = QStringLiteral("公历2014年 05月07日");
    lunar.strNL = QStringLiteral("农历2014年闰04月09日");
    lunar.blnIsGl = QStringLiteral("按农历提醒");
    lunar.Beizhu = QString(150, QChar(0x6ce8));
    OldContact solar = contact("乙");
    solar.strGl = QStringLiteral("公历1990年 12月01日");
    solar.blnIsGl = QStringLiteral("按公历提醒");
    // The ordinary blanks at both ends are dropped, the ideographic spaces inside them are kept.
    solar.Beizhu = QStringLiteral(" \u3000老客户\u3000 ");
    load({lunar, solar});
    ASSERT_TRUE(import.data.settingsFlag);

    EXPECT_EQ(commit(), MdbV40Outcome::Done);

    EXPECT_EQ(value("SELECT Type FROM TabType WHERE ID=1").toString(), QStringLiteral("老客户"));
    EXPECT_EQ(value("SELECT Name FROM TabType WHERE ID=8").toString(), "qtClass");
    EXPECT_EQ(value("SELECT group_concat(Class) FROM khclass").toString(), QStringLiteral("一部,二部"));
    EXPECT_EQ(value("SELECT group_concat(Class) FROM tsclass").toString(), QStringLiteral("留下"));
    EXPECT_EQ(value("SELECT strQpTime FROM tishidata").toString(), "8:30");
    EXPECT_EQ(value("SELECT strInitType FROM tishidata").toString(), QStringLiteral("同事"));
    EXPECT_EQ(value("SELECT intFdInit FROM tishidata").toInt(), 0);
    EXPECT_EQ(value("SELECT DxUserFlag || DxUser || DxUserCom FROM dxtishidata").toString(), "1customer");
    // Old slot 8 lands in new slot 16 and old slot 9 in slot 17. The text loses its two leading
    // blanks before it is cut to 128 characters: one ideographic space and 127 of the 200 that
    // follow. Cutting first would leave fewer.
    EXPECT_EQ(value("SELECT DxTxContent16 FROM dxtishidata").toString(),
              QStringLiteral("\u3000") + QString(127, QChar(0x6ee1)));
    EXPECT_EQ(value("SELECT DxTxTqDays17 FROM dxtishidata").toInt(), 9);
    EXPECT_EQ(value("SELECT DxTxContent8 FROM dxtishidata").toString(), "");  // wedding slots stay
    EXPECT_EQ(value("SELECT DxTail FROM dxtishidata").toString(), QStringLiteral("签名"));
    // The values in memory must follow the database, because the running program would otherwise
    // go on with the old captions and settings.
    EXPECT_EQ(g().gTabType[1][1], QStringLiteral("老客户"));
    EXPECT_EQ(g().gSetup.strQpTime.str(), "8:30");
    EXPECT_EQ(g().gDxSetup.DxUser.str(), "customer");
    EXPECT_EQ(g().gDxSetup.DxTxContent[16].str(), QStringLiteral("\u3000") + QString(127, QChar(0x6ee1)));
    EXPECT_EQ(label, "customer");
    // The order counts too: one timer is stopped before the other is started.
    EXPECT_EQ(main.timers, QStringList({"tmrSjDxStack-", "tmrCS_sjdx+"}));

    EXPECT_EQ(value("SELECT count(*) FROM birthday").toInt(), 2);
    EXPECT_EQ(value("SELECT strSr FROM birthday WHERE About=?", {QStringLiteral("甲")}).toString(),
              QStringLiteral("农历2014年闰04月09日"));
    EXPECT_EQ(value("SELECT strSr FROM birthday WHERE About=?", {QStringLiteral("乙")}).toString(),
              QStringLiteral("公历1990年 12月01日"));
    // All 150 characters arrive, so the stored remark is not the shortened one from the preview.
    EXPECT_EQ(value("SELECT Beizhu FROM birthday WHERE About=?", {QStringLiteral("甲")}).toString(),
              QString(150, QChar(0x6ce8)));
    EXPECT_EQ(value("SELECT Beizhu FROM birthday WHERE About=?", {QStringLiteral("乙")}).toString(),
              QStringLiteral("\u3000老客户\u3000"));
    EXPECT_EQ(value("SELECT No || NoType || Jifen FROM birthday WHERE About=?", {QStringLiteral("甲")}).toString(),
              QStringLiteral("C1积分卡0"));
    EXPECT_EQ(caller.last(), "从v4.x数据库(" + path + QStringLiteral(")成功导入生日类别和配置信息以及2条生日记录!"));
    EXPECT_TRUE(caller.contains(MdbV40Import::Caption(path) + QStringLiteral("进行中,请耐心稍候...1")));
    // One redisplay serves the whole import, with gTabNoFocus set while it runs.
    EXPECT_EQ(main.redisplays, 1);
    EXPECT_TRUE(main.tabNoFocus);
    EXPECT_TRUE(g().gBirthHave);
}

TEST_F(MdbV40CommitTest, RepeatedNumbersOfATickedRowAreLeftOut)
{
    load({contact("甲", "13800000001", "C1"), contact("乙", "13800000001", "C1")});
    ASSERT_EQ(import.listed.rows[1].mark, kDupMobile | kDupCard);
    // The repeated row is ticked by hand. It is still stored, but without the mobile, the card and
    // the card type.
    EXPECT_EQ(commit([](auto& rows) { rows[1].ticked = true; }), MdbV40Outcome::Done);
    // Joining with || gives Null as soon as one part is Null, so "//" also proves that the three
    // columns hold empty texts.
    EXPECT_EQ(value("SELECT Tel || '/' || No || '/' || NoType FROM birthday WHERE About=?", {QStringLiteral("乙")})
                  .toString(),
              "//");
}

TEST_F(MdbV40CommitTest, AnAccountMeetingARegisteredChannelWritesNothing)
{
    // This program already has an account in use and so has the old database. The import is then
    // refused with one warning, before categories or contacts are written.
    g().gDxSetup.DxUserFlag = "1";
    load({contact("甲")});
    EXPECT_EQ(commit(), MdbV40Outcome::Refused);
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("生日导入"));
    EXPECT_EQ(fakes().prompter.calls[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(fakes().prompter.calls[0].text.contains("\r\n"));
    EXPECT_EQ(value("SELECT Type FROM TabType WHERE ID=1").toString(), QStringLiteral("客户"));
    EXPECT_EQ(value("SELECT count(*) FROM birthday").toInt(), 0);

    // Without an account in use the same import goes through.
    fakes().oldDb.setTable("dxuser", {"user", "Flag"}, {{V("a"), V("0")}, {V("b"), V("0")}});
    // The accounts are read while loading, so the changed table takes effect only after another
    // load.
    load({contact("甲")});
    EXPECT_EQ(commit(), MdbV40Outcome::Done);
    EXPECT_EQ(value("SELECT DxUserFlag FROM dxtishidata").toString(), "0");  // no account taken
}

TEST_F(MdbV40CommitTest, NothingTickedWritesTheConfigurationOnly)
{
    load({contact("甲")});
    // Without a ticked contact the import still counts as done: the configuration is written, the
    // message names it alone, and the window is redisplayed.
    EXPECT_EQ(commit([](auto& rows) { rows[0].ticked = false; }), MdbV40Outcome::Done);
    EXPECT_EQ(caller.last(), "从v4.x数据库(" + path + QStringLiteral(")导入配置信息成功！"));
    EXPECT_EQ(value("SELECT count(*) FROM birthday").toInt(), 0);
    EXPECT_EQ(value("SELECT Type FROM TabType WHERE ID=1").toString(), QStringLiteral("老客户"));
    EXPECT_EQ(main.redisplays, 1);
}

TEST_F(MdbV40CommitTest, AFailedConfigurationRollsBackAndCanBeRetried)
{
    // The current table takes a department once: the old list repeats one.
    fakes().oldDb.setTable("khClass", {"Class"}, {{V("一部")}, {V("一部")}});
    load({contact("甲")});
    // The second 一部 breaks the insert. Categories, settings and contacts must then all be as
    // before, in the database and in memory, and the window is not redisplayed.
    EXPECT_EQ(commit(), MdbV40Outcome::ConfigFailed);
    EXPECT_EQ(here.last(), "从v4.x数据库(" + path + QStringLiteral(")导入配置信息出错！"));
    EXPECT_EQ(value("SELECT Type FROM TabType WHERE ID=1").toString(), QStringLiteral("客户"));
    EXPECT_EQ(value("SELECT DxUserFlag FROM dxtishidata").toString(), "0");
    EXPECT_EQ(value("SELECT count(*) FROM birthday").toInt(), 0);
    EXPECT_NE(g().gTabType[1][1], QStringLiteral("老客户"));
    EXPECT_EQ(main.redisplays, 0);

    import.data.classLists[0] = QStringList{QStringLiteral("一部")};
    EXPECT_EQ(commit(), MdbV40Outcome::Done);
    EXPECT_EQ(value("SELECT count(*) FROM birthday").toInt(), 1);
}

TEST_F(MdbV40CommitTest, AFailedRecordUndoesEveryRecordAndSaysWhatStayed)
{
    // The old tables that are present decide how much configuration goes in before the contacts
    // fail, and the message must name just what was kept.
    const struct {
        const char* what;
        bool tabs, setup;
        const char* text;
    } cases[] = {
        {"contacts only", false, false, ")导入生日记录失败!"},
        {"categories", true, false, ")导入生日类别信息成功,但导入配置信息和生日记录失败!"},
        {"categories and settings", true, true, ")导入生日类别和配置信息成功,但导入生日记录失败!"},
    };
    // ABORT undoes the failing statement alone. 甲 is already inserted when 乙 fails, so a count of
    // 0 below proves that the import itself took 甲 back.
    ExecOn(db, "CREATE TRIGGER no_second BEFORE INSERT ON birthday WHEN NEW.About = '乙' "
               "BEGIN SELECT RAISE(ABORT, 'no'); END");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back the tables that the case before may have dropped.
        FillOldDb(fakes().oldDb);
        if (!c.tabs)
            fakes().oldDb.dropTable("TabType");
        if (!c.setup)
            fakes().oldDb.dropTable("tishidata");
        main = RecordingMain();
        load({contact("甲"), contact("乙")});
        // Done is returned although no contact was stored; here the message is what tells the user
        // about the failure.
        EXPECT_EQ(commit(), MdbV40Outcome::Done);
        EXPECT_EQ(caller.last(), "从v4.x数据库(" + path + QString::fromUtf8(c.text));
        EXPECT_EQ(value("SELECT count(*) FROM birthday").toInt(), 0);
        // A redisplay is due when the categories went in, even though the contacts did not.
        EXPECT_EQ(main.redisplays, c.tabs ? 1 : 0);
    }
}

TEST_F(MdbV40CommitTest, ContactsOnlyWhenTheCategoriesWereNotRead)
{
    // The contacts are listed although TabType cannot be read. The commit then leaves this
    // program's categories alone and its message counts contacts only.
    fakes().oldDb.state->unreadable.insert("tabtype");
    load({contact("甲")});
    EXPECT_FALSE(import.data.categoryFlag);
    EXPECT_EQ(commit(), MdbV40Outcome::Done);
    EXPECT_EQ(caller.last(), "从v4.x数据库(" + path + QStringLiteral(")成功导入1条生日记录!"));
    EXPECT_EQ(value("SELECT Type FROM TabType WHERE ID=1").toString(), QStringLiteral("客户"));
}
