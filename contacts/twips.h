#pragma once
// Rectangles and sizes of the contact windows in twips.
#include "ui/controls.h"

#include <QRect>
#include <QSize>

inline QRect TwRect(int x, int y, int w, int h) { return QRect(tw(x), tw(y), tw(w), tw(h)); }
inline QSize TwSize(int w, int h) { return QSize(tw(w), tw(h)); }
