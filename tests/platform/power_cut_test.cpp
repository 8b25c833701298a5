// The simulated power cut: a child process writes through SQLite's file
// layer and is killed; the disk then holds only what was synced, and a
// database in its own journal mode comes back whole.
#include "platform/db.h"
#include "platform/power_cut.h"
#include "platform/files.h"
#include "platform/vfs_file.h"
#include "support/test_db.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `work` in a child with the cut armed on `folder` at change `cutAt`
// (0: the child kills itself when done). True when the child was killed.
bool CutChild(const QString& folder, int cutAt, const std::function<void()>& work)
{
    const pid_t pid = fork();
    EXPECT_GE(pid, 0);
    if (pid == 0) {
        DbPowerCut::arm(folder, cutAt);
        work();
        ::kill(::getpid(), SIGKILL);  // the power goes after the work
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

TEST(PowerCut, OnlyWhatWasSyncedIsOnTheDisk)
{
    TestFolder folder;
    const QString path = folder.path(QStringLiteral("log"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0123456789");
    }
    ASSERT_TRUE(CutChild(folder.root(), 0, [&] {
        VfsFile f;
        if (!f.open(path))
            _exit(2);
        QByteArray seen;
        // Reads, size and truncation follow the writes not yet synced.
        f.write(10, "abc");
        f.read(8, 5, seen);
        if (seen != "89abc" || f.size() != 13)
            _exit(3);
        f.truncate(4);
        f.write(6, "XY");
        f.read(0, 100, seen);
        if (seen != QByteArray("0123\0\0XY", 8))
            _exit(4);
        f.sync();
        f.write(0, "lost");
        f.truncate(2);
    }));
    EXPECT_EQ(Contents(path), QByteArray("0123\0\0XY", 8));
}

// A file flushed from outside the file layer (SyncFile) keeps what its
// handles wrote; files of other folders are written as usual.
TEST(PowerCut, SyncFileAndOtherFoldersReachTheDisk)
{
    TestFolder folder, other;
    const QString synced = folder.path(QStringLiteral("synced"));
    const QString lost = folder.path(QStringLiteral("lost"));
    const QString outside = other.path(QStringLiteral("outside"));
    ASSERT_TRUE(CutChild(folder.root(), 0, [&] {
        VfsFile a, b, c;
        if (!a.open(synced) || !b.open(lost) || !c.open(outside))
            _exit(2);
        a.write(0, "kept");
        b.write(0, "gone");
        c.write(0, "there");
        if (!SyncFile(synced))
            _exit(3);
    }));
    EXPECT_EQ(Contents(synced), QByteArray("kept"));
    EXPECT_EQ(Contents(lost), QByteArray());
    EXPECT_EQ(Contents(outside), QByteArray("there"));
}

// A commit removes its rollback journal; until the folder is synced the
// removal is not on the disk, and the journal found after a cut rolls the
// commit back. A connection as opened syncs the folder at each commit.
TEST(PowerCut, ACommitLastsOnceItsFolderIsSynced)
{
    enum Sync { None, AfterIt, ByTheCommit };
    for (const Sync sync : {None, AfterIt, ByTheCommit}) {
        SCOPED_TRACE(sync);
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("db"));
        ASSERT_TRUE(CutChild(folder.root(), 0, [&] {
            Db db;
            if (!db.open(path, DbDefaultKey()) ||
                (sync != ByTheCommit && !db.exec(QStringLiteral("PRAGMA synchronous = FULL"))) ||
                !db.exec(QStringLiteral("INSERT INTO Chenhu (Name) VALUES ('老师')")))
                _exit(2);
            if (sync == AfterIt)
                SyncFile(QFileInfo(path).absolutePath());
        }));
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM Chenhu WHERE Name = '老师'")).toInt(),
                  sync == None ? 0 : 1);
        EXPECT_EQ(ValueOn(path, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
}

// A file of an earlier version (1 KB pages) left with its journal by a cut is
// rolled back whole when opened, though the open tries the larger pages first.
TEST(PowerCut, AnEarlierFilesJournalRollsBackWhole)
{
    TestFolder folder;
    const QString path = folder.path(QStringLiteral("old.db"));
    {
        Db db;
        ASSERT_TRUE(db.open(path, DbDefaultKey(), true, kDbEarlierPageSize));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (x TEXT)")));
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES ('旧')")));
    }
    ASSERT_TRUE(SyncFile(path) && SyncFile(folder.root()));
    ASSERT_TRUE(CutChild(folder.root(), 0, [&] {
        Db db;
        // The journal's removal left off the disk.
        if (!db.open(path, DbDefaultKey()) || !db.exec(QStringLiteral("PRAGMA synchronous = FULL")) || !db.begin())
            _exit(2);
        for (int i = 0; i < 100; ++i)
            db.exec(QStringLiteral("INSERT INTO t VALUES (?)"), {QString(200, QChar(u'新'))});
        db.exec(QStringLiteral("UPDATE t SET x = '改' WHERE x = '旧'"));
        if (!db.commit())
            _exit(3);
    }));
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-journal")));
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT group_concat(x) FROM t")).toString(), QStringLiteral("旧"));
    EXPECT_EQ(ValueOn(path, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(ValueOn(path, QStringLiteral("PRAGMA page_size")).toInt(), kDbEarlierPageSize);
}

// Cut at every change of three transactions in turn: the database is whole
// and holds whole transactions only.
TEST(PowerCut, ADatabaseComesBackWhole)
{
    TestFolder counting;
    const QString countFile = counting.path(QStringLiteral("changes"));
    auto work = [](const QString& path) {
        Db db;
        if (!db.open(path, DbDefaultKey()))
            _exit(2);
        for (int i = 0; i < 3; ++i) {
            db.begin();
            for (int k = 0; k < 50; ++k)
                db.exec(QStringLiteral("INSERT INTO Chenhu (Name) VALUES (?)"), {QStringLiteral("称%1-%2").arg(i).arg(k)});
            db.commit();
        }
    };
    {
        const QString path = counting.newDb(QStringLiteral("db"));
        ASSERT_TRUE(CutChild(counting.root(), 0, [&] {
            work(path);
            QFile f(countFile);
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray::number(DbPowerCut::changes()));
        }));
    }
    const int total = Contents(countFile).toInt();
    ASSERT_GT(total, 9);
    QSet<int> seen;
    for (int cut = 1; cut <= total; ++cut) {
        SCOPED_TRACE(cut);
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("db"));
        ASSERT_TRUE(CutChild(folder.root(), cut, [&] { work(path); }));
        ASSERT_EQ(ValueOn(path, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const int rows = ValueOn(path, QStringLiteral("SELECT count(*) FROM Chenhu WHERE Name LIKE '称%'")).toInt();
        EXPECT_EQ(rows % 50, 0);
        seen.insert(rows);
    }
    EXPECT_TRUE(seen.contains(0));
    EXPECT_TRUE(seen.contains(100));  // the second commit kept once the third began
}

}  // namespace
