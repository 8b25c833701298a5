/*
 * Exercises the login and password-change dialogs by filling child widgets found by object name,
 * clicking cmdOK and reading back the dialog result and status text. The stored password is shared
 * through g().gSetup.strClient, so the tests that check a password set it before they construct
 * the dialog. A refused entry leaves the result at Rejected and the dialog usable, which lets one
 * instance go through several attempts in a row.
 */
#include "main_window/frmChangePwd.h"
#include "main_window/frmLogin.h"
#include "ui/controls.h"

#include "core/lock_password.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/qt_printers.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(FrmLogin, StandsOnTheTaskbarAtTheRightEdge)
{
    FrmLogin f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("云雀生日提醒v5.2[登录]"));
    EXPECT_EQ(f.size(), QSize(tw(4665), tw(1995)));
    const FakeScreen& screen = fakes().screen;
    // The height terms reduce to the available height minus the window height. With a 1080 high
    // screen, 1040 available and a 200 high window, y is 1080 - 200 - 40 = 840.
    EXPECT_EQ(f.pos(), QPoint(screen.screen.width() - f.width(),
                              screen.screen.height() - f.height() - (screen.screen.height() - screen.available.height())));
    EXPECT_EQ(f.txtPwd()->maxLength(), 8);
    EXPECT_EQ(f.txtPwd()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(FrmLogin, AWrongPasswordKeepsTheWindowAndSaysSo)
{
    g().gSetup.strClient = LockPasswordStoredForm(QStringLiteral("1234"));
    FrmLogin f;
    f.txtPwd()->setText(QStringLiteral("123"));
    f.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(f.statusText(), QStringLiteral("密码输入错误！"));
    // The refused text stays selected, so the next keystroke replaces it.
    EXPECT_EQ(f.txtPwd()->selectedText(), QStringLiteral("123"));

    // Outer spaces are ignored in the comparison: these six characters match the stored "1234".
    f.txtPwd()->setText(QStringLiteral(" 1234 "));
    f.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST(FrmLogin, AFormThatCannotBeCheckedIsToldAtOnceAndTheDatabaseKeyOpens)
{
    // Assigned raw instead of through LockPasswordStoredForm, which gives the dialog a value it
    // cannot check a password against.
    g().gSetup.strClient = QStringLiteral("3f2a9c");
    g().dbKey = QStringLiteral("a-longer-database-key");
    FrmLogin f;
    EXPECT_EQ(f.statusText(), QStringLiteral("保存的密码无法校验!输入生日数据库密码可清除它。"));
    // QLineEdit cuts text to maxLength, so the usual limit of 8 would make this 21-character key
    // impossible to enter.
    EXPECT_GE(f.txtPwd()->maxLength(), g().dbKey.size());
    // Typing the stored string itself must not open the lock.
    f.txtPwd()->setText(QStringLiteral("3f2a9c"));
    f.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(f.statusText(), QStringLiteral("密码输入错误！请输入生日数据库密码以清除保存的密码"));
    f.txtPwd()->setText(g().dbKey);
    f.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // Opening with the database key also clears the stored password.
    EXPECT_TRUE(g().gSetup.strClient.isEmpty());
}

TEST(FrmChangePwd, RefusalsSelectTheirBoxAndAnAcceptedChangeHandsOverTheNewPassword)
{
    g().gSetup.strClient = LockPasswordStoredForm(QStringLiteral("abc"));
    FrmChangePwd f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("修改密码"));
    auto box = [&](const char* name) { return f.findChild<QLineEdit*>(QString::fromLatin1(name)); };
    for (const char* name : {"txtOld", "txtNew", "txtNew1"})
        EXPECT_EQ(box(name)->maxLength(), 8);
    auto ok = [&] { f.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); };

    box("txtOld")->setText(QStringLiteral("abd"));
    ok();
    EXPECT_EQ(f.statusText(), QStringLiteral("当前密码错误！"));
    EXPECT_EQ(box("txtOld")->selectedText(), QStringLiteral("abd"));

    box("txtOld")->setText(QStringLiteral("abc"));
    box("txtNew")->setText(QStringLiteral("abc"));
    box("txtNew1")->setText(QStringLiteral("abc"));
    ok();
    EXPECT_EQ(f.statusText(), QStringLiteral("新密码和当前密码相同！"));
    // Rejected is also the initial result of a QDialog, so this shows that the refusal did not
    // accept the dialog.
    EXPECT_EQ(f.result(), QDialog::Rejected);

    // The spaces sit at opposite ends, so the two boxes agree only after trimming, and newPwd()
    // returns the trimmed text.
    box("txtNew")->setText(QStringLiteral(" xyz"));
    box("txtNew1")->setText(QStringLiteral("xyz "));
    ok();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.newPwd(), QStringLiteral("xyz"));
}

}  // namespace
