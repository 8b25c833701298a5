#pragma once
// Reading the tables of an Access file (the previous version's database).
// Every value arrives as text; a Null arrives as an empty optional.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct OldTable {
    QStringList columns;
    QList<QList<std::optional<QString>>> rows;
    // Index of a column by name without regard to case; -1 when absent.
    int column(const QString& name) const;
};

class OldDatabase {
public:
    virtual ~OldDatabase() = default;
    // Opens the file for reading; `password` is the database password setting.
    virtual bool open(const QString& path, const QString& password) = 0;
    virtual void close() = 0;
    // Every row of the table (its name matched without regard to case) in
    // table order; false when the file is not open, the table is missing or
    // cannot be read.
    virtual bool readTable(const QString& name, OldTable& out) = 0;
};

class OldDatabases {
public:
    virtual ~OldDatabases() = default;
    virtual std::unique_ptr<OldDatabase> create() = 0;
};
