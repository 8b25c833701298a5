#pragma once
// A master and a slave on two files. The slave starts offline; goOnline()
// joins it to the master's file as start-up does. Both stations are
// registered in the master's file (and the slave in its own) with every flag
// raised, so a test sees which flag a routine lowers.
#include "core/database.h"
#include "core/station.h"
#include "platform/db.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

class TwoStations : public testing::Test {
protected:
    void SetUp() override
    {
        masterDb = folder.newDb(QStringLiteral("master"));
        slaveDb = folder.newDb(QStringLiteral("slave"));
        OpenStation(master, masterDb, QStringLiteral("MASTER"));
        OpenStation(slave, slaveDb, QStringLiteral("SLAVE"));
        slave.gSetup.strC_S = "C";
        for (const char* name : {"MASTER", "SLAVE", "OTHER"})
            ExecOn(masterDb, QStringLiteral("INSERT INTO computers VALUES (?, '1', '1', '1', '1')"), {QLatin1String(name)});
        ExecOn(slaveDb, QStringLiteral("INSERT INTO computers VALUES ('SLAVE', '1', '1', '1', '1')"));
    }
    void TearDown() override { DbFault::disarm(); }

    void goOnline()
    {
        ASSERT_TRUE(OpenMdb(masterDb, slave.gCnServer));
        slave.gCnWork = &slave.gCnServer;
        slave.gOnLine = true;
    }

    // flag0..flag3 of a station's row in a file, as stored.
    static QString flagOf(const QString& db, const char* name, int n)
    {
        return ValueOn(db, QStringLiteral("SELECT flag%1 FROM computers WHERE name = ?").arg(n), {QLatin1String(name)})
            .toString();
    }

    TestFolder folder;
    QString masterDb, slaveDb;
    Station master, slave;
};
