/*
 * Supplies the desktop-entry implementation as the desktop shortcut service.
 */
#include "desktop_entry.h"
#include "factories.h"

DesktopShortcut* MakeRealDesktopShortcut() { return new XdgShortcut; }
