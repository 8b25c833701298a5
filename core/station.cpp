/*
 * Holds which station is current and decides what status panels 1 and 3 show. Code reaches the
 * state through g(); SetCurrentStation and StationScope change what g() returns. Panel texts pass
 * through SetPanel, which fills a cleared panel 1 with a standing warning and hands panel 3 to
 * showPanel3, where the greetings' wait may go in front. That wait lives in gPanel3, shared by
 * ComposersRun, TellGreetingWait and EndGreetingWait.
 */
#include "station.h"

#include <QFileInfo>

namespace {
Station*& current()
{
    // One pointer for the whole process, not one per thread: a switch changes g() on other threads
    // too.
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

// Scopes must end in the reverse of their opening order, or the wrong station becomes current.
StationScope::~StationScope() { current() = prev_; }

namespace {
// Panel 3 shows `text`, behind the greetings' wait when one stands.
void showPanel3(const QString& text, bool plain)
{
    Station& s = g();
    auto& p = s.gPanel3;
    p.shown = text;
    // With wait A, text B shows as A；B, an empty text as A, and A itself once, not doubled.
    p.combined = !plain && !p.wait.isEmpty() && text != p.wait;
    if (s.ui.setPanel)
        s.ui.setPanel(3, !p.combined ? text
                         : text.isEmpty() ? p.wait
                                          : p.wait + QStringLiteral("；") + text);
}
}  // namespace

void SetPanel(int panel, const QString& text)
{
    const Station& s = g();
    if (panel == 3) {
        showPanel3(text, false);
        return;
    }
    if (s.ui.setPanel)
        s.ui.setPanel(panel, panel != 1 || !text.isEmpty()    ? text
                             : s.gStandingWarning.isEmpty() ? s.gBackupWarning
                                                            : s.gStandingWarning);
}

void TellGreetingWait(const QString& text)
{
    auto& p = g().gPanel3;
    if (p.inRun && !p.toldInRun) {
        p.toldInRun = true;
        p.wait = text;
    }
    showPanel3(text, p.inRun);
}

void EndGreetingWait()
{
    auto& p = g().gPanel3;
    p.wait.clear();
    if (p.combined)
        showPanel3(p.shown, true);
}

ComposersRun::ComposersRun()
{
    auto& p = g().gPanel3;
    p.inRun = true;
    p.toldInRun = false;
    // The wait of the run before shows no more in front of this run's texts.
    p.wait.clear();
}

ComposersRun::~ComposersRun()
{
    auto& p = g().gPanel3;
    p.inRun = false;
    // Nothing this run showed replaced a wait that is over.
    if (p.wait.isEmpty() && p.combined)
        showPanel3(p.shown, true);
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
