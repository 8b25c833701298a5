#pragma once
// Start-up of the program, before any window exists.
#include <QString>
#include <functional>
#include <thread>

class Db;

// Shows the main window (true) or only loads it, so the program starts in the tray.
using HandOver = std::function<void(bool show)>;

// The program's entry. `commandLine` is the whole argument text (empty for
// none). True when the main window was loaded and the program runs on.
bool Main(const QString& commandLine, const HandOver& handOver);

QString GetComputerNameWmi();
// Compacts the database in place and refreshes natus5_bak.db from it, only
// when every page of it reads sound; otherwise the backup stays as it was,
// and a damaged page found on the way sets g().gDbDamaged.
// `handOver` may use the compaction's open connection once the backup's bytes
// are copied, while they are made durable and put in place; the connection is
// closed after it. `reclaimed` runs once the compaction has written what it
// writes, before the check of every page.
// With `placeLater` the copy is made durable and put in place on the thread
// handed there, and the return is true once the copy is made.
bool CompactBkupMdb(const std::function<void(Db& cn)>& handOver = nullptr,
                    const std::function<void()>& reclaimed = nullptr, std::jthread* placeLater = nullptr);
// Waits until the start's backup is in place (or could not be put there).
void WaitForStartBackup();
// The warning of a start that did not refresh natus5_bak.db for a cause other
// than a damaged page: how old the backup still there is, or that there is
// none, then the cause (such as a full disk); `withPath` names the backup by
// its full path. Empty when the backup was refreshed (or damage kept it).
QString StartBackupWarning(bool withPath = false);
// Once the start's backup is in place or has failed: a failure is told on
// panel 1, where it stays while no warning of damage stands. True when it
// failed.
bool TellStartBackup();
bool IsAutoRun();
// The warning of a start that found the database damaged (g().gDbDamaged).
QString DamagedDbWarning();
// The colour table of the four skins.
void FillSkinColors();

// Test seam: called between the steps of the compaction (1 tmp removed,
// 2 compacted, 3 copied, 4 synced, 5 renamed).
extern std::function<void(int step)> gCompactStepHook;
