/*
 * Works out where top-level windows go and moves them there. WorkArea gives the usable rectangle,
 * MovedInside and CentredInside do the arithmetic on plain rectangles, and the functions that take
 * a widget add its frame margins before they move it. An application-wide event filter calls Place
 * when a window is shown, and modal runs may have called it before. Place relies on Qt's WA_Moved
 * mark, which move() sets, so a second call only keeps the window inside.
 */
#include "ui/placement.h"

#include "core/helpers.h"
#include "platform/services.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <algorithm>

QRect WorkArea()
{
    const Screen* screen = svc().screen;
    if (!screen)
        return QRect(0, 0, 1024, 768);
    const QRect all = screen->geometry();
    QRect area = screen->availableGeometry();
    if (area.isEmpty())
        area = all;
    // bottom() is the last row inside the rectangle, hence the + 1. With rows 0 to 1079 and a
    // taskbar of 40, panelTop is 1040 and an area reaching 1079 is cut to 1039; an area that ends
    // higher is left alone.
    const int panelTop = all.bottom() + 1 - GetTaskbarHeight();
    if (area.bottom() >= panelTop)
        area.setBottom(panelTop - 1);
    return area;
}

namespace {

int inside(int at, int length, int from, int span)
{
    // The min keeps the far edge inside; the max comes last, so the near edge wins when length
    // exceeds span. From 0 with a span of 1024, a length of 300 at 900 moves to 724, and a length
    // of 1200 ends at 0.
    return std::max(from, std::min(at, from + span - length));
}

}  // namespace

QPoint MovedInside(const QRect& frame, const QRect& area)
{
    return QPoint(inside(frame.x(), frame.width(), area.x(), area.width()),
                  inside(frame.y(), frame.height(), area.y(), area.height()));
}

QPoint CentredInside(const QSize& frame, const QRect& over, const QRect& area)
{
    const QPoint at(over.x() + (over.width() - frame.width()) / 2, over.y() + (over.height() - frame.height()) / 2);
    return MovedInside(QRect(at, frame), area);
}

namespace {

bool bordered(const QWidget* w)
{
    const Qt::WindowFlags f = w->windowFlags();
    const Qt::WindowType type = w->windowType();
    return !(f & Qt::FramelessWindowHint) && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

QMargins marginsOf(const QWidget* w)
{
    const QRect outer = w->frameGeometry(), inner = w->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

QSize frameSize(const QWidget* w)
{
    const QMargins m = FrameMargins(w);
    return w->size().grownBy(m);
}

}  // namespace

QMargins FrameMargins(const QWidget* w)
{
    if (!w || !w->isWindow() || !bordered(w))
        return {};
    if (w->isVisible()) {
        const QMargins own = marginsOf(w);
        if (!own.isNull())
            return own;
    }
    // Not shown yet, or being shown and its frame not known yet: as wide as
    // the frame of another window on show.
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != w && other->isVisible() && bordered(other)) {
            const QMargins m = marginsOf(other);
            if (!m.isNull())
                return m;
        }
    return {};
}

void CentreOnScreen(QWidget* w)
{
    if (!w)
        return;
    const QRect area = WorkArea();
    w->move(CentredInside(frameSize(w), area, area));
}

void CentreOnOwner(QWidget* w, const QWidget* owner)
{
    if (!w)
        return;
    const QWidget* window = owner ? owner->window() : nullptr;
    if (!window || !window->isVisible()) {
        CentreOnScreen(w);
        return;
    }
    w->move(CentredInside(frameSize(w), window->frameGeometry(), WorkArea()));
}

void MoveInside(QWidget* w)
{
    if (!w)
        return;
    // pos() of a window includes its frame, so it is paired with the framed size and not with
    // size().
    w->move(MovedInside(QRect(w->pos(), frameSize(w)), WorkArea()));
}

void Place(QWidget* w)
{
    if (!w)
        return;
    if (!w->isVisible() && !w->testAttribute(Qt::WA_Resized)) {
        w->adjustSize();  // as showing it will
        // adjustSize() resizes the window and so sets WA_Resized; clearing it lets Qt work out the
        // size again when the window is shown.
        w->setAttribute(Qt::WA_Resized, false);
    }
    if (w->testAttribute(Qt::WA_Moved))
        MoveInside(w);
    else
        CentreOnOwner(w, w->parentWidget());
}

QLabel* MakeFloatingTip(QWidget* owner, const QString& name)
{
    auto* l = new QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Box);
    l->hide();
    return l;
}

void PlaceFloatingTip(QLabel* tip, const QWidget* owner, const QPoint& pointer, bool onLeft, int gap)
{
    tip->adjustSize();
    // The tip's width must be final here, hence adjustSize first. With the pointer at x 500, a gap
    // of 10 and a tip 120 wide, onLeft gives x 370, otherwise 510.
    const QPoint at(onLeft ? pointer.x() - gap - tip->width() : pointer.x() + gap, pointer.y() + gap);
    tip->move(MovedInside(QRect(owner->mapToGlobal(at), tip->size()), WorkArea()));
}

namespace {

// Places every window as it is shown, before it reaches the screen: the show
// event comes before the window is mapped. Menus, pop-ups and tips place
// themselves.
class PlaceOnShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Spontaneous show events come from the window system, as when a minimised window returns;
        // those leave the window where it is.
        if (e->type() == QEvent::Show && !e->spontaneous() && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool))
                Place(w);
        }
        return false;
    }
};

void installPlaceOnShow() { QCoreApplication::instance()->installEventFilter(new PlaceOnShow(QCoreApplication::instance())); }

}  // namespace

// With the application, before any window exists, whoever makes it.
Q_COREAPP_STARTUP_FUNCTION(installPlaceOnShow)
