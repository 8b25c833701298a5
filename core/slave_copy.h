#pragma once
// A slave's copy of the master's shared data into its own file.

// 1 copied; -1 local failure, -2 the master's file went away, -3 other
// failure reading the master (the local file is then as before).
int CopyServerMdbToLocal();
