/*
 * Sets up a station with its database, one simulated modem per card and a driver, then moves them
 * forward by hand, so a test decides when time passes. The settings and serial lines are global
 * and are set before the driver opens its cards. Afterwards run() and runUntil() only repeat
 * step(), which lets bytes travel and then calls the driver's timer methods itself.
 */
#include "modem_rig.h"

#include "core/station.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

ModemRig::ModemRig(int cards, const QString& types, std::unique_ptr<modem::ModemStore> store)
{
    dbPath = folder.newDb();
    OpenStation(g(), dbPath);
    g().ui.setPanel = [this](int panel, const QString& text) {
        if (panel == 3)
            panel3 << text;
        else if (panel == 2)
            panel2 = text;
    };
    // The settings hold one space-separated entry per card: two cards give "M1 M2", "COM1 COM2"
    // and, with empty types, "0 0".
    QStringList paths, models, ports, kinds;
    for (int i = 0; i < cards; ++i) {
        sims.push_back(std::make_unique<SimModem>());
        paths << sims.back()->path();
        models << QStringLiteral("M%1").arg(i + 1);
        ports << QStringLiteral("COM%1").arg(i + 1);
        kinds << QStringLiteral("0");
    }
    lines = std::make_unique<QtSerialLines>(paths);
    SetSerialLines(lines.get());
    DxSetupRec& s = g().gDxSetup;
    s.DxUser = models.join(QLatin1Char(' '));
    s.DxUserCom = ports.join(QLatin1Char(' '));
    s.DxUserSjErr = types.isEmpty() ? kinds.join(QLatin1Char(' ')) : types;
    s.DxTail = QString();
    s.intSjDayLim = 100;
    s.intSjStackKeep = 3;
    driver = std::make_unique<modem::ModemDriver>(std::move(store));
    driver->OpenSjCards();
    driver->dispatcherOn = true;
}

ModemRig::~ModemRig()
{
    for (int i = 0; i < driver->cardCount(); ++i)
        driver->CloseComm(i);
    // Cleared last, while the rig still owns the lines: the ports close first, and the global
    // pointer must not outlive its object.
    SetSerialLines(nullptr);
}

void ModemRig::settle()
{
    // Events are handled before poll() so that what the driver wrote gets out, and after it so
    // that the modem's answer gets in.
    for (int k = 0; k < 3; ++k) {
        QCoreApplication::processEvents();
        for (auto& s : sims)
            s->poll();
        QCoreApplication::processEvents();
        QThread::usleep(50);
    }
}

void ModemRig::step()
{
    fakes().clock.advance(20);
    settle();
    for (int i = 0; i < driver->cardCount(); ++i)
        if (driver->card(i).commOn)
            driver->TimerMainComm(i);
    if (driver->dispatcherOn)
        driver->tmrSjDxStack();
    // Counts over the rig's whole life, not per run(): after two calls of run(100), five steps
    // each, the dialogue has had one turn.
    if (++steps % 10 == 0)
        for (int i = 0; i < driver->cardCount(); ++i)
            if (driver->card(i).appOn)
                driver->TimerMainApp(i);
}

void ModemRig::run(int ms)
{
    for (int t = 0; t < ms; t += 20)
        step();
}

bool ModemRig::runUntil(const std::function<bool()>& done, int ms)
{
    // Checked before the first step, so a condition that already holds costs no time.
    for (int t = 0; t < ms; t += 20) {
        if (done())
            return true;
        step();
    }
    return done();
}

int ModemRig::queue(const QString& tel, const QString& text, const QString& type, int birthId, int czId, int csId)
{
    Db& db = g().gCnLocal;
    EXPECT_TRUE(db.exec(QStringLiteral("INSERT INTO SjDxStack (BirthId, CzDxId, strComputer, datSendTime, strType, "
                                       "StartDate, Time, strBirthType, strTitle, strTel, strContent, CsId, "
                                       "intSendFlag) VALUES (?, ?, 'STATION-A', ?, ?, '2012-01-01', '', '客户', "
                                       "'张三', ?, ?, ?, 0)"),
                        {birthId, czId, DbDateTimeText(fakes().clock.now()), type, tel, text, csId}));
    return int(db.lastInsertId());
}

QVariant ModemRig::value(const QString& sql, const QVariantList& params) const
{
    Query q(g().gCnLocal, sql, params);
    if (!q.next())
        return {};
    return q.value(0);
}

// Counts rows whatever their intSendFlag, so a row being sent counts until it is deleted.
int ModemRig::queued() const { return value(QStringLiteral("SELECT COUNT(*) FROM SjDxStack")).toInt(); }

bool ModemRig::allIdle()
{
    for (int i = 0; i < driver->cardCount(); ++i)
        if (driver->card(i).Job != 0)
            return false;
    return true;
}
