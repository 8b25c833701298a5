// The growth list: the dialog's checks, the writes and their outcomes.
#include "sms_windows/cz_dx_edit.h"

#include "core/cz_dx.h"
#include "fakes/fake_services.h"
#include "support/station_pair.h"
#include "fake_dx_setup_port.h"

#include <gtest/gtest.h>

namespace {

// Each test works on the master station with two stored growth rows, for day 30 and day 100. The
// fake port w stands in for the window: a test sets its selection and its dialog function, runs a
// command, then checks the status texts, the selection, the file and the list in memory.
class CzDxEditTest : public StationPairTest {
protected:
    void SetUp() override
    {
        StationPairTest::SetUp();
        fakes().prompter.reset();
        on_.emplace(master);
        // The rows lie 70 days apart, which leaves room to try the 15-day spacing from both sides:
        // 45 is exactly 15 after 30 and passes, while 90 is 10 before 100 and is refused.
        for (int day : {30, 100})
            ExecOn(masterPath, QStringLiteral("INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (?, ?)"),
                   {day, QString(QStringLiteral("成长") + QString::number(day))});
        // Loaded after the inserts, because the tests take row IDs from master.gCzDx; loaded
        // earlier, that list would lack the two rows.
        GetCzDxFromMdb();
        gCzEdit() = CzEdit{};
    }
    void TearDown() override
    {
        on_.reset();
        StationPairTest::TearDown();
    }
    // Counts in the file rather than in master.gCzDx, so a test sees what was really written.
    int rows() { return ValueOn(masterPath, QStringLiteral("SELECT COUNT(*) FROM CzDx")).toInt(); }
    // A dialog that confirms with these texts through the dialog's own checks.
    std::function<bool()> confirm(const QString& day, const QString& text)
    {
        // The texts are captured by value, since the command calls this function after confirm()
        // has returned. CheckCzDx also leaves its result in gCzEdit(), which is how the accepted
        // day and text reach the write.
        return [day, text] { return CheckCzDx(day, text).accept; };
    }
    // Optional, so that the scope begins after the base class has set the stations up and ends
    // before it takes them down.
    std::optional<StationScope> on_;
    FakeDxSetupPort w;
};

TEST_F(CzDxEditTest, DialogChecksInOrder)
{
    struct Case {
        const char* day;
        const char* text;
        // ID 1 is the day-30 row, the first one SetUp inserts. That is why "35" passes with it:
        // the 5 days to its own old value do not count, and day 100 is 65 away.
        int32_t id;  // -1 a new row
        const char* editDay;
        QString message;
        QString focus;
    } const cases[] = {
        {"0", "x", -1, "", QStringLiteral("成长短信发送天数必须为小于9999的正整数"), QStringLiteral("txtCzDxDay")},
        {"10000", "x", -1, "", QStringLiteral("成长短信发送天数必须为小于9999的正整数"), QStringLiteral("txtCzDxDay")},
        {"030", "x", -1, "", QStringLiteral("成长短信发送天数必须为小于9999的正整数"), QStringLiteral("txtCzDxDay")},
        {"3a", "x", -1, "", QStringLiteral("成长短信发送天数必须为小于9999的正整数"), QStringLiteral("txtCzDxDay")},
        {"9999", "x", -1, "", QString(), QString()},
        {"200", "   ", -1, "", QStringLiteral("成长短信不能为空!"), QStringLiteral("txtCzDxContent")},
        {"30", "x", -1, "", QStringLiteral("同1天没必要发送2条成长短信"), QStringLiteral("txtCzDxDay")},
        {"40", "x", -1, "", QStringLiteral("2条成长短信发送间隔建议不能少于15天"), QStringLiteral("txtCzDxDay")},
        {"45", "x", -1, "", QString(), QString()},
        {"30", "x", 1, "30", QString(), QString()},    // keeps its day: no probes
        {"35", "x", 1, "30", QString(), QString()},    // the row itself is left out of the spacing
        {"90", "x", 1, "30", QStringLiteral("2条成长短信发送间隔建议不能少于15天"), QStringLiteral("txtCzDxDay")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        // OK starts as false in each case; otherwise an accepted case would leave it true for the
        // next one, and a refusal that forgot to clear it would go unseen.
        gCzEdit() = CzEdit{false, c.id, QLatin1String(c.editDay), QString()};
        const CzDxVerdict v = CheckCzDx(QLatin1String(c.day), QString::fromUtf8(c.text));
        EXPECT_EQ(v.accept, c.message.isEmpty());
        EXPECT_EQ(gCzEdit().OK, c.message.isEmpty());
        // Text and focus are compared for refusals only, because an accepted check may carry a
        // message too, as the probe error in the next test does.
        if (!v.accept) {
            EXPECT_EQ(v.message, c.message);
            EXPECT_EQ(v.focus, c.focus);
        }
    }
}

TEST_F(CzDxEditTest, AProbeErrorIsNotedAndLetThrough)
{
    // Day 200 is well clear of both stored rows, so the message can come only from the failing
    // probe and not from the duplicate or spacing check.
    DbFault::arm(masterPath);
    const CzDxVerdict v = CheckCzDx(QStringLiteral("200"), QStringLiteral("x"));
    DbFault::disarm();
    EXPECT_TRUE(v.accept);
    EXPECT_EQ(v.message, QStringLiteral("网络故障或访问共享冲突,成长短信不能编辑!"));

    // A damaged list is said as such.
    master.gCnLocal.close();
    // The connection is closed before the page is damaged and opened again afterwards, so that the
    // probes read the damaged table through a fresh connection.
    DamageRootPage(masterPath, QStringLiteral("CzDx"));
    OpenStation(master, masterPath, QStringLiteral("MASTER"));
    EXPECT_EQ(CheckCzDx(QStringLiteral("300"), QStringLiteral("x")).message,
              QStringLiteral("严重警告:数据库已损坏,成长短信读取失败!"));
}

TEST_F(CzDxEditTest, AddSelectsTheNewRowAndFlagsTheOthers)
{
    w.dialog = confirm(QStringLiteral("365"), QStringLiteral("周岁"));
    cmdCzDxAdd_Click(w);
    EXPECT_EQ(rows(), 3);
    ASSERT_EQ(w.panels.size(), 1);
    EXPECT_EQ(w.panels[0], QStringLiteral("出生后第365天发送的成长短信添加成功!"));
    ASSERT_EQ(w.selected.size(), 1);
    // The database chooses the new ID, so it is looked up by the day just added.
    EXPECT_EQ(w.selected[0], ValueOn(masterPath, QStringLiteral("SELECT ID FROM CzDx WHERE CzDxDay=365")).toInt());
    EXPECT_EQ(master.gCzDx.size(), 3u);
    EXPECT_EQ(flagOf(masterPath, "SLAVE", 3), QStringLiteral("1"));
}

TEST_F(CzDxEditTest, CancelledDialogWritesNothing)
{
    w.dialog = [] { return false; };
    cmdCzDxAdd_Click(w);
    // With a row selected the edit gets as far as its dialog. Without one it would stop earlier
    // and show a text, and the empty panels below would not hold.
    w.selected = {1};
    cmdCzEdit_Click(w);
    EXPECT_EQ(rows(), 2);
    EXPECT_TRUE(w.panels.isEmpty());
}

// A trigger that aborts the insert plays the sharing conflict, and an armed fault plays the lost
// network. Both leave the two rows as they were, but only the network failure closes the window
// and sets gDxNetErr, so the field closes serves as the expected value of both.
TEST_F(CzDxEditTest, WriteFailuresByKind)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString panel;
        QString title;
        bool closes;
    };
    const Case cases[] = {
        {"add, conflict", [this] { ExecOn(masterPath, QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON CzDx BEGIN SELECT RAISE(ABORT, 'x'); END")); },
         QStringLiteral("共享访问冲突,出生后第500天发送的成长短信添加成功失败!"), QStringLiteral("成长短信添加"), false},
        {"add, network", [this] { DbFault::arm(masterPath); },
         QStringLiteral("网络故障,出生后第500天发送的成长短信添加成功失败!"), QStringLiteral("成长短信添加"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDxSetupPort port;
        fakes().prompter.reset();
        // Cleared for each case, so that the flag read at the end was set by this case's click.
        master.gDxNetErr = false;
        // The dialog passes (its probes run before the fault).
        port.dialog = [] {
            // Fills gCzEdit() directly instead of calling CheckCzDx, whose probes would run into
            // the fault that is already armed by the time of the click.
            gCzEdit().Day = QStringLiteral("500");
            gCzEdit().Content = QStringLiteral("x");
            gCzEdit().OK = true;
            return true;
        };
        c.arrange();
        cmdCzDxAdd_Click(port);
        // The fault and the trigger go before rows() is called, since that count reads the same
        // file.
        DbFault::disarm();
        ExecOn(masterPath, QStringLiteral("DROP TRIGGER IF EXISTS t"));
        EXPECT_EQ(port.panels.value(0), c.panel);
        ASSERT_EQ(fakes().prompter.calls.size(), 1);
        EXPECT_EQ(fakes().prompter.calls[0].text, c.panel);
        EXPECT_EQ(fakes().prompter.calls[0].title, c.title);
        EXPECT_EQ(port.closed, c.closes);
        EXPECT_EQ(master.gDxNetErr, c.closes);
        EXPECT_EQ(rows(), 2);
    }
}

// A write that fails on a damaged list says so, in the panel and its box,
// rather than a sharing conflict.
TEST_F(CzDxEditTest, AWriteOnADamagedListIsToldAsDamage)
{
    // Taken while the list is still readable; edit and delete need the ID of a row to work on.
    const int id = master.gCzDx[0].ID;
    master.gCnLocal.close();
    DamageRootPage(masterPath, QStringLiteral("CzDx"));
    OpenStation(master, masterPath, QStringLiteral("MASTER"));
    struct Case {
        const char* name;
        std::function<void(FakeDxSetupPort&)> write;
        QString failed;
        QString title;
    };
    const Case cases[] = {
        {"add", [](FakeDxSetupPort& p) { cmdCzDxAdd_Click(p); }, QStringLiteral("出生后第500天发送的成长短信添加失败"),
         QStringLiteral("成长短信添加")},
        {"edit", [](FakeDxSetupPort& p) { cmdCzEdit_Click(p); }, QStringLiteral("出生后第500天发送的成长短信修改失败"),
         QStringLiteral("成长短信修改")},
        {"delete", [](FakeDxSetupPort& p) { cmdCzDel_Click(p); }, QStringLiteral("成长短信删除失败"),
         QStringLiteral("成长短信删除")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDxSetupPort port;
        port.selected = {id};
        port.dialog = [] {
            gCzEdit().Day = QStringLiteral("500");
            gCzEdit().Content = QStringLiteral("x");
            gCzEdit().OK = true;
            return true;
        };
        fakes().prompter.reset();
        // Used by the delete, which asks before it writes. Its question is recorded first, so the
        // checks below look at the last box and the last panel text.
        fakes().prompter.answers = {MsgYes};
        c.write(port);
        const QString told = DamageText(c.failed);
        EXPECT_EQ(port.panels.value(port.panels.size() - 1), told);
        ASSERT_FALSE(fakes().prompter.calls.isEmpty());
        EXPECT_EQ(fakes().prompter.calls.last().text, told);
        EXPECT_EQ(fakes().prompter.calls.last().title, c.title);
        // Damage is not handled like a lost network: the window stays open.
        EXPECT_FALSE(port.closed);
    }
}

TEST_F(CzDxEditTest, EditOfARowAnotherStationDeletedIsVoid)
{
    const int id = master.gCzDx[0].ID;
    w.selected = {id};
    w.dialog = confirm(QStringLiteral("31"), QStringLiteral("改"));
    // The row goes from the file behind the program's back, while the list in memory and the
    // selection still hold it.
    ExecOn(masterPath, QStringLiteral("DELETE FROM CzDx WHERE ID=?"), {id});
    cmdCzEdit_Click(w);
    EXPECT_EQ(w.panels.value(0), QStringLiteral("出生后第31天发送的成长短信已被其他站点删除,修改无效!"));
    // The list was read again after the void edit, so the deleted row is gone and only day 100 is
    // left.
    EXPECT_EQ(master.gCzDx.size(), 1u);
    EXPECT_EQ(w.redisplays, 1);
}

TEST_F(CzDxEditTest, EditStoresTheDialogsTextsAndReselects)
{
    const int id = master.gCzDx[0].ID;
    w.selected = {id};
    w.dialog = [] {
        // Checked inside the dialog function, because this is the moment when gCzEdit() must
        // already hold the selected row's old texts.
        EXPECT_EQ(gCzEdit().Day, QStringLiteral("30"));
        EXPECT_EQ(gCzEdit().Content, QStringLiteral("成长30"));
        return CheckCzDx(QStringLiteral("35"), QStringLiteral("新的")).accept;
    };
    cmdCzEdit_Click(w);
    EXPECT_EQ(w.panels.value(0), QStringLiteral("出生后第35天发送的成长短信修改成功!"));
    EXPECT_EQ(ValueOn(masterPath, QStringLiteral("SELECT CzDxDay FROM CzDx WHERE ID=?"), {id}).toInt(), 35);
    EXPECT_EQ(w.selected, QList<int>{id});
    EXPECT_EQ(flagOf(masterPath, "OTHER", 3), QStringLiteral("1"));
}

TEST_F(CzDxEditTest, EditWithoutSelection)
{
    cmdCzEdit_Click(w);
    ListView1_DblClick(w);
    // The whole list is compared, so each of the two commands must show its own text exactly once
    // and in this order.
    EXPECT_EQ(w.panels, (QStringList{QStringLiteral("没有选中成长短信,不能修改!"), QStringLiteral("没有选取成长短信！")}));
}

TEST_F(CzDxEditTest, DeleteAsksAndReportsAPartialDelete)
{
    ExecOn(masterPath, QStringLiteral("INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (365, 'x')"));
    // Reloaded so that the new row can be selected as gCzDx[2].
    GetCzDxFromMdb();
    w.selected = {master.gCzDx[0].ID, master.gCzDx[1].ID, master.gCzDx[2].ID};
    ExecOn(masterPath, QStringLiteral("DELETE FROM CzDx WHERE ID=?"), {master.gCzDx[1].ID});
    fakes().prompter.answers = {MsgYes};
    cmdCzDel_Click(w);
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    // The question counts the 3 selected rows although only 2 are still in the file; the missing
    // one comes to light in the delete itself, which then reports partial success.
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("确认删除所选择的3个成长短信吗?"));
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("云雀生日提醒v5.2"));
    EXPECT_EQ(fakes().prompter.calls[0].defaultButton, MsgNo);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(w.panels.last(), QStringLiteral("部分成长短信记录已被其他站点删除,成长短信删除部分成功!"));
    EXPECT_FALSE(master.gCzDxHave);
}

TEST_F(CzDxEditTest, DeleteOfOneRow)
{
    w.selected = {master.gCzDx[1].ID};
    fakes().prompter.answers = {MsgNo};
    cmdCzDel_Click(w);
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("确认删除出生后第100天发送的成长短信吗?"));
    EXPECT_EQ(rows(), 2);
    fakes().prompter.answers = {MsgYes};
    // Runs on the same selection as the refused click: answering No left both the row and
    // w.selected alone.
    cmdCzDel_Click(w);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(w.panels.last(), QStringLiteral("成长短信删除成功!"));
}

}  // namespace
