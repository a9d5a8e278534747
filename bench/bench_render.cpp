// Full renders of the main window's default button (300 x 113, 48-point bold caption) at
// several anti-alias factors, with one copy of the working image as the yardstick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "renderer/effects.h"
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

// The text shadow on: everything drawn before it is blurred with radius 5 x S.
void BM_ShadowRender(benchmark::State& state) {
    TZandel button;
    ApplyMainWindowValues(button);
    button.SetSampling(int(state.range(0)));
    button.SetShadowX(3);
    button.SetShadowY(3);
    button.SetBlurRadius(5);
    button.SetShadowed(true);
    for (auto _ : state) {
        button.Render();
        benchmark::DoNotOptimize(button.ResultBitmap().constBits());
    }
}
BENCHMARK(BM_ShadowRender)->Arg(1)->Arg(5)->Arg(9)->Unit(benchmark::kMillisecond);

// Every layer that can be on together: gradient face, glossy border, relief, gradient
// caption, transparency.
void BM_AllLayers(benchmark::State& state) {
    TZandel button;
    ApplyMainWindowValues(button);
    button.SetSampling(int(state.range(0)));
    button.SetUseGradient(true);
    button.SetGradientStyle(zngsElliptic);
    button.SetBevelWidth(4);
    button.SetGlossyBorder(true);
    button.SetTextStyle(zntsRaised);
    button.SetUseGradText(true);
    button.SetUseTransparent(true);
    for (auto _ : state) {
        button.Render();
        benchmark::DoNotOptimize(button.ResultBitmap().constBits());
    }
}
BENCHMARK(BM_AllLayers)->Arg(1)->Arg(5)->Arg(9)->Unit(benchmark::kMillisecond);

// The blur alone on the working image of the default button at S = 9, radius 45.
void BM_BoxBlurS9(benchmark::State& state) {
    QImage image(300 * 9, 113 * 9, QImage::Format_RGB32);
    image.fill(0xFF808080u);
    for (auto _ : state) {
        BoxBlur(image, int(state.range(0)));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BoxBlurS9)->Arg(5)->Arg(45)->Unit(benchmark::kMillisecond);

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
