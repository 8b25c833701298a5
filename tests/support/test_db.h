#pragma once
// Test databases: a fresh copy of one template per request, in a folder that
// lives as long as the fixture.
#include "core/station.h"
#include "support/qt_printers.h"

#include <QString>
#include <QTemporaryDir>

// A file of tests/data, by its path below that folder.
QString TestDataFile(const QString& relative);

// Copies the template database (every table, the seed rows) to `path`.
void MakeTestDb(const QString& path);

// A database as the first version of the program made it.
void MakeFirstVersionDb(const QString& path);

// A temporary folder holding station databases.
class TestFolder {
public:
    TestFolder();
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString root() const { return dir_.path(); }
    // A new database file `sub`/natus5.db (sub may be empty).
    QString newDb(const QString& sub = QString()) const;

private:
    QTemporaryDir dir_;
};

// Binds `s` to a database file as start-up does: gDbPath, the local connection
// and the settings row. Role "S" unless `role` says otherwise.
void OpenStation(Station& s, const QString& dbPath, const QString& computer = QStringLiteral("STATION-A"));

// Runs one statement on a file directly (for arranging fixtures).
void ExecOn(const QString& dbPath, const QString& sql, const QVariantList& params = {});
// Reads one value from a file directly.
QVariant ValueOn(const QString& dbPath, const QString& sql, const QVariantList& params = {});

// Writes `bytes` bytes over the middle of the first page of `table` in the
// file, which then fails its authentication code (a damaged page).
void DamageRootPage(const QString& dbPath, const QString& table, int bytes = 8);
// Binds `s` anew (as OpenStation) to a new file `table`/natus5.db of
// `folder` whose table `table` is damaged; the file's path.
QString OpenDamaged(Station& s, const TestFolder& folder, const QString& table,
                    const QString& computer = QStringLiteral("STATION-A"));
// What a failure `failed` on a damaged page says, the file having no backup.
QString DamageText(const QString& failed);
