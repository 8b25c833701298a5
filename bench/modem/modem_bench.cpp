// The card driver's own cost per SMS: PDU coding, reading a listing, the
// dispatcher taking a row; and three simulated modems sending 300 queued SMS,
// counting the moments a card could have taken a waiting row but stayed idle;
// the longest step of the cards while another station holds the master's file.
#include "core/station.h"
#include "fakes/fake_services.h"
#include "modem/modem_rig.h"
#include "sms/modem_driver.h"
#include "sms/pdu.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// The longest step of the cards (the main window's timer) from the moment
// another station takes the master's file, with a card at `step` of its send,
// until the card gives up the part (1: before it goes, ESC at the prompt) or
// keeps the acknowledged part's booking in memory for later (3).
void cardLongestStepFileHeld(benchmark::State& state, int step)
{
    for (auto _ : state) {
        InstallFakes();
        Station station;
        StationScope scope(station);
        ModemRig rig(1, QStringLiteral("1"));
        rig.queue(kTel, QStringLiteral("生日快乐"));
        Db other;
        if (!rig.runUntil([&] { return rig.card(0).Job == 2 && rig.card(0).Step == step; }, 20000) ||
            !other.open(rig.dbPath, g().dbKey) || !other.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            state.SkipWithError("set-up failed");
            return;
        }
        auto done = [&] {
            return step == 1 ? rig.sim(0).log.contains(QStringLiteral("ESC")) : rig.driver->bookingsKept() == 1;
        };
        double longest = 0;
        int steps = 0;
        while (!done() && steps < 500) {
            const auto t0 = std::chrono::steady_clock::now();
            rig.step();
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            ++steps;
        }
        other.rollback();
        if (!done()) {
            state.SkipWithError("the card did not give way to the held file");
            return;
        }
        state.SetIterationTime(longest);
        state.counters["steps"] = steps;
    }
}
void BM_ModemCardLongestStepFileHeldBeforeThePart(benchmark::State& state) { cardLongestStepFileHeld(state, 1); }
void BM_ModemCardLongestStepFileHeldAfterItsAck(benchmark::State& state) { cardLongestStepFileHeld(state, 3); }
BENCHMARK(BM_ModemCardLongestStepFileHeldBeforeThePart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ModemCardLongestStepFileHeldAfterItsAck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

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
