#pragma once
// Twips and the skin colours of the contact windows.
#include <QRect>
#include <QSize>

class QWidget;

inline int Tw(int twips) { return (twips + 7) / 15; }
inline QRect TwRect(int x, int y, int w, int h) { return QRect(Tw(x), Tw(y), Tw(w), Tw(h)); }
inline QSize TwSize(int w, int h) { return QSize(Tw(w), Tw(h)); }

// Skin colour role 1 as background, role 2 as text, of the current skin.
void ApplyInputColors(QWidget* w);
