// Full renders of the main window's default button (300 x 113, 48-point bold caption) at
// several anti-alias factors, with one copy of the working image as the yardstick.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstring>
#include <vector>

#include "renderer/zandel.h"

namespace {

void BM_DefaultRender(benchmark::State& state) {
    TZandel button;
    ApplyMainWindowValues(button);
    button.SetSampling(int(state.range(0)));
    for (auto _ : state) {
        button.Render();
        benchmark::DoNotOptimize(button.ResultBitmap().constBits());
    }
    state.counters["work_px"] = double(button.WorkImage().width()) * button.WorkImage().height();
}
BENCHMARK(BM_DefaultRender)->Arg(1)->Arg(5)->Arg(9)->Unit(benchmark::kMillisecond);

// One pass over the working image: the cost unit that render times are compared with.
void BM_WorkImageCopy(benchmark::State& state) {
    const int s = int(state.range(0));
    const size_t bytes = size_t(300 * s) * size_t(113 * s) * 4;
    std::vector<unsigned char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WorkImageCopy)->Arg(1)->Arg(5)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
