/*
 * Arranges two stations on two files, where being online means that the slave's gCnWork points to
 * a connection to the master's file. open() makes the files, binds the master, then the slave, and
 * may go online; goOnline() and goOffline() switch a slave that is already bound.
 */
#include "station_pair.h"

#include "core/database.h"
#include "platform/db.h"

void StationPair::makeFiles()
{
    masterPath = folder.newDb(QStringLiteral("master"));
    slavePath = folder.newDb(QStringLiteral("slave"));
    ExecOn(slavePath, QStringLiteral("UPDATE tishidata SET strC_S = 'C', strServer = ? WHERE Id = 1"), {masterPath});
}

void StationPair::open(Slave state)
{
    makeFiles();
    ASSERT_NO_FATAL_FAILURE(OpenStation(master, masterPath, QStringLiteral("MASTER")));
    ASSERT_NO_FATAL_FAILURE(OpenStation(slave, slavePath, QStringLiteral("SLAVE")));
    if (state == Slave::Online) {
        ASSERT_NO_FATAL_FAILURE(goOnline());
    }
}

void StationPair::goOnline()
{
    StationScope scope(slave);
    ASSERT_TRUE(OpenMdb(masterPath, slave.gCnServer)) << AdoErrorList(slave.gCnServer).toStdString();
    // Reached only once the master's file is open, so a failed connection leaves the slave as it
    // was.
    slave.gOnLine = true;
    slave.gCnWork = &slave.gCnServer;
}

void StationPair::goOffline()
{
    slave.gCnServer.close();
    slave.gOnLine = false;
    slave.gCnWork = &slave.gCnLocal;
}

void StationPair::registerAllFlagsRaised()
{
    for (const char* name : {"MASTER", "SLAVE", "OTHER"})
        ExecOn(masterPath, QStringLiteral("INSERT INTO computers VALUES (?, '1', '1', '1', '1')"), {QLatin1String(name)});
    ExecOn(slavePath, QStringLiteral("INSERT INTO computers VALUES ('SLAVE', '1', '1', '1', '1')"));
}

// A column name cannot be bound, so n goes into the SQL text itself. A missing row gives an empty
// string.
QString StationPair::flagOf(const QString& db, const char* name, int n)
{
    return ValueOn(db, QStringLiteral("SELECT flag%1 FROM computers WHERE name = ?").arg(n), {QLatin1String(name)})
        .toString();
}

void StationPairTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(open(Slave::Offline));
    registerAllFlagsRaised();
}

void StationPairTest::TearDown() { DbFault::disarm(); }
