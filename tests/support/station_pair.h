#pragma once
// A master and a slave on two database files in one temporary folder, the
// slave online on the master's file as start-up leaves it.
#include "core/station.h"
#include "support/test_db.h"

struct StationPair {
    // Creates both files and binds both stations; the slave (role "C", master
    // path set) has gCnServer open on the master's file and works through it.
    void open();
    // The slave goes offline and works on its own file again.
    void slaveOffline();

    TestFolder folder;
    QString masterPath;
    QString slavePath;
    Station master;
    Station slave;
};
