#include "main_window/frmGet.h"

#include "contacts/contact_services.h"
#include "core/contact_cache.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "fakes/fake_services.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Notes each command and the window that sent it; the commands not overridden keep the behaviour
// of the base. host holds the last sender only.
struct RecordingContactWindows : NullContactWindows {
    void cmdAdd_Click(ContactHost& h) override { calls << QStringLiteral("add"), host = &h; }
    void cmdEdit_Click(ContactHost& h) override { calls << QStringLiteral("edit"), host = &h; }
    void cmdDel_Click(ContactHost& h) override
    {
        // The number of selected rows is taken while the command runs, so two selected rows give
        // "del 2".
        calls << QStringLiteral("del %1").arg(h.selectedRows().size());
        host = &h;
    }
    QStringList calls;
    ContactHost* host = nullptr;
};

class FrmGetContactsTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        OpenStation(g(), path, QStringLiteral("MASTER"));
        // A failure here leaves SetUp with w still null; TearDown runs all the same, and deleting
        // null does nothing.
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        SetContactWindows(&windows);
        w = new FrmGet;
        w->MyDisplayBirth();
        list = w->findChild<QTreeView*>(QStringLiteral("ListView1_0"));
    }
    void TearDown() override
    {
        delete w;
        SetContactWindows(nullptr);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A contact of tab 1 with its remark "备注" + its Id; the lists are rebuilt.
    qint64 addRow(const QString& name, const QString& cls)
    {
        const qint64 id = AddContact(g().gCnLocal, TestContact(name).set(QStringLiteral("Class"), cls));
        // The remark contains the Id, which is known only after the insert, hence a second
        // statement. It lets a test tell two contacts of the same name apart.
        ExecOn(path, QStringLiteral("UPDATE birthday SET Beizhu = ? WHERE ID = ?"), {QStringLiteral("备注%1").arg(id), id});
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(GetBirthFromMdb(), 1);
        w->MyDisplayBirth();
        return id;
    }
    void select(qint64 id)
    {
        const QModelIndex i = list->model()->index(w->lists().list(0).rowOfId(int32_t(id)), 0);
        // Without a Clear flag the rows selected earlier stay, so two calls leave two rows
        // selected.
        list->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    TestFolder folder;
    QString path;
    RecordingContactWindows windows;
    FrmGet* w = nullptr;
    QTreeView* list = nullptr;
};

TEST_F(FrmGetContactsTest, ButtonsRunTheCommandsOnThisWindow)
{
    w->findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
    w->findChild<QPushButton*>(QStringLiteral("cmdEdit"))->click();
    EXPECT_EQ(windows.calls, (QStringList{QStringLiteral("add"), QStringLiteral("edit")}));
    // The cast gives w the type of the recorded pointer, so that the same base object is compared.
    EXPECT_EQ(windows.host, static_cast<ContactHost*>(w));
    EXPECT_EQ(w->tabCaption(), QStringLiteral("客户"));
    EXPECT_EQ(w->editCaption(), QStringLiteral("修改(&M)"));
}

// A tab switch made by code leaves the focus where it is; the switch clears
// the flag only after it has decided.
TEST_F(FrmGetContactsTest, ATabSwitchByCodeKeepsTheFocusAndThenClearsTheFlag)
{
    addRow(QStringLiteral("甲"), QString());
    w->show();
    auto* found = new QLineEdit(w);  // a box of the window holding the focus
    found->show();
    found->setFocus();
    // The test means nothing unless the box really holds the focus before the switch.
    ASSERT_EQ(w->focusWidget(), found);

    g().gTabNoFocus = true;
    w->selectTab(1);
    EXPECT_EQ(w->focusWidget(), found);
    EXPECT_FALSE(g().gTabNoFocus);

    // Selecting the tab already on show still runs the switch, and with the flag now false the
    // focus moves to the list.
    w->selectTab(1);  // as the user's own switch
    EXPECT_EQ(w->focusWidget(), list);
    EXPECT_FALSE(g().gTabNoFocus);
}

TEST_F(FrmGetContactsTest, DeleteKeyRunsTheDeleteCommandAndStillReachesTheBox)
{
    const qint64 a = addRow(QStringLiteral("甲"), QString());
    const qint64 b = addRow(QStringLiteral("乙"), QString());
    select(a);
    select(b);
    auto* text = new QLineEdit(w);
    text->setText(QStringLiteral("群发内容"));
    // With the cursor at 0 the Delete key takes the first character, so 群发内容 becomes 发内容 if the
    // key gets through to the box.
    text->setCursorPosition(0);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(text, &del);
    EXPECT_EQ(windows.calls, QStringList{QStringLiteral("del 2")});
    EXPECT_EQ(text->text(), QStringLiteral("发内容"));

    // A control that does not take the key passes it on to the window: the
    // command runs once.
    QKeyEvent del2(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(w->findChild<QPushButton*>(QStringLiteral("cmdAdd")), &del2);
    EXPECT_EQ(windows.calls.size(), 2);

    // Without the delete command (an empty tab) the box alone takes the key.
    w->findChild<QPushButton*>(QStringLiteral("cmdDel"))->setEnabled(false);
    // The event lives on the stack and sendEvent does not take it over, so it can be sent again.
    // The count stays at 2 while the box loses another character.
    QApplication::sendEvent(text, &del);
    EXPECT_EQ(windows.calls.size(), 2);
    EXPECT_EQ(text->text(), QStringLiteral("内容"));
}

TEST_F(FrmGetContactsTest, RowsSelectionAndProbesOfTheLists)
{
    // Sorted by name: 甲 (A), 甲 (B), 乙 (A).
    const qint64 one = addRow(QStringLiteral("甲"), QStringLiteral("A"));
    addRow(QStringLiteral("甲"), QStringLiteral("B"));
    const qint64 three = addRow(QStringLiteral("乙"), QStringLiteral("A"));
    // A key is "R" followed by the Id. The keys come in reverse order and R999 belongs to no row:
    // the unknown key is passed over, and the selection is read back in list order.
    w->SelAfterNetAddEdit(0, {QStringLiteral("R%1").arg(three), QStringLiteral("R%1").arg(one), QStringLiteral("R999")});
    const QList<ContactRow> rows = w->selectedRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].key, QStringLiteral("R%1").arg(one));
    // Positions count from 1, so the third row has position 3.
    EXPECT_EQ(rows[1].position, 3);
    EXPECT_EQ(rows[1].column(colBeizhu), QStringLiteral("备注%1").arg(three));

    EXPECT_TRUE(w->MyAboutHave(QStringLiteral("客户"), QStringLiteral(" 甲 "), QStringLiteral("B")));
    EXPECT_FALSE(w->MyAboutHave(QStringLiteral("客户"), QStringLiteral("甲"), QStringLiteral("C")));
    // Two contacts are called 甲; department A narrows the answer to the first, which its remark in
    // the last field confirms.
    const QList<QStringList> found = w->MyAboutHaveItems(QStringLiteral("客户"), {QStringLiteral("甲")},
                                                         {QStringLiteral("客户")}, {QStringLiteral("A")});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].size(), 15);
    EXPECT_EQ(found[0][14], QStringLiteral("备注%1").arg(one));

    // The probe answers through this list, one flag for each entry.
    QList<bool> flags{false, false, false};
    bool more = false;
    // Entries 0 and 1 agree in name, category and department and so collide; entry 2 has another
    // name. The departments A and B of the shown rows play no part in this comparison.
    const QList<QStringList> batch =
        w->MyAboutHaveItems1({1, 2, 3}, flags, {QStringLiteral("甲"), QStringLiteral("甲"), QStringLiteral("乙")},
                             {QStringLiteral("客户"), QStringLiteral("客户"), QStringLiteral("客户")},
                             {QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("C")}, more);
    EXPECT_TRUE(more);
    EXPECT_EQ(flags, (QList<bool>{true, true, false}));
    EXPECT_EQ(batch.size(), 2);

    // Neither the cache nor the lists are refreshed after this insert, so the 1 below can come
    // only from the database.
    AddContact(g().gCnLocal, TestContact(QStringLiteral("丙")).set(QStringLiteral("Tel"), QStringLiteral("13900000001")));
    EXPECT_EQ(w->MyTelHave(QStringLiteral("13900000001")), 1);
    EXPECT_EQ(w->MyTelHave(QStringLiteral("13900000002")), -1);
    EXPECT_EQ(w->MyTelHave(QStringLiteral(" ")), -1);
}

}  // namespace
