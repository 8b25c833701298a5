#include "station.h"

#include <QFileInfo>

namespace {
Station*& current()
{
    static Station* s = nullptr;
    return s;
}
}  // namespace

Station::Station() = default;

QString Station::dataDir() const
{
    if (gDbPath.isEmpty())
        return {};
    QString d = QFileInfo(gDbPath).absolutePath();
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

Station& g()
{
    Station*& s = current();
    if (!s) {
        static Station process;
        s = &process;
    }
    return *s;
}

void SetCurrentStation(Station* s) { current() = s; }

StationScope::StationScope(Station& s) : prev_(current()) { current() = &s; }

StationScope::~StationScope() { current() = prev_; }

void SetPanel(int panel, const QString& text)
{
    if (g().ui.setPanel)
        g().ui.setPanel(panel, text);
}
