/*
 * Reads one old database into memory for the import window and keeps the file open afterwards.
 * load takes the categories first, goes on to departments, accounts and settings only when those
 * were readable, and lists the contacts either way. Each load starts by closing and emptying what
 * the previous one left.
 */
#include "mdb_v40_import.h"

#include "core/station.h"
#include "platform/services.h"

QString MdbV40Import::Caption(const QString& path)
{
    return QStringLiteral("从v4.x数据库(") + path + QStringLiteral(")读取配置信息和生日记录");
}

void MdbV40Import::load(const QString& path, DuplicateProbes& probes, const TextSink& status,
                        const std::function<void(int)>& count)
{
    close();
    data = MdbV40Data();
    settingRows.clear();
    listed = MdbV40Rows();
    const auto say = [&](const QString& t) { Tell(status, t); };
    if (svc().oldDb)
        db_ = svc().oldDb->create();
    // With no service to make a database, db_ is null and this ends on the same path as a failed
    // open.
    opened_ = db_ && db_->open(path, g().dbKey);
    if (!opened_) {
        db_.reset();
        say(QStringLiteral("访问v4.x数据库(") + path +
            QStringLiteral(")出错，建议您从v4.x导出的制表符分割的文本文件导入生日记录!"));
        return;
    }
    if (GetMdbV40TabType(*db_, data)) {
        data.categoryFlag = true;
        for (int k = 1; k <= 8; ++k) {
            QStringList list;
            if (GetMdbV40Class(*db_, k, list))
                data.classLists[size_t(k - 1)] = list;
        }
        const bool users = GetMdbV40DxUser(*db_, data);
        if (!users)
            say(QStringLiteral("提取源v4.x数据库(natus4.mdb)中短信帐号出错!"));
        const bool setup = GetMdbV40Setup(*db_, data.setup);
        if (!setup)
            say(QStringLiteral("提取要导入的v4.x数据库(natus4.mdb)中设置信息出错!"));
        // One failed read is enough to keep the list to its category and department rows.
        data.settingsFlag = users && setup;
        settingRows = MdbV40SettingRows(data);
    } else {
        say(QStringLiteral("读取v4.x数据库(") + path + QStringLiteral(")中生日类别等设置信息失败，只能导入生日记录!"));
    }
    // Stored phone and card numbers are read once here, so lookups through it need no query each.
    HeldContacts numbers(probes);
    GetandDispMdbV40Birth(*db_, numbers, listed, status, count);
}

void MdbV40Import::close()
{
    if (db_)
        db_->close();
    db_.reset();
    opened_ = false;
}
