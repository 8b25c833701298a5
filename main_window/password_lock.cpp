/*
 * Decides whether typed text opens the lock, and replaces the stored password form kept in
 * strClient of the settings. Login first asks whether that form can be checked at all and only
 * then picks which secret to compare with. For a change, CheckPasswordChange has to accept before
 * SaveNewLockPassword is called, since the latter makes no checks itself.
 */
#include "password_lock.h"

#include "core/lock_password.h"
#include "core/settings.h"
#include "core/station.h"

bool LoginAccepted(const QString& typed) { return LockPasswordMatches(typed, g().gSetup.strClient.trimmed()); }

namespace {

bool storedReadable() { return LockPasswordReadable(g().gSetup.strClient.trimmed()); }

}  // namespace

QString LoginNotice()
{
    if (storedReadable())
        return QString();
    return QStringLiteral("保存的密码无法校验!输入生日数据库密码可清除它。");
}

LoginOutcome TryLogin(const QString& typed)
{
    Station& s = g();
    if (storedReadable()) {
        if (LoginAccepted(typed))
            return {true, QString()};
        return {false, QStringLiteral("密码输入错误！")};
    }
    // An unset database key is refused outright, so an empty entry cannot match it. The entry is
    // compared untrimmed.
    if (s.dbKey.isEmpty() || typed != s.dbKey)
        return {false, QStringLiteral("密码输入错误！请输入生日数据库密码以清除保存的密码")};
    // Kept for this run even when the save fails.
    s.gSetup.strClient = QString();
    // The lock opens either way; the text only tells whether the clearing outlasts this run.
    SetPanel(1, EditSetupToMdb()
                    ? QStringLiteral("无法校验的软件密码已清除(密码为空),请用\"安全\"菜单的\"更改密码\"重新设置密码!")
                    : QStringLiteral("数据库访问错误，无法校验的软件密码只在本次运行中清除！"));
    return {true, QString()};
}

PasswordRefusal CheckPasswordChange(const QString& txtOld, const QString& txtNew, const QString& txtNew1)
{
    const QString oldPwd = txtOld.trimmed();
    const QString newPwd = txtNew.trimmed();
    if (!LoginAccepted(oldPwd))
        return {QStringLiteral("当前密码错误！"), QStringLiteral("txtOld")};
    if (txtNew1.trimmed() != newPwd)
        return {QStringLiteral("新密码2次输入的不一致！"), QStringLiteral("txtNew1")};
    if (newPwd == oldPwd)
        return {QStringLiteral("新密码和当前密码相同！"), QStringLiteral("txtNew")};
    return {};
}

QString SaveNewLockPassword(const QString& newPwd)
{
    g().gSetup.strClient = LockPasswordStoredForm(newPwd);
    return EditSetupToMdb() ? QStringLiteral("密码修改成功！") : QStringLiteral("数据库访问错误，密码修改失败！");
}
