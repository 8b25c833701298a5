#pragma once
// The stations of a network and their four change flags in `computers`:
// 0 categories, 1 contacts, 2 SMS settings, 3 growth-SMS list.
#include <array>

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

// Whether this station lowers its flags and reads shared state: a master
// always, a slave only while online.
bool StationSyncs();
