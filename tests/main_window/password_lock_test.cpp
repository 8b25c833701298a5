/*
 * Checks the password lock from the typed text to the stored row. A password is turned into a
 * stored form, which is held in gSetup.strClient and in the strClient column of tishidata; logins
 * are judged by the copy in memory, and GetSetupFromMdb brings that copy in line with the file.
 * The fixture opens a new database for each test, so a test starts without a password and sets up
 * the form it needs.
 */
#include "main_window/password_lock.h"

#include "core/lock_password.h"
#include "core/settings.h"
#include "core/database.h"
#include "core/station.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

class PasswordLockTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        OpenStation(g(), path);
    }
    // Changes the copy in memory only; the row in tishidata keeps its old value until something
    // saves it.
    void setStored(const QString& pwd) { g().gSetup.strClient = LockPasswordStoredForm(pwd); }
    TestFolder folder;
    QString path;
};

TEST_F(PasswordLockTest, WithoutAPasswordAnEmptyOrBlankEntryOpensTheLock)
{
    EXPECT_TRUE(LoginAccepted(QString()));
    EXPECT_TRUE(LoginAccepted(QStringLiteral("   ")));
    EXPECT_FALSE(LoginAccepted(QStringLiteral("1")));
}

TEST_F(PasswordLockTest, ChangeChecksRunInOrder)
{
    setStored(QStringLiteral("abc"));
    struct Case {
        const char *oldPwd, *newPwd, *newPwd1, *message, *box;
    };
    // Entries are trimmed before they are compared: " abc " passes as the current password, so
    // that row is refused by the next check, for x against y. " abc" and "abc " count as the same
    // repeat and then fail for equalling the current password. An empty message together with an
    // empty box means accepted.
    const Case cases[] = {
        // A wrong current password is told first, even when the new ones differ.
        {"abd", "x", "y", "当前密码错误！", "txtOld"},
        {"", "x", "x", "当前密码错误！", "txtOld"},
        {" abc ", "x", "y", "新密码2次输入的不一致！", "txtNew1"},
        {"abc", "abc", "abc", "新密码和当前密码相同！", "txtNew"},
        {"abc", " abc", "abc ", "新密码和当前密码相同！", "txtNew"},
        {"abc", "x1", " x1 ", "", ""},
        {"abc", "", "  ", "", ""},  // an empty new password is accepted
    };
    for (const Case& c : cases) {
        const PasswordRefusal r = CheckPasswordChange(QString::fromUtf8(c.oldPwd), QString::fromUtf8(c.newPwd),
                                                      QString::fromUtf8(c.newPwd1));
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.oldPwd << "/" << c.newPwd << "/" << c.newPwd1;
        EXPECT_EQ(r.box, QString::fromUtf8(c.box));
    }
}

TEST_F(PasswordLockTest, TheNewPasswordIsSavedAsItsFormOnly)
{
    EXPECT_EQ(SaveNewLockPassword(QStringLiteral(" 8888 ")), QStringLiteral("密码修改成功！"));
    const QString stored = ValueOn(path, QStringLiteral("SELECT strClient FROM tishidata")).toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("8888")));
    EXPECT_TRUE(LockPasswordMatches(QStringLiteral("8888"), stored));
    // Reloads the setup from the file, so the logins that follow are judged by what was written
    // and not by what the save left in memory.
    ASSERT_TRUE(GetSetupFromMdb());
    EXPECT_TRUE(LoginAccepted(QStringLiteral("8888")));
    EXPECT_FALSE(LoginAccepted(QString()));

    // Back to no password: the empty form.
    EXPECT_EQ(SaveNewLockPassword(QString()), QStringLiteral("密码修改成功！"));
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT strClient FROM tishidata")).toString(), QString());
}

// A stored form this build cannot check never leaves the station locked for
// good: it is told, and the database key clears it.
TEST_F(PasswordLockTest, AnUncheckableFormIsToldAndTheDatabaseKeyClearsIt)
{
    QString panel1;
    g().ui.setPanel = [&panel1](int panel, const QString& text) {
        if (panel == 1)
            panel1 = text;
    };
    EXPECT_TRUE(LoginNotice().isEmpty());
    setStored(QStringLiteral("1234"));
    EXPECT_TRUE(LoginNotice().isEmpty());
    EXPECT_EQ(TryLogin(QStringLiteral(" 1234 ")).open, true);
    EXPECT_EQ(TryLogin(QString()).status, QStringLiteral("密码输入错误！"));
    EXPECT_FALSE(TryLogin(DbDefaultKey()).open) << "the key opens only a form that cannot be checked";

    // A form that cannot be checked, saved to the file as well so that the clearing can be
    // followed there. intClient is set to 1 to show later that clearing empties strClient and
    // leaves its neighbour: the joined columns read "|1".
    g().gSetup.strClient = QStringLiteral("md5$3f2a");
    g().gSetup.intClient = 1;
    ASSERT_TRUE(EditSetupToMdb());
    g().gLogin = false;
    const QString notice = QStringLiteral("保存的密码无法校验!输入生日数据库密码可清除它。");
    EXPECT_EQ(LoginNotice(), notice);
    // None of these opens the lock, not even the stored text typed in literally, and the row below
    // is still unchanged after all three.
    for (const QString& typed : {QString(), QStringLiteral("1234"), QStringLiteral("md5$3f2a")}) {
        const LoginOutcome r = TryLogin(typed);
        EXPECT_FALSE(r.open) << typed.toStdString();
        EXPECT_EQ(r.status, QStringLiteral("密码输入错误！请输入生日数据库密码以清除保存的密码"));
    }
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT strClient FROM tishidata")).toString(), QStringLiteral("md5$3f2a"));

    EXPECT_TRUE(TryLogin(DbDefaultKey()).open);
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT strClient || '|' || intClient FROM tishidata")).toString(),
              QStringLiteral("|1"));
    EXPECT_EQ(panel1, QStringLiteral("无法校验的软件密码已清除(密码为空),请用\"安全\"菜单的\"更改密码\"重新设置密码!"));
    EXPECT_TRUE(LoginNotice().isEmpty());
    EXPECT_TRUE(TryLogin(QString()).open);
}

TEST_F(PasswordLockTest, AFailedSaveSaysSoAndKeepsTheNewFormForTheRun)
{
    // With no row left in tishidata the save has nothing to update and reports failure. The new
    // form is in gSetup.strClient all the same, so "1" opens the lock until the setup is read
    // again.
    ExecOn(path, QStringLiteral("DELETE FROM tishidata"));
    EXPECT_EQ(SaveNewLockPassword(QStringLiteral("1")), QStringLiteral("数据库访问错误，密码修改失败！"));
    EXPECT_TRUE(LoginAccepted(QStringLiteral("1")));
}

}  // namespace
