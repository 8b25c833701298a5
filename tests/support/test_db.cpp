/*
 * Supplies database files for tests and binds stations to them. The template is created once per
 * process and then copied, so each test has a file of its own to change. ExecOn() and ValueOn()
 * open a connection of their own for each call, separate from a station's. The damage helpers
 * overwrite bytes in the file itself, below the database layer.
 */
#include "test_db.h"

#include "core/database.h"
#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString templatePath()
{
    static QTemporaryDir dir;
    static QString path;
    // The path is set before creation, so a failure is reported once and not retried.
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("template.db"));
        if (!CreateDatabase(path, DbDefaultKey()))
            ADD_FAILURE() << "cannot create the template database";
    }
    return path;
}

}  // namespace

void MakeTestDb(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy does not overwrite an existing file.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(templatePath(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void MakeFirstVersionDb(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(TestDataFile(QStringLiteral("schema_v1.sql")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Db db;
    // With the pages that version wrote.
    ASSERT_TRUE(db.open(path, QStringLiteral("913748"), true, kDbEarlierPageSize));
    ASSERT_TRUE(db.execScript(QString::fromUtf8(f.readAll())));
}

TestFolder::TestFolder() { EXPECT_TRUE(dir_.isValid()); }

QString TestFolder::newDb(const QString& sub) const
{
    const QString p = sub.isEmpty() ? path(QStringLiteral("natus5.db")) : path(sub + QStringLiteral("/natus5.db"));
    MakeTestDb(p);
    return p;
}

// A failed ASSERT leaves only this function; a caller that must stop as well wraps the call in
// ASSERT_NO_FATAL_FAILURE.
void OpenStation(Station& s, const QString& dbPath, const QString& computer)
{
    StationScope scope(s);
    s.gDbPath = dbPath;
    s.gComputer = computer;
    ASSERT_TRUE(OpenLocalMdb(dbPath)) << AdoErrorList(s.gCnLocal).toStdString();
    ASSERT_TRUE(GetSetupFromMdb());
    s.gCnWork = &s.gCnLocal;
}

void ExecOn(const QString& dbPath, const QString& sql, const QVariantList& params)
{
    Db db;
    ASSERT_TRUE(db.open(dbPath, DbDefaultKey(), false));
    ASSERT_TRUE(db.exec(sql, params)) << AdoErrorList(db).toStdString();
}

// An invalid QVariant stands for a file that does not open as well as for no row; neither fails
// the test.
QVariant ValueOn(const QString& dbPath, const QString& sql, const QVariantList& params)
{
    Db db;
    if (!db.open(dbPath, DbDefaultKey(), false))
        return {};
    Query q(db, sql, params);
    if (!q.next())
        return {};
    return q.value(0);
}

void DamageRootPage(const QString& dbPath, const QString& table, int bytes)
{
    const int page =
        ValueOn(dbPath, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table}).toInt();
    const int pageSize = ValueOn(dbPath, QStringLiteral("PRAGMA page_size")).toInt();
    // A table that is not found gives 0, and page 1 holds SQLite's own header and schema.
    ASSERT_GT(page, 1);
    ASSERT_LE(bytes, pageSize / 2);
    QFile f(dbPath);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pages count from 1: page 3 of 4096 bytes is hit at 8192 + 1024 = 9216. Starting a quarter
    // in, at most half a page stays inside it.
    ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize + pageSize / 4));
    ASSERT_EQ(f.write(QByteArray(bytes, 'x')), bytes);
}

QString OpenDamaged(Station& s, const TestFolder& folder, const QString& table, const QString& computer)
{
    s.gCnLocal.close();
    const QString path = folder.newDb(table);
    // Damaged before the station opens the file, so that it cannot have read the page whole.
    DamageRootPage(path, table);
    OpenStation(s, path, computer);
    return path;
}

QString DamageText(const QString& failed) { return QStringLiteral("严重警告:数据库已损坏,") + failed + QLatin1Char('!'); }
