/*
 * Tests the window that maintains the list of note categories, by typing, clicking and sending a
 * key to its real widgets. Each change has to reach three places: the list on screen, the stored
 * table and the gLeiBieChanged flag. A refused or failed action shows a status text and leaves the
 * flag unset.
 */
#include "notes_db.h"

#include "notes/frmTxLeiBie.h"
#include "notes/js_state.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>

namespace {

// The widget pointers belong to the window w and are valid only as long as it lives.
class CategoryWindow : public NotesDb {
protected:
    void SetUp() override
    {
        NotesDb::SetUp();
        // Stored before the window is built, because the window reads its list while it is
        // constructed.
        AddJsLeiBieToMdb(QStringLiteral("工作"));
        w = std::make_unique<FrmTxLeiBie>();
        txt = w->findChild<QLineEdit*>(QStringLiteral("txtLeiBie"));
        lst = w->findChild<QListWidget*>(QStringLiteral("lstLeiBie"));
        add = w->findChild<QPushButton*>(QStringLiteral("cmdLeiBieAdd"));
        del = w->findChild<QPushButton*>(QStringLiteral("cmdLeiBieDel"));
    }
    QStringList items() const
    {
        QStringList l;
        for (int i = 0; i < lst->count(); ++i)
            l << lst->item(i)->text();
        return l;
    }
    std::unique_ptr<FrmTxLeiBie> w;
    QLineEdit* txt = nullptr;
    QListWidget* lst = nullptr;
    QPushButton *add = nullptr, *del = nullptr;
};

TEST_F(CategoryWindow, TypingDropsBlanksAndCommasAndEnablesAdd)
{
    EXPECT_EQ(items(), QStringList{QStringLiteral("工作")});
    EXPECT_FALSE(add->isEnabled());
    txt->setText(QStringLiteral("a b,c"));
    EXPECT_EQ(txt->text(), QStringLiteral("abc"));
    EXPECT_TRUE(add->isEnabled());
    txt->clear();
    // Nothing is left after cleaning, so Add must be disabled again: it follows the cleaned text,
    // not the typed one.
    txt->setText(QStringLiteral(" , "));
    EXPECT_EQ(txt->text(), QString());
    EXPECT_FALSE(add->isEnabled());
}

TEST_F(CategoryWindow, AddAndDeleteMarkTheChangeADuplicateDoesNot)
{
    txt->setText(QStringLiteral("工作"));
    add->click();
    EXPECT_EQ(w->status(), QStringLiteral("记事类别重复或数据共享冲突导致类别添加失败!"));
    EXPECT_FALSE(js().gLeiBieChanged);

    txt->clear();
    txt->setText(QStringLiteral("家庭"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the field, so neither focus nor a visible window is needed; Enter does the
    // same as the Add button.
    QApplication::sendEvent(txt, &enter);
    EXPECT_TRUE(js().gLeiBieChanged);
    EXPECT_EQ(txt->text(), QString());
    EXPECT_EQ(items().size(), 2);

    lst->clearSelection();
    // click() does nothing on a disabled button, so the message also shows that Delete is still
    // enabled with no row selected.
    del->click();
    EXPECT_EQ(w->status(), QStringLiteral("请先选中好记事类别后再删除!"));
    // Looked up by name, so the test does not depend on where the list puts a new entry.
    lst->setCurrentRow(items().indexOf(QStringLiteral("家庭")));
    EXPECT_TRUE(del->isEnabled());
    del->click();
    EXPECT_EQ(items(), QStringList{QStringLiteral("工作")});
    EXPECT_FALSE(del->isEnabled());
    QStringList stored;
    ASSERT_TRUE(ReadJsLeiBie(stored));
    EXPECT_EQ(stored, QStringList{QStringLiteral("工作")});
}

TEST_F(CategoryWindow, ADeleteThatFailsKeepsTheList)
{
    lst->setCurrentRow(0);
    // With the table gone the delete statement must fail, while the window still holds the list it
    // read earlier.
    g().gCnLocal.exec(QStringLiteral("DROP TABLE JsTxLeiBie"));
    del->click();
    EXPECT_EQ(w->status(), QStringLiteral("数据共享冲突导致记事类别删除失败!"));
    EXPECT_EQ(items().size(), 1);
    EXPECT_FALSE(js().gLeiBieChanged);
}

}  // namespace
