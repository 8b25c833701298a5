// The card driver's own cost per SMS: PDU coding, reading a listing, the
// dispatcher taking a row; and three simulated modems sending 300 queued SMS,
// counting the moments a card could have taken a waiting row but stayed idle.
#include "core/station.h"
#include "fakes/fake_services.h"
#include "modem/modem_rig.h"
#include "sms/modem_driver.h"
#include "sms/pdu.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_SubmitPdu(benchmark::State& state)
{
    const QString part = QString(65, QChar(0x751F)) + QStringLiteral("【云雀】");
    for (auto _ : state) {
        SubmitPdu p;
        BuildSubmitPdu(QStringLiteral("13912345678"), part, QStringLiteral("0"), p);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_SubmitPdu)->Unit(benchmark::kMicrosecond);

void BM_ParseListing10(benchmark::State& state)
{
    const QString pdu = QStringLiteral("0891683108200105F0040D91683119325476F80008412031805400238C") +
                        QString(140, QLatin1Char('4')).replace(QLatin1String("4444"), QLatin1String("4F60"));
    QString listing = QStringLiteral("\r\n");
    for (int i = 1; i <= 10; ++i)
        listing += QStringLiteral("+CMGL: %1,0,,%2\r\n").arg(i).arg(pdu.size() / 2 - 9) + pdu + QStringLiteral("\r\n");
    listing += QStringLiteral("\r\nOK\r\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseCmglListing(listing));
}
BENCHMARK(BM_ParseListing10)->Unit(benchmark::kMicrosecond);

// One tick of the dispatcher that hands a waiting row to an idle card: a read
// of the oldest waiting row (the taking is noted in memory, no write).
void BM_DispatchOneRow(benchmark::State& state)
{
    InstallFakes();
    Station station;
    StationScope scope(station);
    ModemRig rig(1, QStringLiteral("1"));
    for (int k = 0; k < 2000; ++k)
        rig.queue(QStringLiteral("13912345678"), QStringLiteral("生日快乐"));
    for (auto _ : state) {
        fakes().clock.advance(5000);
        rig.driver->tmrSjDxStack();
        state.PauseTiming();
        if (rig.card(0).Job != 2)
            state.SkipWithError("no row taken");
        g().gCnLocal.exec(QStringLiteral("DELETE FROM SjDxStack WHERE StackId = ?"), {rig.card(0).Stack.StackId});
        rig.card(0).Job = 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DispatchOneRow)->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BM_ThreeModems300Sms(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        InstallFakes();
        Station station;
        StationScope scope(station);
        ModemRig rig(3, QStringLiteral("1 1 1"));
        for (int k = 0; k < 300; ++k)
            rig.queue(QStringLiteral("13912345678"), QStringLiteral("短信%1").arg(k));
        state.ResumeTiming();
        int idleWhileWaiting = 0;
        while (rig.queued() > 0 && rig.steps < 200000) {
            rig.step();
            const QDateTime now = fakes().clock.now();
            // A row a card took waits no more, though the row says so until its first part goes out.
            QVariantList held;
            for (int i = 0; i < 3; ++i)
                held << rig.card(i).Stack.StackId;
            const bool waiting = rig.value(QStringLiteral("SELECT COUNT(*) FROM SjDxStack WHERE intSendFlag = 0 "
                                                          "AND StackId NOT IN (?, ?, ?)"),
                                           held)
                                     .toInt() > 0;
            for (int i = 0; i < 3 && waiting; ++i)
                if (rig.card(i).Job == 0 && modem::SecsBetween(rig.card(i).TimeJob, now) >= 4)
                    ++idleWhileWaiting;
        }
        int sent = 0;
        for (int i = 0; i < 3; ++i)
            sent += int(rig.sim(i).sentPdus.size());
        state.counters["sent"] = sent;
        state.counters["idle_card_ticks_while_rows_wait"] = idleWhileWaiting;
        state.counters["simulated_s"] = rig.steps * 0.02;
    }
}
BENCHMARK(BM_ThreeModems300Sms)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The application lives in main, so it is gone before the exit handlers run.
int main(int argc, char** argv)
{
    setenv("TZ", "Asia/Shanghai", 1);
    LowerKeyDerivation();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
