#pragma once
// Rectangles and sizes of the contact windows in twips.
#include "ui/controls.h"

#include <QRect>
#include <QSize>

inline QRect TwRect(int x, int y, int w, int h) { return QRect(tw(x), tw(y), tw(w), tw(h)); }
inline QSize TwSize(int w, int h) { return QSize(tw(w), tw(h)); }

// The width of a date box that shows "公历YYYY年 MM月DD日" whole.
inline constexpr int kDateBox = 2100;
