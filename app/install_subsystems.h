#pragma once

// Installs the real implementation of every subsystem contract; until a
// subsystem installs its own, callers meet its Null stand-in.
void InstallSubsystems();
