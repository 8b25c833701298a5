// The benchmarks run as the program's windows do, offscreen.
#include <QApplication>
#include <QFont>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    // Set before the QApplication is built, since its constructor chooses the platform plugin; the
    // final 1 replaces an inherited value.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", "Asia/Shanghai", 1);
    setenv("LANG", "C.UTF-8", 1);
    tzset();
    QApplication app(argc, argv);
    app.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));  // the program's
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so a leftover argument ends the run with 1
    // before a benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
