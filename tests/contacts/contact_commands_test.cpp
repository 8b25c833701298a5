/*
 * Runs the add, edit and delete commands for contacts against database files on disk, with the
 * main window replaced by a fake port that records what it is asked to do. A test sets the tab,
 * the selection and an editor callback on the port, runs a command, then compares the stored rows,
 * status texts, message boxes, port calls and the flag1 marks in the computers table. The callback
 * plays the user: it changes the shared edit record, and OK set there lets the command write. The
 * second fixture repeats this with a master and a slave station, where a command has to run inside
 * a StationScope.
 */
#include "contacts/contact_commands.h"
#include "contacts/contact_state.h"

#include "core/contact_cache.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "fakes/fake_services.h"
#include "support/station_pair.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// A row of the main window's list as it shows a cached contact.
ContactRow RowOf(const BirthRec& r)
{
    ContactRow row;
    // The key is "R" and the Id, so contact 5 has key "R5"; the expected "select" entries are
    // built from the same form.
    row.key = QStringLiteral("R%1").arg(r.Id);
    row.text = r.About;
    // Columns are read by position. The three empty strings hold indexes 16 to 18, so that SfzNo,
    // strPic and Beizhu land on 19, 20 and 21.
    row.columns = QStringList{r.Type, r.Class, r.Tel, r.gdTel, r.strSr, r.strHr, r.strHfr, r.No, r.NoType,
                              QString::number(r.Jifen), r.jsNo, QString::number(r.intNums), r.Duanxin, r.Sex,
                              r.Nichen, r.Chenhu, QString(), QString(), QString(), r.SfzNo, r.strPic, r.Beizhu};
    // Extra reminder k goes to index 22 + k as "name:date". A slot without a name gives an empty
    // text even if it has a date, so the row has 30 columns whatever is filled in.
    for (int k = 0; k < 8; ++k)
        row.columns << (r.AboutFj[k].isEmpty() ? QString() : r.AboutFj[k].str() + QLatin1Char(':') + r.strSrFj[k].str());
    return row;
}

// Answers from the cache in g().gBirth at the moment of the call, not from the database file. A
// row deleted in the file without a reload is therefore still offered as selected, which is how
// tests play a deletion by another station.
struct FakeCommandPort : ContactCommandPort {
    QString tabCaption() const override { return tab; }
    QList<ContactRow> selectedRows() const override
    {
        QList<ContactRow> rows;
        // The ids form the outer loop, so rows come in selection order and not in cache order. An
        // id that is not cached adds no row.
        for (int32_t id : selected)
            for (const BirthRec& r : g().gBirth)
                if (r.Id == id)
                    rows << RowOf(r);
        return rows;
    }
    // Returns false and leaves row untouched when no cached contact has the current id.
    bool currentRow(ContactRow& row) const override
    {
        for (const BirthRec& r : g().gBirth)
            if (r.Id == current) {
                row = RowOf(r);
                return true;
            }
        return false;
    }
    QString editCaption() const override { return caption; }
    void showAddEdit() override
    {
        calls << QStringLiteral("editor");
        // Copied before the callback runs, so seen holds what the command handed over and not what
        // the user typed.
        seen = cs().gBirthEdit;
        // Without a callback the record goes back as it came, which the tests use as a cancelled
        // editor.
        if (editor)
            editor(cs().gBirthEdit);
        // The edit record is shared state and outlives the call, so view mode must not carry over
        // into the next command. Tests therefore look at seen.ViewOnly.
        cs().gBirthEdit.ViewOnly = false;
    }
    int msgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons, int def) override
    {
        // Boxes go through the shared prompter: tests queue the answers in
        // fakes().prompter.answers and read the texts from fakes().prompter.calls.
        return svc().prompter->msgBox(text, title, icon, buttons, def);
    }
    void setStatus(const QString& text) override { status << text; }
    void MyDisplayBirth() override { calls << QStringLiteral("display"); }
    void SelAfterNetAddEdit(int list, const QStringList& keys) override
    {
        calls << QStringLiteral("select %1 ").arg(list) + keys.join(QLatin1Char(' '));
    }
    void TabStrip1_Click() override
    {
        // Records whether the no-focus mark was set when the tab was clicked, then consumes it, so
        // a later click without the mark is recorded as plain "tab".
        calls << (g().gTabNoFocus ? QStringLiteral("tab nofocus") : QStringLiteral("tab"));
        g().gTabNoFocus = false;
    }
    void ProcOffLine() override { calls << QStringLiteral("offline"); }
    void Timer1_Timer() override { calls << QStringLiteral("tick"); }
    void ProcTelSelect() override { calls << QStringLiteral("telselect"); }
    void focusList() override { calls << QStringLiteral("focus"); }

    QString tab = QStringLiteral("客户");
    // The caption decides the mode of cmdEdit_Click: with this one it edits the selected rows,
    // with "查看(&M)" it shows the current row for viewing only.
    QString caption = QStringLiteral("修改(&M)");
    QList<int32_t> selected;
    int32_t current = 0;
    std::function<void(BirthEditRec&)> editor;
    BirthEditRec seen;
    // Two separate lists: the order within each can be checked, but not whether a status text came
    // before or after a port call.
    QStringList calls, status;
};

class CommandsTest : public testing::Test {
protected:
    // Each test starts with a new file and reset shared state. Both stations begin with flag1 '0',
    // so a '1' found later was raised by the command under test.
    void SetUp() override
    {
        ResetContactState();
        path = folder.newDb();
        // A fatal assertion inside OpenStation only leaves that function, so the macro is needed
        // to stop the set-up here as well.
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        ExecOn(path, QStringLiteral("INSERT INTO computers VALUES ('STATION-A', '0', '0', '0', '0'), "
                                    "('OTHER', '0', '0', '0', '0')"));
    }
    // Also runs when a test stops early at a failed ASSERT, so an armed fault cannot reach the
    // next test.
    void TearDown() override { DbFault::disarm(); }
    int32_t add(const TestContact& c)
    {
        const int32_t id = int32_t(AddContact(g().gCnLocal, c));
        // The cache has to be loaded again after each insert, because the port builds its rows
        // from it and would not find the new id.
        EXPECT_EQ(GetBirthFromMdb(), 1);
        return id;
    }
    QString flag1(const char* station) const
    {
        // Reads the file itself, past the cache; the same holds for value and count below.
        return ValueOn(path, QStringLiteral("SELECT flag1 FROM computers WHERE name = ?"), {QLatin1String(station)})
            .toString();
    }
    QVariant value(const char* column, int32_t id) const
    {
        return ValueOn(path, QStringLiteral("SELECT %1 FROM birthday WHERE ID = ?").arg(QLatin1String(column)), {id});
    }
    qint64 count() const { return ValueOn(path, QStringLiteral("SELECT count(*) FROM birthday")).toLongLong(); }

    TestFolder folder;
    QString path;
    // Must stay declared before cmd, which is built with a reference to it; members are
    // initialised in the order of declaration.
    FakeCommandPort port;
    ContactCommands cmd{port};
};

// Follows a new contact from the defaults the editor receives, through the stored values, to the
// refresh of the window and the mark for the other station.
TEST_F(CommandsTest, AddHandsOverANewContactOfTheTabAndSelectsIt)
{
    port.tab = QStringLiteral("代理商");
    port.editor = [](BirthEditRec& e) {
        e.About = QStringLiteral("新人");
        // Eight characters are typed and the first six are stored: "尊敬的老朋友先生" becomes "尊敬的老朋友".
        e.Chenhu = QStringLiteral("尊敬的老朋友先生");
        // The two trailing blanks must be gone in the stored remark.
        e.Beizhu = QStringLiteral("备注  ");
        e.OK = true;
    };
    cmd.cmdAdd_Click();
    const BirthEditRec& s = port.seen;
    EXPECT_EQ(s.Type, QStringLiteral("代理商"));
    // The editor gets a single blank for an unset sex, while the table stores an empty text, as
    // checked below.
    EXPECT_EQ(s.Sex, QStringLiteral(" "));
    EXPECT_EQ(s.intNums, 7);
    EXPECT_EQ(s.Duanxin, QStringLiteral("否"));
    EXPECT_TRUE(s.SrIsGl && s.HrIsGl && s.SrFjIsGl[7]);
    EXPECT_TRUE(s.About.isEmpty() && !s.Batch && !s.ViewOnly);

    ASSERT_EQ(count(), 1);
    // Works only because the command has loaded the cache again after the insert; the test itself
    // never does.
    const int32_t id = g().gBirth.at(0).Id;
    EXPECT_EQ(value("Type", id).toString(), QStringLiteral("代理商"));
    EXPECT_EQ(value("Sex", id).toString(), QString());
    EXPECT_EQ(value("Chenhu", id).toString(), QStringLiteral("尊敬的老朋友"));
    EXPECT_EQ(value("Beizhu", id).toString(), QStringLiteral("备注"));
    EXPECT_EQ(port.status, QStringList{QStringLiteral("新人添加成功!")});
    // The whole list is compared, so the order counts: the list is rebuilt before the new row is
    // selected, and focus comes last. The list number goes with the category, here 2 for 代理商.
    EXPECT_EQ(port.calls, (QStringList{QStringLiteral("editor"), QStringLiteral("display"),
                                       QStringLiteral("select 2 R%1").arg(id), QStringLiteral("tab nofocus"),
                                       QStringLiteral("tick"), QStringLiteral("focus")}));
    // The mark is raised for the other station and not for the one that made the change.
    EXPECT_EQ(flag1("OTHER"), QStringLiteral("1"));
    EXPECT_EQ(flag1("STATION-A"), QStringLiteral("0"));
}

// A contact added to a damaged contact table: the box and the status say the
// database is damaged, not a sharing conflict, and nothing is written.
TEST_F(CommandsTest, AddToADamagedTableToldAsDamage)
{
    add(TestContact(QStringLiteral("甲")));
    // The connection is closed before the page is damaged and opened again afterwards, so pages
    // the old connection had cached cannot hide the damage.
    g().gCnLocal.close();
    DamageRootPage(path, QStringLiteral("birthday"));
    OpenStation(g(), path);
    port.editor = [](BirthEditRec& e) {
        e.About = QStringLiteral("新人");
        e.OK = true;
    };
    cmd.cmdAdd_Click();
    const QString told = QStringLiteral("严重警告:数据库已损坏,新人添加失败!");
    EXPECT_EQ(port.status, QStringList{told});
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, told);
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("生日添加"));
    // Neither display nor select follows a failed add, but the focus still returns to the list, as
    // it does after a success or a cancel.
    EXPECT_EQ(port.calls, (QStringList{QStringLiteral("editor"), QStringLiteral("focus")}));
}

// No editor callback is set, so OK stays false: nothing is stored, no status is shown and no
// station is marked.
TEST_F(CommandsTest, CancelledEditorChangesNothing)
{
    cmd.cmdAdd_Click();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(port.calls, (QStringList{QStringLiteral("editor"), QStringLiteral("focus")}));
    EXPECT_TRUE(port.status.isEmpty());
    EXPECT_EQ(flag1("OTHER"), QStringLiteral("0"));
}

TEST_F(CommandsTest, EditReadsTheWholeRemarkAndConvertsTheDates)
{
    // At 60 characters the remark is long enough that the command reads it from the table instead
    // of relying on the cached row. The two CutRemark tests use the same length to reach that
    // read.
    const QString remark = QString(60, QChar(u'备'));
    const int32_t id = add(TestContact(QStringLiteral("张三"))
                               .set(QStringLiteral("Type"), QStringLiteral("旧类别"))
                               .set(QStringLiteral("Beizhu"), remark)
                               .set(QStringLiteral("Sex"), QString())
                               .set(QStringLiteral("strSr"), QStringLiteral("农历1980年 03月19日"))
                               .set(QStringLiteral("AboutFj1"), QStringLiteral("纪念"))
                               .set(QStringLiteral("strSrFj1"), QStringLiteral("公历2000年 01月01日")));
    port.tab = QStringLiteral("其他");
    port.selected = {id};
    port.editor = [](BirthEditRec& e) {
        e.Nichen = QStringLiteral("阿三");
        e.OK = true;
    };
    cmd.cmdEdit_Click();
    const BirthEditRec& s = port.seen;
    EXPECT_EQ(s.Beizhu, remark);
    // The stored category differs from the tab's. The record gets the tab's category as Type and
    // keeps the stored one in OldType, and saving moves the contact.
    EXPECT_EQ(s.Type, QStringLiteral("其他"));
    EXPECT_EQ(s.OldType, QStringLiteral("旧类别"));
    EXPECT_EQ(s.Sex, QStringLiteral(" "));
    // One stored date fills both calendars, and the flag remembers which one was stored: lunar
    // 1980-03-19 arrives together with solar 1980-05-03.
    EXPECT_FALSE(s.SrIsGl);
    EXPECT_EQ(s.SrNl, QStringLiteral("农历1980年 03月19日"));
    EXPECT_EQ(s.SrGl, QStringLiteral("公历1980年 05月03日"));
    EXPECT_EQ(s.AboutFj[1], QStringLiteral("纪念"));
    EXPECT_TRUE(s.SrFjIsGl[1]);
    // The opposite direction for an extra date: solar 2000-01-01 gives lunar 1999-11-25, in the
    // previous year.
    EXPECT_EQ(s.SrFjNl[1], QStringLiteral("农历1999年 11月25日"));
    EXPECT_TRUE(s.AboutFj[0].isEmpty());

    EXPECT_EQ(value("Nichen", id).toString(), QStringLiteral("阿三"));
    EXPECT_EQ(value("Type", id).toString(), QStringLiteral("其他"));
    // The date goes back in the calendar the flag names, so a lunar birthday stays lunar after an
    // edit.
    EXPECT_EQ(value("strSr", id).toString(), QStringLiteral("农历1980年 03月19日"));
    EXPECT_EQ(value("Beizhu", id).toString(), remark);
    EXPECT_EQ(port.status, QStringList{QStringLiteral("生日修改成功!")});
    EXPECT_TRUE(port.calls.contains(QStringLiteral("select 7 R%1").arg(id)));
    EXPECT_EQ(flag1("OTHER"), QStringLiteral("1"));
}

TEST_F(CommandsTest, EditOfAContactDeletedMeanwhile)
{
    const int32_t id = add(TestContact(QStringLiteral("张三")));
    port.selected = {id};
    // With this set, the refresh is expected to include "telselect"; the other tests leave it
    // alone and do not see that call.
    g().gDxqfOpen = true;
    port.editor = [this, id](BirthEditRec& e) {
        // Deleting inside the callback places the loss between handing over the record and writing
        // it back, so it is the update that finds no row.
        ExecOn(path, QStringLiteral("DELETE FROM birthday WHERE ID = ?"), {id});  // another station
        e.Nichen = QStringLiteral("阿三");
        e.OK = true;
    };
    cmd.cmdEdit_Click();
    EXPECT_EQ(port.status, QStringList{QStringLiteral("张三生日记录已被其他站点删除,修改无效!")});
    EXPECT_EQ(port.calls, (QStringList{QStringLiteral("editor"), QStringLiteral("display"), QStringLiteral("telselect"),
                                       QStringLiteral("tab nofocus"), QStringLiteral("tick")}));
    // The cache was loaded again and is now empty, since the only contact is gone.
    EXPECT_FALSE(g().gBirthHave);
    // Nothing was written, so the other station is not marked. The loss is told in the status
    // alone, without a box.
    EXPECT_EQ(flag1("OTHER"), QStringLiteral("0"));
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
}

TEST_F(CommandsTest, CutRemarkOfAContactDeletedBeforeTheEditorOpens)
{
    const int32_t id = add(TestContact(QStringLiteral("张三")).set(QStringLiteral("Beizhu"), QString(60, QChar(u'备'))));
    // The cache is deliberately not loaded again, so the row can still be selected. The long
    // remark makes the command read the table first, and that read finds nothing.
    ExecOn(path, QStringLiteral("DELETE FROM birthday WHERE ID = ?"), {id});
    port.selected = {id};
    cmd.cmdEdit_Click();
    const QString text = QStringLiteral("生日记录很可能已经被其他站点删除,张三生日记录修改失败!");
    EXPECT_EQ(port.status, QStringList{text});
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, text);
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("生日修改"));
    // There is no "editor" entry: the command gives up before opening it and refreshes the window.
    // Unlike a loss during editing, this one also raises a box.
    EXPECT_EQ(port.calls, (QStringList{QStringLiteral("display"), QStringLiteral("tab nofocus"), QStringLiteral("tick")}));
}

// The whole remark read from a damaged contact table: said as damage, in
// the status and the box.
TEST_F(CommandsTest, CutRemarkOfADamagedTable)
{
    const int32_t id = add(TestContact(QStringLiteral("张三")).set(QStringLiteral("Beizhu"), QString(60, QChar(u'备'))));
    g().gCnLocal.close();
    DamageRootPage(path, QStringLiteral("birthday"));
    OpenStation(g(), path);
    port.selected = {id};
    cmd.cmdEdit_Click();
    const QString text = QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!");
    EXPECT_EQ(port.status, QStringList{text});
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, text);
}

// Edit says in the status that nothing is selected, while delete returns silently, so the status
// count stays at 1.
TEST_F(CommandsTest, NothingSelected)
{
    cmd.cmdEdit_Click();
    EXPECT_EQ(port.status, QStringList{QStringLiteral("没有选中生日提醒,不能修改!")});
    cmd.cmdDel_Click();
    EXPECT_EQ(port.status.size(), 1);
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    EXPECT_TRUE(port.calls.isEmpty());
}

TEST_F(CommandsTest, ViewFormShowsTheCurrentRowAndWritesNothing)
{
    const int32_t a = add(TestContact(QStringLiteral("甲"))), b = add(TestContact(QStringLiteral("乙")));
    port.caption = QStringLiteral("查看(&M)");
    // Two rows are selected, yet viewing takes the current row only and must not turn into a batch
    // edit.
    port.selected = {a, b};
    port.current = b;
    // Leaves OK unset but changes the shared record, to show that the change does not reach the
    // table.
    port.editor = [](BirthEditRec& e) { e.Nichen = QStringLiteral("改"); };
    cmd.cmdEdit_Click();
    EXPECT_TRUE(port.seen.ViewOnly);
    EXPECT_FALSE(port.seen.Batch);
    EXPECT_EQ(port.seen.About, QStringLiteral("乙"));
    EXPECT_EQ(value("Nichen", b).toString(), QString());
    EXPECT_EQ(port.calls, QStringList{QStringLiteral("editor")});
}

TEST_F(CommandsTest, BatchToYesStoresNoForContactsThatCannotReceiveGreetings)
{
    // Greetings need a mobile number and a date. The four contacts have both, no number, no birth
    // date, and a number with an extra reminder that carries the date.
    const QString sr = QStringLiteral("公历1980年 05月03日");
    const int32_t ok1 = add(TestContact(QStringLiteral("甲")).set(QStringLiteral("Tel"), QStringLiteral("13900000001")).set(QStringLiteral("strSr"), sr));
    const int32_t noTel = add(TestContact(QStringLiteral("乙")).set(QStringLiteral("strSr"), sr));
    const int32_t noDate = add(TestContact(QStringLiteral("丙")).set(QStringLiteral("Tel"), QStringLiteral("13900000003")));
    const int32_t fj = add(TestContact(QStringLiteral("丁"))
                               .set(QStringLiteral("Tel"), QStringLiteral("13900000004"))
                               .set(QStringLiteral("AboutFj6"), QStringLiteral("纪念"))
                               .set(QStringLiteral("strSrFj6"), sr));
    port.selected = {ok1, noTel, noDate, fj};
    port.editor = [](BirthEditRec& e) {
        e.BatchDuanxin = true;
        e.Duanxin = QStringLiteral("是");
        e.BatchType = true;
        e.Type = QStringLiteral("朋友");
        e.OK = true;
    };
    cmd.cmdEdit_Click();
    EXPECT_TRUE(port.seen.Batch);
    EXPECT_EQ(value("Duanxin", ok1).toString(), QStringLiteral("是"));
    // The date of the extra reminder counts, although this contact has no birth date.
    EXPECT_EQ(value("Duanxin", fj).toString(), QStringLiteral("是"));
    EXPECT_EQ(value("Duanxin", noTel).toString(), QStringLiteral("否"));
    EXPECT_EQ(value("Duanxin", noDate).toString(), QStringLiteral("否"));
    // The new category is stored for all four, including the two whose greeting setting was turned
    // to 否.
    for (int32_t id : {ok1, noTel, noDate, fj})
        EXPECT_EQ(value("Type", id).toString(), QStringLiteral("朋友"));
    EXPECT_EQ(port.status, QStringList{QStringLiteral("生日批量修改成功!")});
    // List 6 belongs to the new category 朋友, and the keys keep the order of selection.
    EXPECT_TRUE(port.calls.contains(QStringLiteral("select 6 R%1 R%2 R%3 R%4").arg(ok1).arg(noTel).arg(noDate).arg(fj)));
    // Has to be cleared when the command ends, or the next edit of a single contact would start
    // with a record marked as batch.
    EXPECT_FALSE(cs().gBirthEdit.Batch);

    // OK pressed with nothing ticked: the editor answers OK false.
    port.calls.clear();
    port.editor = nullptr;
    cmd.cmdEdit_Click();
    EXPECT_EQ(port.calls, QStringList{QStringLiteral("editor")});
    EXPECT_FALSE(cs().gBirthEdit.Batch);
}

TEST_F(CommandsTest, DeleteAsksAndReportsRowsDeletedMeanwhile)
{
    // The number has blanks around it while the third contact refers to it as "A1". Deleting this
    // contact must clear that reference, so the two are compared without the blanks.
    const int32_t a = add(TestContact(QStringLiteral("甲")).set(QStringLiteral("No"), QStringLiteral(" A1 ")));
    const int32_t b = add(TestContact(QStringLiteral("乙")).set(QStringLiteral("Tel"), QStringLiteral("13900000001")));
    const int32_t byA = add(TestContact(QStringLiteral("丙")).set(QStringLiteral("jsNo"), QStringLiteral("A1")));
    port.selected = {a, b};
    fakes().prompter.answers = {MsgNo};
    cmd.cmdDel_Click();
    EXPECT_EQ(count(), 3);
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    // A reference into the list of calls, so it is read before the next command adds another entry
    // and may move the list.
    const MsgBoxCall& q = fakes().prompter.calls[0];
    EXPECT_EQ(q.text, QStringLiteral("确认删除所选择的2个生日提醒吗?"));
    EXPECT_EQ(q.title, QStringLiteral("云雀生日提醒v5.2"));
    EXPECT_EQ(q.icon, MsgIcon::Question);
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    // No is the default button, so pressing Enter by habit does not delete.
    EXPECT_EQ(q.defaultButton, MsgNo);

    // Removed from the file only. The port still offers both rows from the cache, so the command
    // finds one of its two contacts already gone.
    ExecOn(path, QStringLiteral("DELETE FROM birthday WHERE ID = ?"), {b});
    fakes().prompter.answers = {MsgYes};
    cmd.cmdDel_Click();
    // Of three contacts one was deleted outside and one by the command; the one that referred to
    // "A1" remains.
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(value("jsNo", byA).toString(), QString());
    EXPECT_EQ(port.status, (QStringList{QStringLiteral("删除进行中，请稍候..."),
                                        QStringLiteral("部分生日记录已被其他站点删除,生日记录删除部分成功!")}));
    // One deletion that succeeded is enough to mark the other station, even if the result is only
    // partial.
    EXPECT_EQ(flag1("OTHER"), QStringLiteral("1"));
    EXPECT_EQ(port.calls, (QStringList{QStringLiteral("display"), QStringLiteral("tab nofocus"), QStringLiteral("tick")}));
}

TEST_F(CommandsTest, DeleteOfOneAndItsQuestion)
{
    const int32_t a = add(TestContact(QStringLiteral("甲")));
    port.selected = {a};
    fakes().prompter.answers = {MsgYes};
    cmd.cmdDel_Click();
    // A single contact is named in the question, while several are only counted.
    EXPECT_EQ(fakes().prompter.calls.at(0).text, QStringLiteral("确认删除\"甲\"生日提醒吗?"));
    EXPECT_EQ(port.status.last(), QStringLiteral("生日记录删除成功!"));
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(flag1("OTHER"), QStringLiteral("1"));
}

TEST_F(CommandsTest, LostFileIsReportedAndTakesTheStationOffline)
{
    const int32_t a = add(TestContact(QStringLiteral("甲")));
    port.selected = {a};
    port.editor = [this](BirthEditRec& e) {
        e.Nichen = QStringLiteral("阿甲");
        e.OK = true;
        // Armed inside the callback, so everything before the editor opens still works and the
        // fault meets the write.
        DbFault::arm(path);
    };
    cmd.cmdEdit_Click();
    DbFault::disarm();
    const QString text = QStringLiteral("网络故障,甲生日记录修改失败!");
    EXPECT_EQ(port.status, QStringList{text});
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("生日修改"));
    // "offline" replaces the whole refresh: no display, tab or tick entry follows a lost file.
    EXPECT_EQ(port.calls, (QStringList{QStringLiteral("editor"), QStringLiteral("offline")}));
}

}  // namespace

namespace {

// Gives the same commands a master and a slave with a database file each. g() follows the
// StationScope in force, so a test has to open one before it touches the port or a command.
class CommandsTwoStationsTest : public testing::Test, protected StationPair {
protected:
    void SetUp() override
    {
        ResetContactState();
        open(Slave::Online);
        registerAllFlagsRaised();
        // Registration leaves the flags raised, so flag1 is lowered here; otherwise a '1' would
        // not prove that the command raised it.
        ExecOn(masterPath, QStringLiteral("UPDATE computers SET flag1 = '0'"));
        for (Station* s : {&master, &slave}) {
            // Each station loads its own category list, so the load has to run once in the scope
            // of each.
            StationScope scope(*s);
            ASSERT_EQ(GetTabTypeFromMdb(), 1);
        }
    }
    FakeCommandPort port;
    ContactCommands cmd{port};
};

TEST_F(CommandsTwoStationsTest, OnlineSlaveAddsIntoTheMastersFileAndTellsTheOthers)
{
    StationScope scope(slave);
    port.editor = [](BirthEditRec& e) {
        e.About = QStringLiteral("从站新增");
        e.OK = true;
    };
    cmd.cmdAdd_Click();
    // While online the slave writes to the master's file, and its own file stays empty until
    // something else fills it.
    EXPECT_EQ(ValueOn(masterPath, QStringLiteral("SELECT count(*) FROM birthday WHERE About = '从站新增'")).toInt(), 1);
    EXPECT_EQ(ValueOn(slavePath, QStringLiteral("SELECT count(*) FROM birthday")).toInt(), 0);
    EXPECT_EQ(flagOf(masterPath, "MASTER", 1), QStringLiteral("1"));
    EXPECT_EQ(flagOf(masterPath, "OTHER", 1), QStringLiteral("1"));
    // The writing slave leaves its own mark down, while the master and the third station are told.
    EXPECT_EQ(flagOf(masterPath, "SLAVE", 1), QStringLiteral("0"));
    // The slave's cache must already show the new contact, read back after the insert.
    ASSERT_TRUE(slave.gBirthHave);
    EXPECT_EQ(slave.gBirth.at(0).About.str(), QStringLiteral("从站新增"));
}

TEST_F(CommandsTwoStationsTest, OfflineSlaveOnlyViews)
{
    // Stored only in the slave's file, so the load below can find it only if the offline station
    // reads its own file.
    const qint64 id = AddContactOn(slavePath, TestContact(QStringLiteral("本地")));
    goOffline();
    StationScope scope(slave);
    ASSERT_EQ(GetBirthFromMdb(), 1);
    port.caption = QStringLiteral("查看(&M)");
    port.current = int32_t(id);
    port.editor = [](BirthEditRec& e) {
        // Checked inside the callback, while the record is in the editor's hands. A plain EXPECT
        // lets the callback finish.
        EXPECT_TRUE(e.ViewOnly);
        e.Nichen = QStringLiteral("改不了");
    };
    cmd.cmdEdit_Click();
    EXPECT_EQ(port.calls, QStringList{QStringLiteral("editor")});
    EXPECT_EQ(ValueOn(slavePath, QStringLiteral("SELECT Nichen FROM birthday WHERE ID = ?"), {id}).toString(), QString());
    // Viewing must leave the master's marks alone too.
    EXPECT_EQ(flagOf(masterPath, "MASTER", 1), QStringLiteral("0"));
}

}  // namespace
