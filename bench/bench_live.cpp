// The work area while the style changes (ZandelView over a TZandel, offscreen, as the
// window has them):
// - BM_LiveSliderFreeze: an 800 x 600 button at S = 9 with the text shadow whose width
//   goes up one pixel every 4 ms, 40 times, as a held slider key does; longest_gap_ms is
//   the longest time between two ticks the window thread handled (its longest freeze).
//   Arg 0 renders on the work area's worker; arg 1 renders the button on the window thread
//   at every tick, the way the window rendered before, for comparison (its view hidden, so
//   that the worker does not render besides).
// - BM_LiveChangeToImage: a 316 x 86 button at S = 9 with the text shadow; one change of its
//   width, and the time until the view has the new image (renderShown), in milliseconds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "platform/memory.h"
#include "renderer/zandel.h"
#include "ui/zandelview.h"

namespace {

void ShadowedButton(TZandel& button, int width, int height) {
    ApplyMainWindowValues(button);
    button.SetLeft(0);
    button.SetTop(0);
    button.SetWidth(width);
    button.SetHeight(height);
    button.SetSampling(9);
    button.SetShadowed(true);
}

void BM_LiveSliderFreeze(benchmark::State& state) {
    const bool windowThread = state.range(0) == 1;
    double longest = 0;
    for (auto _ : state) {
        TZandel button;
        ShadowedButton(button, 800, 600);
        QWidget host;
        host.resize(900, 700);
        ZandelView view(&button, &host);
        if (!windowThread) host.show();
        view.WaitForRender();
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        int steps = 0;
        QEventLoop loop;
        QTimer ticks;
        ticks.setInterval(4);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            if (steps) longest = std::max(longest, double(now - last));
            last = now;
            if (steps++ == 40) return loop.quit();
            button.SetWidth(button.Width() + 1);
            if (windowThread) button.Render();
        });
        ticks.start();
        loop.exec();
        view.WaitForRender();
    }
    state.counters["longest_gap_ms"] = longest;
}
BENCHMARK(BM_LiveSliderFreeze)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LiveChangeToImage(benchmark::State& state) {
    TZandel button;
    ShadowedButton(button, 316, 86);
    QWidget host;
    host.resize(400, 200);
    ZandelView view(&button, &host);
    host.show();
    view.WaitForRender();
    QEventLoop loop;
    QObject::connect(&view, &ZandelView::renderShown, &loop, &QEventLoop::quit);
    double worst = 0;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        button.SetWidth(316 + (++step % 2));
        loop.exec();
        const double ms = clock.nsecsElapsed() / 1e6;
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_LiveChangeToImage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    KeepFreedMemoryForReuse();  // as the programs do
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
