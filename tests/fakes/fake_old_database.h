/*
 * Serves reads from tables a test has set, and notes how the database was opened and closed. The
 * object that creates databases and the databases it creates share one State through a shared
 * pointer, so a test may change the tables or the failure switches between calls, even after
 * create(), and read the counters when the database itself is gone.
 */
#pragma once
// An old database served from in-memory tables: name (without regard to case)
// to columns and rows. Tables named in `unreadable` fail to read; `opens`
// false makes every open fail.
#include "platform/old_database.h"

#include <QMap>
#include <QSet>
#include <memory>

class FakeOldDatabases : public OldDatabases {
public:
    struct State {
        QMap<QString, OldTable> tables;  // keys in lower case
        QSet<QString> unreadable;        // lower case
        bool opens = true;
        QString openedPath;
        QString password;
        int openCount = 0;
        int closeCount = 0;
        bool isOpen = false;
    };

    std::unique_ptr<OldDatabase> create() override { return std::make_unique<Db>(state); }

    void setTable(const QString& name, const QStringList& columns, const QList<QList<std::optional<QString>>>& rows)
    {
        OldTable t;
        t.columns = columns;
        t.rows = rows;
        state->tables[name.toLower()] = t;
    }
    void dropTable(const QString& name) { state->tables.remove(name.toLower()); }

    std::shared_ptr<State> state = std::make_shared<State>();

private:
    class Db : public OldDatabase {
    public:
        explicit Db(std::shared_ptr<State> s) : s_(std::move(s)) {}
        bool open(const QString& path, const QString& password) override
        {
            ++s_->openCount;
            s_->openedPath = path;
            s_->password = password;
            s_->isOpen = s_->opens;
            return s_->opens;
        }
        void close() override
        {
            // A close without an open is not counted, so closeCount equals the number of
            // successful opens when each was closed once.
            if (s_->isOpen)
                ++s_->closeCount;
            s_->isOpen = false;
        }
        bool readTable(const QString& name, OldTable& out) override
        {
            // Cleared first, so a failed read leaves an empty table and not the rows of an earlier
            // one.
            out = OldTable();
            const QString key = name.toLower();
            if (!s_->isOpen || s_->unreadable.contains(key) || !s_->tables.contains(key))
                return false;
            out = s_->tables.value(key);
            return true;
        }

    private:
        std::shared_ptr<State> s_;
    };
};
