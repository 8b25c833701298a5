// The guard of the targets the user chooses for backups and exports.
#include "core/backup_target.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Checks that the backup target guard judges a path by the folder it resolves to together with the
// file name. One station is opened on the shop database with master set as its server, and the
// same names are then tried in those folders, in the program's folder, through a link and in an
// unrelated folder.
TEST(BackupTarget, EveryFileKeptBesideADatabaseIsRefusedHoweverItIsNamed)
{
    TestFolder folder;
    const QString path = folder.newDb(QStringLiteral("shop"));
    const QString master = folder.newDb(QStringLiteral("master"));
    OpenStation(g(), path);
    // Makes the master folder's files refused as well, though the open database is the one in
    // shop.
    g().gSetup.strServer = master;
    fakes().system.dir = folder.path(QStringLiteral("program"));
    // A comparison of path text alone would let via/natus5.db-journal through, though it is
    // shop/natus5.db-journal.
    ASSERT_TRUE(QFile::link(folder.path(QStringLiteral("shop")), folder.path(QStringLiteral("via"))));
    // Must exist for the file system to resolve other/../shop.
    QDir().mkpath(folder.path(QStringLiteral("other")));

    const char* const refused[] = {
        "shop/natus5.db",          "shop/natus5_bak.db",         "shop/natus5_tmp.db",
        "shop/natus5.db.new",      "shop/natus5.db-journal",     "shop/natus5.db-wal",
        "shop/natus5.db-shm",      "shop/natus5_dxmarks.db",     "shop/natus5_dxmarks.db-wal",
        "shop/natus5_dxmarks.db-journal", "shop/natus5_dxmarks.log", "master/natus5.db",
        "master/natus5.db-journal", "master/natus5_dxmarks.db", "master/natus5_dxmarks.db-wal",
        "master/natus5_dxmarks.log", "master/natus5_bak.db", "program/natus5.ini",
        "via/natus5.db-journal",   "via/natus5_dxmarks.log",     "other/../shop/./natus5.db-journal",
    };
    for (const char* name : refused)
        EXPECT_TRUE(IsDatabaseFile(folder.path(QString::fromUtf8(name)))) << name;
    // Near misses: a journal name away from both databases, natus5.ini outside the program's
    // folder, and protected names with .txt added.
    const char* const allowed[] = {
        "shop/生日自动备份.txt", "shop/natus5.db.txt", "other/natus5.db-journal", "shop/natus5.ini", "shop/natus5.db-journal.txt",
        "other/natus5_dxmarks.log", "shop/natus5_dxmarks.log.txt",
    };
    for (const char* name : allowed)
        EXPECT_FALSE(IsDatabaseFile(folder.path(QString::fromUtf8(name)))) << name;
    // An empty path counts as no database file, so false does not mean the target is usable.
    EXPECT_FALSE(IsDatabaseFile(QString()));
    EXPECT_EQ(DatabaseTargetMessage(),
              QStringLiteral("备份目标文件不能是生日数据库文件或程序保存在它旁边的文件(natus5.db、natus5_bak.db、"
                             "natus5.db-journal、natus5_dxmarks.db、natus5.ini等)!"));
}

}  // namespace
