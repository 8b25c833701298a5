#include "station_pair.h"

#include "core/database.h"

#include <gtest/gtest.h>

void StationPair::open()
{
    masterPath = folder.newDb(QStringLiteral("master"));
    slavePath = folder.newDb(QStringLiteral("slave"));
    ExecOn(slavePath, QStringLiteral("UPDATE tishidata SET strC_S = 'C', strServer = ? WHERE Id = 1"), {masterPath});
    ASSERT_NO_FATAL_FAILURE(OpenStation(master, masterPath, QStringLiteral("MASTER-PC")));
    ASSERT_NO_FATAL_FAILURE(OpenStation(slave, slavePath, QStringLiteral("SLAVE-PC")));
    StationScope scope(slave);
    ASSERT_TRUE(OpenMdb(masterPath, slave.gCnServer)) << AdoErrorList(slave.gCnServer).toStdString();
    slave.gOnLine = true;
    slave.gCnWork = &slave.gCnServer;
}

void StationPair::slaveOffline()
{
    slave.gCnServer.close();
    slave.gOnLine = false;
    slave.gCnWork = &slave.gCnLocal;
}
