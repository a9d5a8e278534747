// The main of every benchmark program: Google Benchmark on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "platform/memory.h"

int main(int argc, char** argv) {
    KeepFreedMemoryForReuse();  // as the programs do
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
