#pragma once
// Contact rows for fixtures and benchmarks.
#include "platform/db.h"

#include <QMap>
#include <QString>
#include <QVariant>

// One row of `birthday`: every column the writers always set, with plain
// values; change any column with set(). A QVariant() value inserts Null.
struct TestContact {
    explicit TestContact(const QString& about = QStringLiteral("张三"));
    TestContact& set(const QString& column, const QVariant& value)
    {
        values[column] = value;
        return *this;
    }
    QMap<QString, QVariant> values;
};

// Inserts the row; its new ID, or 0 (with a test failure) when the insert fails.
qint64 AddContact(Db& db, const TestContact& c);
qint64 AddContactOn(const QString& dbPath, const TestContact& c);

// The i-th of a generated population: every category, solar and lunar dates,
// extra dates, long remarks, cards, bad and good mobile numbers.
TestContact GeneratedContact(int i);
// The same contact with every other field filled too: both phones, the
// wedding day, a card, nickname, QQ, ID number, photo, eight extra dates and
// the return visit (a card history only when `historyEntries` > 0, that many).
// Histories repeat every 90 contacts, unless `ownTimes` gives each entry a
// time of day of its contact's own, as a shop's are: no two are then alike.
TestContact FullContact(int i, int historyEntries = 0, bool ownTimes = false);
// Inserts n generated contacts in one transaction; false on failure.
bool AddGeneratedContacts(Db& db, int n);
