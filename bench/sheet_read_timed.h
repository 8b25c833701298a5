#pragma once
// A workbook reader alone, timed with the most memory it held: the sheet
// Sheet1 of a file read once per iteration, its rows handed to no one; and
// any work timed so.
#include "heap_in_use.h"
#include "platform/real/sheet_reader.h"

#include <benchmark/benchmark.h>

#include <span>

// `work` run once per iteration, timed; `peak` is the most memory the process
// held beyond its own while the last one ran, in bytes.
template <typename Work>
void TimedWithPeak(benchmark::State& state, Work&& work, double& peak)
{
    for (auto _ : state) {
        state.PauseTiming();
        const PeakMemory memory;
        state.ResumeTiming();
        work();
        state.PauseTiming();
        peak = double(memory.grown());
        state.ResumeTiming();
    }
}

// The last read's result; `peak` as above.
inline SheetRead ReadSheetTimed(benchmark::State& state, const QString& path, int columns, double& peak)
{
    SheetRead r = SheetRead::Ok;
    TimedWithPeak(state, [&] {
        int width = 0;
        r = ReadSheet(path, QStringLiteral("Sheet1"), columns, [](std::span<const QStringView>) { return true; }, width);
    }, peak);
    return r;
}
