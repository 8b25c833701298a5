#include "backup_triggers.h"

#include "core/backup_target.h"
#include "core/station.h"
#include "core/text_sink.h"
#include "exchange/exchange_services.h"
#include "notes/notes_services.h"

#include <QFileInfo>

namespace {

// The folder a chosen file lives in must exist; a path without a folder has
// none. A database file is never a backup target.
bool usableTarget(const QString& path)
{
    if (IsDatabaseFile(path))
        return false;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    return QFileInfo(slash == 0 ? QStringLiteral("/") : path.left(slash)).isDir();
}

TextSink panel1()
{
    return [](const QString& text) { SetPanel(1, text); };
}

}  // namespace

void MyAutoBkupV5()
{
    const SetupRec& st = g().gSetup;
    if (st.intAutoBkup != 1)
        return;
    const QString path = st.strAutoBkup.trimmed();
    if (!usableTarget(path)) {
        SetPanel(1, QStringLiteral("生日自动备份文件路径不可存取，生日记录自动备份失败!"));
        return;
    }
    std::array<bool, 8> tabs;
    tabs.fill(true);
    exchangeServices().OutBirthToTxt(true, true, tabs, panel1(), path);
}

namespace {

// The chosen file when its switch is on (its folder must exist, else the
// message and no file), otherwise the default file in the data folder.
bool targetOf(uint8_t on, const QString& chosen, const char* defaultName, const char* missing, QString& path)
{
    if (on != 1) {
        path = g().dataDir() + QString::fromUtf8(defaultName);
        return true;
    }
    path = chosen.trimmed();
    if (usableTarget(path))
        return true;
    SetPanel(1, QString::fromUtf8(missing));
    return false;
}

}  // namespace

void MyAutoBkupJsV5()
{
    const SetupRec& st = g().gSetup;
    QString path;
    if (targetOf(st.intAutoBkupJs, st.strAutoBkupJs, "记事自动备份.txt",
                 "严重警告:记事自动备份文件路径不可存取，记事提醒自动备份失败!", path))
        notesServices().OutJsToTxt(true, 0, panel1(), path);
}

void MyAutoBkupRzV5()
{
    const SetupRec& st = g().gSetup;
    QString path;
    // The tab-separated form of the whole log; nothing is deleted.
    if (targetOf(st.intAutoBkupRz, st.strAutoBkupRz, "日志自动备份.txt",
                 "严重警告:日志自动备份文件路径不可存取，日志自动备份失败!", path))
        notesServices().OutRzToTxt(true, false, false, false, QDate(), QDate(), panel1(), path);
}
