#pragma once
// A workbook reader alone, timed: the sheet Sheet1 of a file read once per
// iteration, its rows handed to no one.
#include "heap_in_use.h"
#include "platform/real/sheet_reader.h"

#include <benchmark/benchmark.h>

#include <span>

// The last read's result; `peak` is the most memory the process held beyond
// its own while a read ran, in bytes.
inline SheetRead ReadSheetTimed(benchmark::State& state, const QString& path, int columns, double& peak)
{
    SheetRead r = SheetRead::Ok;
    for (auto _ : state) {
        state.PauseTiming();
        const PeakMemory memory;
        state.ResumeTiming();
        int width = 0;
        r = ReadSheet(path, QStringLiteral("Sheet1"), columns, [](std::span<const QStringView>) { return true; }, width);
        state.PauseTiming();
        peak = double(memory.grown());
        state.ResumeTiming();
    }
    return r;
}
