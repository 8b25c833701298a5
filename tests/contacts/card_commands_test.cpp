/*
 * Drives the card and note commands for the current contact against a real database file, with the
 * window, the message service and the notes service replaced by recorders. A command takes the row
 * from the port, lets a scripted editor change the shared edit record, saves, and then refreshes
 * the list and sends messages. The tests compare the order of these calls, the status texts and
 * the stored values. Failures are made in the file itself: a deleted row, a damaged table or a
 * lost file. The contact cache has to be loaded before a command runs, because the port finds its
 * current row there.
 */
#include "contacts/card_commands.h"
#include "contacts/contact_state.h"

#include "core/contact_cache.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "fakes/fake_services.h"
#include "fakes/recording_neighbours.h"
#include "support/station_pair.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Writes each message call as one line of text. The three unnamed text parameters are left out, so
// these tests don't check them.
struct CardSms : RecordingSmsEngine {
    void SendJfDx(const QString& type, const QString& title, const QString& tel, const QString&, const QString&,
                  const QString& no, const QString& noType, const QStringList& add, const QStringList& sub,
                  const QString& balance, bool xf, bool dh) override
    {
        // All nine values go into one arg call, so a percent sign inside a value isn't taken as a
        // placeholder. The two flags share the last place: "10" means xf is set and dh is not.
        calls << QStringLiteral("SendJfDx %1 %2 %3 %4 %5 %6 %7 %8 %9")
                     .arg(type, title, tel, no, noType, add.join(QLatin1Char(';')), sub.join(QLatin1Char(';')),
                          balance, QString::number(xf) + QString::number(dh));
    }
    void SendTcJfDx(const QStringList& tc, bool xf) override
    {
        calls << QStringLiteral("SendTcJfDx %1 %2").arg(tc.join(QLatin1Char(';'))).arg(xf);
    }
};

struct Notes : RecordingNotes {
    int32_t AddJsToMdb(const QString& title, const QString& isGl, const QString& start, const QString& isEnd,
                       const QString& end, const QString& time, const QString& style, int16_t, uint8_t,
                       const QString& opt, const QString&, const QString& flag, const QString&,
                       const QString& leibie, const QString&, const QString&) override
    {
        // The flag is put in brackets because its usual value is a single blank, which would
        // vanish among the separators.
        calls << QStringList{QStringLiteral("AddJsToMdb"), title, isGl, start, isEnd, end, time, style, opt,
                             QLatin1Char('[') + flag + QLatin1Char(']'), leibie}
                     .join(QLatin1Char(' '));
        return result;
    }
    // What AddJsToMdb returns: a positive id by default. A test sets a negative number to play a
    // failed store.
    int32_t result = 7;
};

// Stands in for the window. Queries are answered from the fields below, actions are added to
// calls, and texts for the status bar are kept apart in status.
struct FakeCardCommandPort : CardCommandPort {
    QString tabCaption() const override { return QStringLiteral("客户"); }
    QList<ContactRow> selectedRows() const override { return {}; }
    // Looks in the loaded cache and not in the database, so a contact deleted from the file is
    // still offered as the current row.
    bool currentRow(ContactRow& row) const override
    {
        for (const BirthRec& r : g().gBirth)
            if (r.Id == current) {
                row.key = QStringLiteral("R%1").arg(r.Id);
                row.text = r.About;
                row.columns = QStringList{r.Type, r.Class, r.Tel, r.gdTel};
                // Pads the row so that the index colChenhu - 1 exists before the writes below; the
                // first four columns are already filled.
                while (row.columns.size() < colChenhu)
                    row.columns << QString();
                row.columns[colNichen - 1] = r.Nichen;
                row.columns[colChenhu - 1] = r.Chenhu;
                return true;
            }
        return false;
    }
    QString editCaption() const override { return QStringLiteral("修改(&M)"); }
    void showAddEdit() override {}
    // Passed on to the shared prompter, so the tests read message boxes from fakes().prompter and
    // not from this object.
    int msgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons, int def) override
    {
        return svc().prompter->msgBox(text, title, icon, buttons, def);
    }
    void setStatus(const QString& text) override { status << text; }
    void MyDisplayBirth() override { calls << QStringLiteral("display"); }
    void SelAfterNetAddEdit(int list, const QStringList& keys) override
    {
        calls << QStringLiteral("select %1 ").arg(list) + keys.join(QLatin1Char(' '));
    }
    void TabStrip1_Click() override { calls << QStringLiteral("tab"); }
    void ProcOffLine() override { calls << QStringLiteral("offline"); }
    void Timer1_Timer() override { calls << QStringLiteral("tick"); }
    void ProcTelSelect() override {}
    void focusList() override { calls << QStringLiteral("focus"); }
    void showJifen() override
    {
        calls << QStringLiteral("frmJifen");
        // Copied before the editor runs, so seen shows what the command prepared, while the
        // editor's changes go into the shared record that the command reads afterwards.
        seen = cs().gBirthEdit;
        if (editor)
            editor(cs().gBirthEdit);
    }
    void showTxAddEdit(JsTxEditRec& j) override
    {
        calls << QStringLiteral("frmTxAddEdit");
        // The same order as for the card: note keeps the preset, and the editor then changes the
        // command's own record through the reference.
        note = j;
        if (noteEditor)
            noteEditor(j);
    }
    void MyAutoBkupJsV5() override { calls << QStringLiteral("backup"); }

    // With 0 no contact the tests add is matched, and currentRow returns false.
    int32_t current = 0;
    // When unset, the editor acts as closed without a change.
    std::function<void(BirthEditRec&)> editor;
    std::function<void(JsTxEditRec&)> noteEditor;
    BirthEditRec seen;
    JsTxEditRec note;
    QStringList calls, status;
};

class CardCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The edit record and the message queue are shared between tests, so they are cleared
        // before anything else is set up.
        ResetContactState();
        fakes().prompter.reset();
        path = folder.newDb();
        // Ends the set-up at once if the station can't be opened; a fatal failure inside a helper
        // would otherwise only return from the helper.
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        SetSmsEngine(&sms);
        SetNotesServices(&notes);
    }
    void TearDown() override
    {
        // The recorders are members of this fixture, so the global pointers to them are taken back
        // before they are destroyed.
        SetSmsEngine(nullptr);
        SetNotesServices(nullptr);
        // A fault still armed would break the database access of the next test.
        DbFault::disarm();
    }
    int32_t add(const TestContact& c)
    {
        const int32_t id = int32_t(AddContact(g().gCnLocal, c));
        // Reloads the cache after the insert. Without this the port would not find the new contact
        // as its current row.
        EXPECT_EQ(GetBirthFromMdb(), 1);
        return id;
    }
    QVariant value(const char* column, int32_t id) const
    {
        // The column name is put into the statement because SQL can't bind a name; the id is
        // bound. Reading by path shows what was really written and not what the cache holds.
        return ValueOn(path, QStringLiteral("SELECT %1 FROM birthday WHERE ID = ?").arg(QLatin1String(column)), {id});
    }

    TestFolder folder;
    QString path;
    FakeCardCommandPort port;
    CardSms sms;
    Notes notes;
};

TEST_F(CardCommandsTest, WithoutACurrentRowNothingOpens)
{
    // The default row id matches nothing, so the command ends with a status text, and neither the
    // editor nor the focus call follows.
    CardCommands(port).cmdJifen_Click();
    EXPECT_EQ(port.status, QStringList{QStringLiteral("没有选取生日记录！")});
    EXPECT_TRUE(port.calls.isEmpty());
}

TEST_F(CardCommandsTest, ASavedCardIsWrittenReloadedAndAnnounced)
{
    const int32_t id = add(TestContact(QStringLiteral("张三")).set(QStringLiteral("Tel"), QStringLiteral("13800000000")));
    port.current = id;
    // Left over from an earlier run. The queue has to be emptied first, or this entry would appear
    // in the second message call checked below.
    cs().gTcDx << QStringLiteral("stale");
    port.editor = [](BirthEditRec& e) {
        e.No = QStringLiteral("A1");
        e.NoType = QStringLiteral("积分卡");
        e.Jifen = 15;
        e.JifenProc = QStringLiteral("2024-05-03 10:00:00,150,,+15");
        e.AddRows = {e.JifenProc};
        e.XfDx = true;
        // Marks the card as changed. Without it the command skips the save, as the next test
        // shows.
        e.JfChanged = true;
    };
    CardCommands(port).cmdJifen_Click();
    // A new contact has no card number yet, and the empty value here shows that the record was
    // copied before the editor filled it in.
    EXPECT_TRUE(port.seen.No.isEmpty());
    EXPECT_FALSE(port.seen.JfViewOnly);
    EXPECT_EQ(port.seen.jsNoName, QStringLiteral(" "));
    EXPECT_EQ(port.seen.About, QStringLiteral("张三"));
    EXPECT_EQ(port.seen.Tel, QStringLiteral("13800000000"));
    EXPECT_EQ(value("No", id).toString(), QStringLiteral("A1"));
    EXPECT_EQ(value("Jifen", id).toInt(), 15);
    EXPECT_EQ(port.status.last(), QStringLiteral("积分管理成功!"));
    // The list is reloaded before the contact is selected again by its key, since a reload builds
    // new rows. The focus returns to the list at the end.
    EXPECT_EQ(port.calls, (QStringList{QStringLiteral("frmJifen"), QStringLiteral("display"),
                                       QStringLiteral("select 0 R%1").arg(id), QStringLiteral("tab"),
                                       QStringLiteral("tick"), QStringLiteral("focus")}));
    ASSERT_EQ(sms.calls.size(), 2);
    // After the card type come the added row, an empty field for the subtracted rows, which leaves
    // two blanks in a row, the balance 15 and the flags.
    EXPECT_EQ(sms.calls[0], QStringLiteral("SendJfDx 客户 张三 13800000000 A1 积分卡 2024-05-03 10:00:00,150,,+15  15 10"));
    // The two blanks enclose an empty list, so the stale entry is gone.
    EXPECT_EQ(sms.calls[1], QStringLiteral("SendTcJfDx  1"));
}

TEST_F(CardCommandsTest, NothingChangedSavesAndSendsNothing)
{
    const int32_t id = add(TestContact(QStringLiteral("张三")));
    port.current = id;
    // With this value the editor opens for viewing only. No editor is scripted either, so nothing
    // is marked as changed, and only the focus call follows.
    g().gSetup.strC_S = "C";
    CardCommands(port).cmdJifen_Click();
    EXPECT_TRUE(port.seen.JfViewOnly);
    EXPECT_EQ(port.calls, (QStringList{QStringLiteral("frmJifen"), QStringLiteral("focus")}));
    EXPECT_TRUE(sms.calls.isEmpty());
}

TEST_F(CardCommandsTest, AContactGoneBeforeTheEditorOpensIsReloaded)
{
    const int32_t id = add(TestContact(QStringLiteral("张三")));
    port.current = id;
    // Deletes behind the cache's back, as another station would: the port still offers the row,
    // and only the command's own read notices the loss.
    ExecOn(path, QStringLiteral("DELETE FROM birthday"));
    CardCommands(port).cmdJifen_Click();
    const QString text = QStringLiteral("生日记录很可能已经被其他站点删除,张三积分/金额管理失败!");
    EXPECT_EQ(port.status.first(), text);
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("积分/金额管理"));
    // The editor's entry is missing: the read comes before it opens. The list is reloaded so that
    // the vanished contact disappears from it.
    EXPECT_EQ(port.calls, (QStringList{QStringLiteral("display"), QStringLiteral("tab"), QStringLiteral("tick")}));
}

TEST_F(CardCommandsTest, ADamagedContactTableIsToldAsDamage)
{
    const int32_t id = add(TestContact(QStringLiteral("张三")));
    port.current = id;
    // The connection is closed before the page is damaged and opened again afterwards, so the
    // command reads the damaged page from the file and not from a cached copy.
    g().gCnLocal.close();
    DamageRootPage(path, QStringLiteral("birthday"));
    OpenStation(g(), path);
    CardCommands(port).cmdJifen_Click();
    const QString text = QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!");
    // value(0) gives an empty text if no status was set, so the check fails cleanly where an index
    // would abort the run.
    EXPECT_EQ(port.status.value(0), text);
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, text);
    // Unlike for a deleted contact, the list isn't reloaded, and the damage is not reported as a
    // deletion.
    EXPECT_TRUE(port.calls.isEmpty());
}

TEST_F(CardCommandsTest, ASaveOnALostFileGoesOffline)
{
    const int32_t id = add(TestContact(QStringLiteral("张三")));
    port.current = id;
    port.editor = [this](BirthEditRec& e) {
        e.No = QStringLiteral("A1");
        e.NoType = QStringLiteral("积分卡");
        e.JfChanged = true;
        // Armed from inside the editor, so the read before it succeeds and the save is the first
        // access to fail.
        DbFault::arm(path);
    };
    CardCommands(port).cmdJifen_Click();
    EXPECT_EQ(port.status.last(), QStringLiteral("网络故障,张三积分管理失败!"));
    EXPECT_TRUE(port.calls.contains(QStringLiteral("offline")));
    // Messages go out only after a successful save, so the customer is never told of points that
    // were not stored.
    EXPECT_TRUE(sms.calls.isEmpty());
}

TEST_F(CardCommandsTest, ANewNoteAboutTheContact)
{
    const int32_t id = add(TestContact(QStringLiteral("张三")));
    port.current = id;
    // Fixes today, from which the command derives the preset start and its weekday: 3 May 2024 is
    // a Friday.
    fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 0)));
    port.noteEditor = [](JsTxEditRec& j) {
        j.OK = true;
        j.strTitle = QStringLiteral("回访");
        j.GlStart = QStringLiteral("公历2024年 05月06日(星期一)");
        j.strIsEnd = QStringLiteral("是");
        j.GlEnd = QStringLiteral("公历2024年 06月01日");
        j.strLeiBie = QStringLiteral(" 客户 ");
    };
    CardCommands(port).mnuAddJs_Click();
    // The contact's name is offered as a preset title, while the title that is stored is the one
    // the editor returns.
    EXPECT_EQ(port.note.PresetTitle, QStringLiteral("张三"));
    EXPECT_EQ(port.note.GlStart, QStringLiteral("公历2024年 05月03日(星期五)"));
    EXPECT_TRUE(port.note.NlStart.startsWith(QStringLiteral("农历2024年")));
    EXPECT_TRUE(port.note.NlStart.endsWith(QStringLiteral("(星期五)")));
    EXPECT_EQ(port.note.strTime, QStringLiteral("08:00"));
    EXPECT_EQ(port.note.strStyle, QStringLiteral("单次"));
    EXPECT_EQ(port.note.Opt, QStringLiteral("否"));
    EXPECT_EQ(port.note.strFlag, QStringLiteral(" "));
    // The start loses its weekday and becomes an ISO date, and the category loses its blanks. The
    // lists are rebuilt after the store, so they include the new note.
    EXPECT_EQ(notes.calls, (QStringList{QStringLiteral("AddJsToMdb 回访 是 2024-05-06 是 2024-06-01 08:00 单次 否 [ ] 客户"),
                                        QStringLiteral("GetJsTxToday"), QStringLiteral("ProcJsNotify"),
                                        QStringLiteral("GetJsDxList")}));
    EXPECT_EQ(port.status.last(), QStringLiteral("关于张三记事提醒添加成功!"));
    EXPECT_EQ(port.calls.last(), QStringLiteral("backup"));
}

TEST_F(CardCommandsTest, ANoteThatCannotBeStored)
{
    port.current = add(TestContact(QStringLiteral("张三")));
    // Makes the store fail after the editor has confirmed, so the command is past the point of a
    // cancelled editor.
    notes.result = -1;
    port.noteEditor = [](JsTxEditRec& j) {
        j.OK = true;
        j.strTitle = QStringLiteral("回访");
        j.strIsEnd = QStringLiteral("否");
    };
    CardCommands(port).mnuAddJs_Click();
    EXPECT_EQ(port.status.last(), QStringLiteral("生日数据库共享访问冲突,回访记事提醒添加失败!"));
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    // The box and the status bar use slightly different wordings, so they are compared separately.
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("生日数据库共享访问冲突,回访记事添加失败!"));
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("新增记事提醒"));
    EXPECT_FALSE(port.calls.contains(QStringLiteral("backup")));
}

}  // namespace
