/*
 * Runs the contact window commands and services against a fresh database, with a scripted host in
 * place of the main window. A test sets the host's rows, stores a script under a dialog's name and
 * queues prompter answers before it issues the command, because the dialogs run to their end
 * inside that call. The outcome is then read from the host's recorded calls and status texts, from
 * the global station and contact state, and from the database by its path.
 */
#include "contacts/contact_services_impl.h"
#include "contacts/contact_state.h"
#include "contacts/frmContactWindows.h"

#include "core/contact_cache.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "fakes/fake_services.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A main window with one list: the rows the test puts there.
struct FakeHost : ContactHost {
    QWidget* hostWindow() override { return nullptr; }
    QString tabCaption() const override { return QStringLiteral("客户"); }
    QList<ContactRow> selectedRows() const override { return selected; }
    // The first selected row stands for the current one. With nothing selected the result is false
    // and row keeps what the caller had in it.
    bool currentRow(ContactRow& row) const override
    {
        if (selected.isEmpty())
            return false;
        row = selected.first();
        return true;
    }
    QString editCaption() const override { return QStringLiteral("修改(&M)"); }
    void setStatus(const QString& text) override { status << text; }
    void MyDisplayBirth() override { calls << QStringLiteral("display"); }
    void SelAfterNetAddEdit(int list, const QStringList& keys) override
    {
        calls << QStringLiteral("select %1 %2").arg(list).arg(keys.join(QLatin1Char(' ')));
    }
    void TabStrip1_Click() override { calls << QStringLiteral("tab"); }
    void ProcOffLine() override { calls << QStringLiteral("offline"); }
    void Timer1_Timer() override { calls << QStringLiteral("tick"); }
    void ProcTelSelect() override {}
    void focusList() override {}
    int MyTelHave(const QString&) override { return -1; }
    // The question is recorded before the scripted answer is given, so a test can prove which card
    // number was asked about.
    int MyNoHave(const QString& no) override
    {
        calls << QStringLiteral("MyNoHave ") + no;
        return noHave;
    }
    // Type and class are ignored, so a match on the name alone counts. While namesake is unset, an
    // empty name also compares equal, as Qt treats null and empty strings as the same.
    bool MyAboutHave(const QString&, const QString& name, const QString&) override { return name == namesake; }
    QList<QStringList> MyAboutHaveItems(const QString&, const QStringList& names, const QStringList&,
                                        const QStringList&) override
    {
        // One row that holds the names passed in; the confirm script below expects to find it in
        // gConfirmExist.
        return {names};
    }
    QList<QStringList> MyAboutHaveItems1(const QList<int>&, QList<bool>&, const QStringList&, const QStringList&,
                                         const QStringList&, bool& more) override
    {
        more = false;
        return {};
    }
    QList<ContactRow> selected;
    QString namesake;
    // The card test sets this to 1 to make a number count as taken.
    int noHave = -1;
    QStringList status, calls;
};

class ContactWindowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Contact state is global to the process, so what an earlier test left there must go
        // first.
        ResetContactState();
        path = folder.newDb();
        // A fatal failure inside a helper leaves just the helper; the macro makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
    }
    // The editor's script: a name typed, then 确定.
    void typeNameAndOk(const QString& name)
    {
        // The name is captured by value because the script runs later, after this helper has
        // returned.
        fakes().dialogs.scripts[QStringLiteral("frmAddEdit")] = [name, this](QDialog* d) {
            // Read while the editor is open, since gModal is back at 0 by the time the command
            // returns.
            modalInEditor = g().gModal;
            d->findChild<QLineEdit*>(QStringLiteral("txtAbout"))->setText(name);
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            return d->result();
        };
    }
    TestFolder folder;
    QString path;
    FakeHost host;
    RealContactWindows windows;
    // Starts at -1 so that a script that did not run differs from a gModal of 0 or 1.
    int modalInEditor = -1;
};

TEST_F(ContactWindowsTest, AddThroughTheEditorWritesTheContact)
{
    typeNameAndOk(QStringLiteral("新朋友"));
    windows.cmdAdd_Click(host);
    EXPECT_EQ(fakes().dialogs.shown, QStringList{QStringLiteral("frmAddEdit")});
    EXPECT_EQ(modalInEditor, 1);
    EXPECT_EQ(g().gModal, 0);
    EXPECT_FALSE(g().gAddEditOpen);
    ASSERT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM birthday WHERE About = '新朋友'")).toInt(), 1);
    EXPECT_EQ(host.status, QStringList{QStringLiteral("新朋友添加成功!")});
    EXPECT_TRUE(host.calls.contains(QStringLiteral("tick")));
}

TEST_F(ContactWindowsTest, DeleteAsksInsideTheModalBracket)
{
    const qint64 id = AddContact(g().gCnLocal, TestContact(QStringLiteral("甲")));
    ContactRow row;
    // Row keys are the letter R followed by the record ID, so ID 1 gives R1.
    row.key = QStringLiteral("R%1").arg(id);
    row.text = QStringLiteral("甲");
    host.selected = {row};
    fakes().prompter.answers = {MsgYes};
    windows.cmdDel_Click(host);
    EXPECT_EQ(fakes().prompter.calls.at(0).text, QStringLiteral("确认删除\"甲\"生日提醒吗?"));
    EXPECT_EQ(g().gModal, 0);
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM birthday")).toInt(), 0);
}

// The opener passes its own record and gets the typed name back in it. The typed name equals the
// host's namesake, so OK in the editor leads to frmConfirm before the editor can finish.
TEST_F(ContactWindowsTest, EditorOfAnotherOpenerReturnsItsResult)
{
    host.namesake = QStringLiteral("同名");
    BirthEditRec e;
    FillForAdd(e, QStringLiteral("客户"));
    fakes().dialogs.scripts[QStringLiteral("frmConfirm")] = [](QDialog* d) {
        EXPECT_EQ(cs().gConfirmExist, (QList<QStringList>{{QStringLiteral("同名")}}));
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        // 1 is QDialog::Accepted, returned here whatever the click left as the dialog's result.
        return 1;
    };
    typeNameAndOk(QStringLiteral("同名"));
    windows.showAddEdit(host, e);
    EXPECT_TRUE(e.OK);
    EXPECT_EQ(e.About, QStringLiteral("同名"));
    // The order matters: the confirm dialog comes up after the editor, from the editor's OK.
    EXPECT_EQ(fakes().dialogs.shown, (QStringList{QStringLiteral("frmAddEdit"), QStringLiteral("frmConfirm")}));
}

TEST_F(ContactWindowsTest, ServicesWriteThroughTheRowWriters)
{
    RealContactServices services;
    const std::array<QString, 8> none{};
    const int32_t id = services.AddBirthToMdb(QStringLiteral("乙"), QString(), QStringLiteral("同事"), QString(),
                                              QString(), QString(), QString(), 7, QStringLiteral("否"), QString(),
                                              QString(), QString(), QString(), QString(), QString(), QString(),
                                              QStringLiteral("C1"), QStringLiteral("积分卡"), 0, QString(), QString(),
                                              QString(), QString(), none, none, QString());
    ASSERT_GT(id, 0);
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT No FROM birthday WHERE ID = ?"), {id}).toString(),
              QStringLiteral("C1"));
    services.AddClassToMdb(2, QStringLiteral("研发部"));
    // List 9 has no class table; the call has to come back without disturbing the row written for
    // list 2.
    services.AddClassToMdb(9, QStringLiteral("无此表"));
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT Class FROM tsclass")).toString(), QStringLiteral("研发部"));
    EXPECT_EQ(services.DelBirthFromMdb({id}, {}, {}), 1);
}

}  // namespace

namespace {

TEST_F(ContactWindowsTest, TheCardCommandOpensTheCardEditorInTheModalBracket)
{
    const qint64 id = AddContact(g().gCnLocal, TestContact(QStringLiteral("甲")));
    // The contact was inserted straight into the database, so the contacts are read from it before
    // the command runs.
    ASSERT_EQ(GetBirthFromMdb(), 1);
    ContactRow row;
    row.key = QStringLiteral("R%1").arg(id);
    row.text = QStringLiteral("甲");
    host.selected = {row};
    // Makes MyNoHave report the typed number as taken, which is what turns the OK in the script
    // into a refusal.
    host.noHave = 1;
    fakes().dialogs.scripts[QStringLiteral("frmJifen")] = [&](QDialog* d) {
        modalInEditor = g().gModal;
        d->findChild<QPushButton*>(QStringLiteral("cmdOpenCard"))->click();
        d->findChild<QLineEdit*>(QStringLiteral("txtNo"))->setText(QStringLiteral("A9"));
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();  // the number is in use
        // The refused OK leaves the editor open, so the script needs a second button to end it
        // without a card.
        d->findChild<QPushButton*>(QStringLiteral("cmdNo"))->click();
        return d->result();
    };
    fakes().prompter.answers = {MsgYes};
    windows.cmdJifen_Click(host);
    EXPECT_EQ(modalInEditor, 1);
    EXPECT_EQ(g().gModal, 0);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("MyNoHave A9")));
    EXPECT_FALSE(g().gJifenOpen);
    // An empty No shows that the refused number A9 was not written to the contact.
    EXPECT_TRUE(ValueOn(path, QStringLiteral("SELECT No FROM birthday")).toString().isEmpty());
}

}  // namespace
