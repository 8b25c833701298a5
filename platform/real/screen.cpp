/*
 * Reports the primary screen's full and available rectangles, asking Qt anew at each call.
 */
#include "factories.h"

#include "platform/services.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

class RealScreen : public Screen {
public:
    QRect geometry() const override
    {
        QScreen* s = QGuiApplication::primaryScreen();
        // Qt gives null when there is no screen; callers then still get a usable size.
        return s ? s->geometry() : QRect(0, 0, 1024, 768);
    }
    QRect availableGeometry() const override
    {
        QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    }
};

}  // namespace

Screen* MakeRealScreen() { return new RealScreen; }
