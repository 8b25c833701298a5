#pragma once
// The stations of a network and their four change flags in `computers`:
// 0 categories, 1 contacts, 2 SMS settings, 3 growth-SMS list.
#include <QString>
#include <array>

class Db;

// Registers this station (name in upper case, flags "0"); an existing row
// keeps its flags and nothing is shown.
void AddComputerToMdb();
// Reads this station's flags into `flags` (left as passed when the station
// has no row): 1 read, -2 network fault, -1 other error.
int GetMyFlags(std::array<bool, 4>& flags);
// Raise a flag on every other station; errors are ignored.
void SetOtherFlag0();
void SetOtherFlag1();
void SetOtherFlag2();
void SetOtherFlag3();
// Lower one of this station's own flags; errors are ignored.
void ClearMyFlag0();
void ClearMyFlag1();
void ClearMyFlag2();
void ClearMyFlag3();

// This station's name as `computers` holds it (upper case).
QString MyStationName();
// The station an earlier version named by `name` cut to the 20 characters
// its queue rows held: the one station of `computers` on `db` whose longer
// name begins with it (compared as the table keeps names, in upper case),
// when none has that name itself; else `name`. Spelt as that station names
// itself: this station's gComputer; another's the cut followed by the rest,
// in lower case when the cut has no capitals.
QString StationOfCutName(Db& db, const QString& name);
// Lowers flag `flag` of the station named `name` (upper case) on `cn`; a
// flag already lowered is left alone, so nothing is written.
bool ClearStationFlag(Db& cn, const QString& name, int flag);

// Whether this station lowers its flags and reads shared state: a master
// always, a slave only while online.
bool StationSyncs();

// A loader's read and the lowering of its flag in one write transaction on
// gCnWork: a change another station makes meanwhile waits for the commit and
// raises the flag again after it, so it is never lost. Begun only when the
// station syncs; when the transaction cannot begin the read goes on alone and
// the flag stays set for the next poll.
class FlagLoad {
public:
    explicit FlagLoad(int flag);
    // Without done() (a failed read) the flag stays as it was.
    ~FlagLoad();
    FlagLoad(const FlagLoad&) = delete;
    FlagLoad& operator=(const FlagLoad&) = delete;
    // After a good read: lowers the flag and commits; failures are ignored.
    void done();

private:
    int flag_;
    Db* cn_ = nullptr;
    bool clear_ = false;  // the station lowers its flags
    bool own_ = false;    // this object began the transaction
};
