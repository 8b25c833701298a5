#pragma once
#include <QIcon>

// The program's icon: the normal image (0), or the alternate image of the
// tray icon's blinking (1).
QIcon AppIcon(int image = 0);
