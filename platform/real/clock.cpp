/*
 * Reads the date and time from the system, while msecs() counts from the clock's construction,
 * when its timer was started.
 */
#include "factories.h"

#include "platform/services.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace {

class RealClock : public Clock {
public:
    RealClock() { timer_.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 msecs() const override { return timer_.elapsed(); }

private:
    QElapsedTimer timer_;
};

}  // namespace

Clock* MakeRealClock() { return new RealClock; }
