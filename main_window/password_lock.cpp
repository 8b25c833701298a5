#include "password_lock.h"

#include "core/lock_password.h"
#include "core/settings.h"
#include "core/station.h"

bool LoginAccepted(const QString& typed) { return LockPasswordMatches(typed, g().gSetup.strClient.trimmed()); }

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
