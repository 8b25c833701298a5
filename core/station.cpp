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
    const Station& s = g();
    if (s.ui.setPanel)
        s.ui.setPanel(panel, panel != 1 || !text.isEmpty()    ? text
                             : s.gStandingWarning.isEmpty() ? s.gBackupWarning
                                                            : s.gStandingWarning);
}

void StandOnPanel1(const QString& warning)
{
    g().gStandingWarning = warning;
    SetPanel(1, warning);
}

void WarnOnPanel1(const QString& warning)
{
    if (g().gStandingWarning.isEmpty())
        StandOnPanel1(warning);
    else
        SetPanel(1, warning);
}

void Panel1Texts::show(const QString& text)
{
    shown_ = text;
    SetPanel(1, text);
}

void Panel1Texts::withdraw()
{
    const Station& s = g();
    if (!shown_.isEmpty() && s.ui.panelText && s.ui.panelText(1) == shown_)
        SetPanel(1, QString());
    shown_.clear();
}
