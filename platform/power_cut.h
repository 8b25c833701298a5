#pragma once
// A simulated power cut, for tests only (natus_platform_power_cut, which the
// program does not link): files SQLite opens under `folder` from now on
// (databases, their journals, plain files written through VfsFile) keep their writes
// in this process's memory until the file is synced (reads see them; size
// and truncation follow them), and removals until the folder is synced. The
// process kills itself (SIGKILL) at the `cutAt`-th change to such a file (a
// write, truncation, sync or removal, or a sync through SyncFile; 0: never),
// so the disk then holds what a power cut would have left.
#include <QString>

namespace DbPowerCut {
void arm(const QString& folder, int cutAt);
// The changes made so far (to choose the moments of cuts).
int changes();
}  // namespace DbPowerCut
