#pragma once
// Where windows open: centred on the screen or on their owner, then moved
// wholly inside the part of the screen windows may use. Every window passes
// Place as it is shown, however it is shown (a modal run, the dialog service,
// a plain show()), so no window can open off the screen or under the panel.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QLabel;
class QString;
class QWidget;

// The screen's available area, less the panel of a tray host that publishes
// no work area of its own (see GetTaskbarHeight).
QRect WorkArea();

// The top-left corner of a frame of `frame` size centred on `over`, moved
// wholly inside `area`; a frame larger than the area keeps its top-left
// corner on the area's.
QPoint CentredInside(const QSize& frame, const QRect& over, const QRect& area);
// The top-left corner of `frame` moved wholly inside `area` (as above).
QPoint MovedInside(const QRect& frame, const QRect& area);

// What the window manager adds around a window: its own frame once shown,
// else that of another window on show; none for a window without border.
QMargins FrameMargins(const QWidget* w);

// The window centred on the work area, then kept inside it.
void CentreOnScreen(QWidget* w);
// The window centred on its owner's window (on the work area without a
// visible owner), then kept inside the work area.
void CentreOnOwner(QWidget* w, const QWidget* owner);
// The window moved, frame included, wholly inside the work area.
void MoveInside(QWidget* w);
// Where a window opens: one that did not place itself is centred on its
// owner; every one is then kept inside the work area. A window not shown yet
// first takes the size showing it would give it.
void Place(QWidget* w);

// A tooltip of a window that is a window of its own, so that the window's
// edge never cuts it; it lets the pointer through to what lies below it.
QLabel* MakeFloatingTip(QWidget* owner, const QString& name);
// Sizes `tip` to its text and puts it beside `pointer` (in `owner`'s
// coordinates), `gap` below it and `gap` right of it, or left of it when
// `onLeft`; then moves it wholly onto the work area.
void PlaceFloatingTip(QLabel* tip, const QWidget* owner, const QPoint& pointer, bool onLeft, int gap);
