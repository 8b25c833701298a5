#pragma once
// One import from the previous version's database, as its window holds it:
// the old file open from loading to the end, what was read of it, the
// settings rows and the listed contacts.
#include "mdb_v40_birth.h"
#include "mdb_v40_read.h"

#include <QPair>
#include <memory>

class MdbV40Import {
public:
    MdbV40Import() = default;
    ~MdbV40Import() { close(); }
    MdbV40Import(const MdbV40Import&) = delete;
    MdbV40Import& operator=(const MdbV40Import&) = delete;

    // "从v4.x数据库(" + path + ")读取配置信息和生日记录"
    static QString Caption(const QString& path);

    // Opens the file with the database password setting and reads it: the
    // categories and departments, the accounts and settings, the contacts.
    // Status texts go to `status`, a later one replacing an earlier one;
    // `count` receives the number of old contacts once it is known.
    void load(const QString& path, DuplicateProbes& probes, const TextSink& status,
              const std::function<void(int)>& count = {});
    void close();

    bool opened() const { return opened_; }
    // OK is of use: the file opened, and the categories were read or a row is ticked.
    bool okEnabled(int ticked) const { return opened_ && (data.categoryFlag || ticked > 0); }

    MdbV40Data data;
    QList<QPair<QString, QString>> settingRows;
    MdbV40Rows listed;

private:
    std::unique_ptr<OldDatabase> db_;
    bool opened_ = false;
};
