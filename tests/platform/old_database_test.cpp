/*
 * Gives the old-database reader paths without a usable database and expects open and the read
 * after it to fail, with close still callable. A separate test looks up table columns by name.
 */
#include "platform/old_database.h"
#include "platform/real/factories.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// No Access file is at hand here: these cases cover what must fail cleanly.
TEST(OldDatabaseMdb, WhatIsNoAccessFileDoesNotOpen)
{
    std::unique_ptr<OldDatabases> dbs(MakeRealOldDatabases());
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("natus4 旧.mdb"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    const QString empty = dir.filePath(QStringLiteral("empty.mdb"));
    // The temporary QFile closes at the end of the statement, leaving a file of zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);

    for (const QString& path : {QString(), dir.filePath(QStringLiteral("missing.mdb")), dir.path(), garbage, empty}) {
        SCOPED_TRACE(path.toStdString());
        // A new object for each path, so no failure carries over.
        auto db = dbs->create();
        EXPECT_FALSE(db->open(path, QStringLiteral("913748")));
        OldTable t;
        EXPECT_FALSE(db->readTable(QStringLiteral("birthday"), t));
        db->close();
    }
}

TEST(OldTable, ColumnsByNameWithoutRegardToCase)
{
    OldTable t;
    t.columns = QStringList{"About", "strGl"};
    // Positions count from 0; an absent name gives -1.
    EXPECT_EQ(t.column(QStringLiteral("STRGL")), 1);
    EXPECT_EQ(t.column(QStringLiteral("Tel")), -1);
}
