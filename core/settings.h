#pragma once
// The general settings of this station (the row of tishidata) and gSetup.

// Loads the row into g().gSetup; on failure shows the box and returns false.
bool GetSetupFromMdb();
// Saves the whole of g().gSetup (texts trimmed) and applies the lock menus.
bool EditSetupToMdb();
