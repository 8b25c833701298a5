#pragma once
// The one master/slave arrangement of the tests: a master and a slave on two
// database files in one temporary folder. The slave's file names the master
// (role "C", strServer the master's path), as a slave's settings do.
#include "core/station.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

struct StationPair {
    enum class Slave { Offline, Online };

    // Only the two files (for tests that start the stations themselves).
    void makeFiles();
    // The files and both stations bound to them (MASTER and SLAVE); an online
    // slave has gCnServer open on the master's file and works through it, as
    // start-up leaves it.
    void open(Slave state = Slave::Online);
    void goOnline();
    void goOffline();

    // Registers MASTER, SLAVE and OTHER in the master's file and SLAVE in its
    // own, every flag raised, so a test sees which flag a routine lowers.
    void registerAllFlagsRaised();
    // flag0..flag3 of a station's row in a file, as stored.
    static QString flagOf(const QString& db, const char* name, int n);

    TestFolder folder;
    QString masterPath;
    QString slavePath;
    Station master;
    Station slave;
};

// A test on a StationPair with the slave offline and every station
// registered with every flag raised.
class StationPairTest : public testing::Test, protected StationPair {
protected:
    void SetUp() override;
    void TearDown() override;
};
