#pragma once
// The current skin's colours (gSkinColor of the station, column intNowSkin).
#include <QColor>

class QWidget;

// Colour of role 1..14 in the current skin; skin 1 when intNowSkin is out of range.
QColor SkinColor(int role);

// How a window takes the skin when it loads: its entry boxes, lists and combo
// boxes get role 1 as background and role 2 as text. The main window and the
// floating ticker colour themselves.
void ApplySkin(QWidget* window);
