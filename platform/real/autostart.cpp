/*
 * Returns a new XdgAutostart as an Autostart; nothing here deletes it.
 */
#include "desktop_entry.h"
#include "factories.h"

Autostart* MakeRealAutostart() { return new XdgAutostart; }
