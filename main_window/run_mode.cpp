/*
 * Reads and switches the autostart entry and writes the desktop shortcut through the platform
 * services, turning each result into button and status text.
 */
#include "run_mode.h"

#include "core/database.h"
#include "core/station.h"
#include "platform/services.h"

namespace {

AutorunState state(bool on, const QString& status = QString())
{
    return {on, on ? QStringLiteral("关闭自动运行") : QStringLiteral("开启自动运行"), status};
}

}  // namespace

QString ProgramFile() { return svc().system->programFile(); }

AutorunState AutorunNow() { return state(svc().autostart->isSet()); }

AutorunState ToggleAutorun(bool on)
{
    // `on` is the state before the press, so false sets the entry and true removes it. On failure
    // the old state is returned with a message, and the button keeps its caption.
    if (!on) {
        if (svc().autostart->set(ProgramFile(), g().gDbPath))
            return state(true);
        return state(false, QStringLiteral("开启自动运行设置失败,如果被杀毒软件或防火墙拦截,请重启云雀生日提醒软件后再次开启！"));
    }
    if (svc().autostart->remove())
        return state(false);
    return state(true, QStringLiteral("关闭自动运行设置失败,注意杀毒软件或防火墙是否拦截,请重启云雀生日提醒软件后再次关闭！"));
}

QString CreateDesktopShortcut(const QIcon& icon)
{
    if (svc().shortcut->create(ProgramFile(), AppTitle(), svc().system->programDir(), icon))
        return AppTitle() + QStringLiteral("的快捷方式创建成功!");
    return QStringLiteral("快捷方式创建失败!");
}
