// libFuzzer's entry into the workbook reader. A broken bound, or XML read
// otherwise in pieces than whole, aborts, so the fuzzer keeps the input.
#include "fuzz/sheet_corpus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    if (const char* seeds = std::getenv("NATUS_SHEET_SEEDS")) {
        QDir dir(QString::fromLocal8Bit(seeds));
        dir.mkpath(QStringLiteral("."));
        int n = 0;
        for (const FuzzCase& c : HostileWorkbooks()) {
            QFile f(dir.filePath(QStringLiteral("seed_%1").arg(n++, 2, 10, QLatin1Char('0'))));
            if (f.open(QIODevice::WriteOnly))
                f.write(c.input);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FuzzRun run = FuzzSheet(data, size);
    if (!run.boundsHeld || !run.piecesAgree)
        std::abort();
    return 0;
}
