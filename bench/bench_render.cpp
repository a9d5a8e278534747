// Full renders of the main window's default button (ApplyMainWindowValues: 300 x 113, the
// caption "Brevin" in 48-point bold Tahoma with a vertical maroon-to-yellow gradient) at
// anti-alias factors 1 to 9, the cost per working pixel across button sizes, the blur, an
// 800 x 600 button at S = 9 with the peak memory of its render, and four captions on a
// small button with an 8192 x 8192 face texture with their time and peak memory.
//
// Every render is timed next to one memcpy of a buffer the size of its working image, in
// the same loop: the counter x_memcpy (median render / median copy) holds on a noisy
// machine where the plain times do not.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "export/textures.h"
#include "export/writers.h"
#include "renderer/effects.h"
#include "renderer/raster.h"
#include "renderer/zandel.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One copy of `bytes` bytes between two buffers that stay allocated and touched.
class CopyYardstick {
  public:
    explicit CopyYardstick(size_t bytes) : from_(bytes, 1), to_(bytes, 2) {}
    double TimeOne() {
        const auto t0 = Clock::now();
        std::memcpy(to_.data(), from_.data(), from_.size());
        benchmark::DoNotOptimize(to_.data());
        benchmark::ClobberMemory();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }

  private:
    std::vector<unsigned char> from_, to_;
};

// Times `work` once per iteration and one working-image copy after it (outside the
// benchmark's own clock), and reports the medians and their ratio.
void TimeWithYardstick(benchmark::State& state, size_t workBytes, double workPixels,
                       const std::function<void()>& work) {
    CopyYardstick copy(workBytes);
    work();  // warm: fonts, layers, the first allocation of every image
    std::vector<double> runs, copies;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        work();
        runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        state.PauseTiming();
        copies.push_back(copy.TimeOne());
        state.ResumeTiming();
    }
    const double run = Median(runs), one = Median(copies);
    state.counters["median_ms"] = run;
    state.counters["memcpy_ms"] = one;
    state.counters["x_memcpy"] = one > 0 ? run / one : 0;
    state.counters["ns_per_px"] = run * 1e6 / workPixels;
}

enum Style { kDefault, kShadow, kAllLayers };

void SetStyle(TZandel& button, Style style) {
    switch (style) {
        case kDefault:
            break;
        case kShadow:
            // The text shadow: everything drawn before it is blurred with radius 5 x S.
            button.SetShadowX(3);
            button.SetShadowY(3);
            button.SetBlurRadius(5);
            button.SetShadowed(true);
            break;
        case kAllLayers:
            // Every layer that can be on together: gradient face, glossy border, relief,
            // gradient caption, transparency.
            button.SetUseGradient(true);
            button.SetGradientStyle(zngsElliptic);
            button.SetBevelWidth(4);
            button.SetGlossyBorder(true);
            button.SetTextStyle(zntsRaised);
            button.SetUseGradText(true);
            button.SetUseTransparent(true);
            break;
    }
}

void RenderAt(benchmark::State& state, Style style) {
    TZandel button;
    ApplyMainWindowValues(button);
    SetStyle(button, style);
    button.SetSampling(int(state.range(0)));
    const double px =
        double(button.Width()) * button.Sampling() * button.Height() * button.Sampling();
    TimeWithYardstick(state, size_t(px) * 4, px, [&] {
        button.Render();
        benchmark::DoNotOptimize(button.ResultBitmap().constBits());
    });
    state.counters["work_px"] = px;
}

void BM_DefaultRender(benchmark::State& state) {
    RenderAt(state, kDefault);
}
void BM_ShadowRender(benchmark::State& state) {
    RenderAt(state, kShadow);
}
void BM_AllLayers(benchmark::State& state) {
    RenderAt(state, kAllLayers);
}
// The web options against the plain export, alternating in one loop so that the ratio
// holds on a noisy machine: arg 0 the keyed reduction against the plain reduction of the
// shadowed default button's working image at S = 9 (x_plain: alpha edges / plain); arg 1 a
// caption rendered and written as PNG at scale 2 against scale 1 (x_plain: scale 2 /
// scale 1).
void BM_WebCosts(benchmark::State& state) {
    TZandel button;
    ApplyMainWindowValues(button);
    SetStyle(button, kShadow);
    button.SetSampling(9);
    button.Render();
    const bool scales = state.range(0) == 1;
    const QImage work = button.WorkImage();
    ButtonRenderer renderer;
    ExportOptions options;
    std::vector<double> plain, web;
    const auto timed = [](const std::function<void()>& f) {
        const auto t0 = Clock::now();
        f();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    const auto caption = [&](int scale) {
        RenderOptions render;
        render.scale = scale;
        const RenderedButton image = renderer.Render(button.Style(), button.Caption(), render);
        benchmark::DoNotOptimize(EncodeButtonImage(image.result, button.Style(), options).size());
    };
    for (auto _ : state) {
        if (scales) {
            plain.push_back(timed([&] { caption(1); }));
            web.push_back(timed([&] { caption(2); }));
        } else {
            QImage shared = work;
            plain.push_back(timed([&] {
                benchmark::DoNotOptimize(raster::ReduceBySampling(shared, 9).constBits());
            }));
            web.push_back(timed([&] {
                QImage keyed;
                const raster::KeyedReduction key{button.Color(), &keyed};
                benchmark::DoNotOptimize(
                    raster::ReduceInBands(shared, 9, nullptr, nullptr, &key).constBits());
            }));
        }
    }
    const double p = Median(plain), w = Median(web);
    state.counters["plain_ms"] = p;
    state.counters["web_ms"] = w;
    state.counters["x_plain"] = p > 0 ? w / p : 0;
}
BENCHMARK(BM_WebCosts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A shape and a drop shadow against the plain render, alternating in one loop: the
// shadowed default button at S = 9, as an export renders it, arg 0 with corners of radius 8
// (x_plain: rounded / plain), arg 1 with the drop shadow "0 6 16 -2" at 40 % (x_plain:
// shadowed / plain).
void BM_ShapeCosts(benchmark::State& state) {
    TZandel button;
    ApplyMainWindowValues(button);
    SetStyle(button, kShadow);
    button.SetSampling(9);
    const ButtonStyle plainStyle = button.Style();
    ButtonStyle shaped = plainStyle;
    if (state.range(0) == 0) {
        shaped.FShapeRadius = 8;
    } else {
        shaped.FDropShadow = true;
        shaped.FDropShadowX = 0;
        shaped.FDropShadowY = 6;
        shaped.FDropShadowBlur = 16;
        shaped.FDropShadowSpread = -2;
    }
    ButtonRenderer renderer;
    std::vector<double> plain, web;
    const auto timed = [&](const ButtonStyle& style) {
        const auto t0 = Clock::now();
        const RenderedButton image = renderer.Render(style, button.Caption());
        benchmark::DoNotOptimize(image.result.constBits());
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        plain.push_back(timed(plainStyle));
        web.push_back(timed(shaped));
    }
    const double p = Median(plain), w = Median(web);
    state.counters["plain_ms"] = p;
    state.counters["web_ms"] = w;
    state.counters["x_plain"] = p > 0 ? w / p : 0;
}
BENCHMARK(BM_ShapeCosts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The small PNG against today's Sub filter at level 9, alternating in one loop, on the
// rendered image: arg 0 the default button, arg 1 the shadowed default button (kShadow).
// x_plain: small / Sub at level 9 (below 1: faster); small_bytes and sub_bytes the sizes.
void BM_PngSmall(benchmark::State& state) {
    TZandel button;
    ApplyMainWindowValues(button);
    if (state.range(0) == 1) SetStyle(button, kShadow);
    button.Render();
    const QImage image = button.ResultBitmap();
    std::vector<double> plain, web;
    qsizetype subBytes = 0, smallBytes = 0;
    const auto timed = [](const std::function<void()>& f) {
        const auto t0 = Clock::now();
        f();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        plain.push_back(timed([&] {
            int level = 9;
            subBytes = EncodePng(image, level, std::nullopt).size();
        }));
        web.push_back(timed([&] { smallBytes = EncodeSmallPng(image, std::nullopt).size(); }));
    }
    const double p = Median(plain), w = Median(web);
    state.counters["plain_ms"] = p;
    state.counters["web_ms"] = w;
    state.counters["x_plain"] = p > 0 ? w / p : 0;
    state.counters["sub_bytes"] = double(subBytes);
    state.counters["small_bytes"] = double(smallBytes);
}
BENCHMARK(BM_PngSmall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_DefaultRender)->DenseRange(1, 9, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadowRender)->DenseRange(1, 9, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLayers)->DenseRange(1, 9, 2)->Unit(benchmark::kMillisecond);

// The default style at S = 9 on buttons from 100 x 30 to 1000 x 300 (argument: width; the
// height is 0.3 of it). The caption's point size follows the height (48 points at 113
// pixels), so that every size is the same picture: ns_per_px should not grow with size.
void BM_ScalingS9(benchmark::State& state) {
    const int w = int(state.range(0)), h = w * 3 / 10;
    TZandel button;
    ApplyMainWindowValues(button);
    button.SetSampling(9);
    button.SetWidth(w);
    button.SetHeight(h);
    CaptionFont font = button.Font();
    font.size = std::max(1, 48 * h / 113);
    button.SetFont(font);
    const double px = double(w) * 9 * h * 9;
    TimeWithYardstick(state, size_t(px) * 4, px, [&] {
        button.Render();
        benchmark::DoNotOptimize(button.ResultBitmap().constBits());
    });
}
BENCHMARK(BM_ScalingS9)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(700)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

// The blur alone on the working image of the default button at S = 9, at the radius of
// BlurRadius 5 at S = 1 (5) and at S = 9 (45): the same cost per pixel. Every run blurs
// the same picture, copied in first (the copy, a memcpy of the image, is part of the
// time): blurred again and again in place it would turn into one colour, which the blur
// leaves as it is.
void BM_BoxBlurS9(benchmark::State& state) {
    QImage source(300 * 9, 113 * 9, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            row[x] = 0xFF000000u | uint32_t(x * 7919 + y * 104729);
    }
    QImage image = source.copy();
    const double px = double(image.width()) * image.height();
    TimeWithYardstick(state, size_t(px) * 4, px, [&] {
        std::memcpy(image.bits(), source.constBits(), size_t(source.sizeInBytes()));
        BoxBlur(image, int(state.range(0)));
        benchmark::DoNotOptimize(image.constBits());
    });
}
BENCHMARK(BM_BoxBlurS9)->Arg(5)->Arg(45)->Unit(benchmark::kMillisecond);

// The reduction by 9 alone (arg 0) and with the transparency blend of every working pixel
// first (arg 1), on the working image of the default button at S = 9.
void BM_ReduceS9(benchmark::State& state) {
    QImage image(300 * 9, 113 * 9, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = 0xFF000000u | uint32_t(x * 7919 + y * 104729);
    }
    const bool blend = state.range(0) != 0;
    const double px = double(image.width()) * image.height();
    TimeWithYardstick(state, size_t(px) * 4, px, [&] {
        const QImage final = blend ? raster::BlendAndReduce(image, clRed, 40, 9)
                                   : raster::ReduceBySampling(image, 9);
        benchmark::DoNotOptimize(final.constBits());
    });
}
BENCHMARK(BM_ReduceS9)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Starts the process's peak resident memory (VmHWM) again from what it holds now; false
// where the system does not allow it, and the peak then covers the whole run so far.
bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// The process's peak resident memory in MiB, or 0 when /proc does not tell.
double PeakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

// The default style on an 800 x 600 button at S = 9: a 7200 x 5400 working image with the
// caption gradient's text layer and mask. peak_mb is the process's peak resident memory
// while a new button renders once (the Qt and font data the process holds included);
// peak_reset is 0 where the peak could not be started afresh for it.
void BM_Large800x600S9(benchmark::State& state) {
    const auto setUp = [](TZandel& button) {
        ApplyMainWindowValues(button);
        button.SetWidth(800);
        button.SetHeight(600);
        button.SetSampling(9);
    };
    const bool reset = ResetPeakMemory();
    double peak = 0;
    {
        TZandel first;
        setUp(first);
        first.Render();
        peak = PeakMemoryMiB();
    }
    TZandel button;
    setUp(button);
    const double px = 800.0 * 9 * 600 * 9;
    TimeWithYardstick(state, size_t(px) * 4, px, [&] {
        button.Render();
        benchmark::DoNotOptimize(button.ResultBitmap().constBits());
    });
    state.counters["peak_mb"] = peak;
    state.counters["peak_reset"] = reset;
}
BENCHMARK(BM_Large800x600S9)->Iterations(3)->Unit(benchmark::kMillisecond);

// An 8192 x 8192 face texture of noise (256 MiB in memory) stretched over a 120 x 30 button
// at S = 9, four captions rendered with it, as brevin-render exports a project. Argument 0:
// the texture is given as an image, to a new button per iteration; argument 1: it is read
// from a PNG file first in every iteration (ReadTextureFile, as the project loader reads
// it). The copy next to each iteration is one of the texture's size, so x_memcpy tells how
// many texture copies the iteration costs; peak_mb is the process's peak resident memory
// during one iteration on top of what it held before (the Qt and font data and, with
// argument 0, the texture itself).
void BM_Texture8192S9(benchmark::State& state) {
    constexpr int kSide = 8192;
    const bool fromFile = state.range(0) == 1;
    QImage texture(kSide, kSide, QImage::Format_RGB32);
    uint32_t noise = 2463534242u;
    for (int y = 0; y < kSide; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(texture.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            row[x] = 0xFF000000u | (noise & 0x00FFFFFFu);
        }
    }
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("texture.png"));
    if (fromFile) {
        int level = 1;
        WriteImageFile(png, [&] { return EncodePng(texture, level, std::nullopt); });
        texture = QImage();
    }
    const QStringList captions{"One", "Two", "Three", "Four"};
    const auto exportAll = [&] {
        const QImage image = fromFile ? ReadTextureFile(png) : texture;
        TZandel button;
        ApplyMainWindowValues(button);
        button.SetWidth(120);
        button.SetHeight(30);
        button.SetSampling(9);
        button.SetUseBitMapButton(true);
        button.SetButtonTextureStyle(zntsStretch);
        button.SetButtonTexture(&image);
        for (const QString& caption : captions) {
            button.SetCaption(caption);
            button.Render();
            benchmark::DoNotOptimize(button.ResultBitmap().constBits());
        }
    };
    const bool reset = ResetPeakMemory();
    exportAll();
    const double peak = PeakMemoryMiB();
    TimeWithYardstick(state, size_t(kSide) * kSide * 4, double(kSide) * kSide, exportAll);
    state.counters["peak_mb"] = peak;
    state.counters["peak_reset"] = reset;
}
BENCHMARK(BM_Texture8192S9)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// The captions of one export: 50 different captions of one style at S = 9 (arg 0 the
// default button, arg 1 the shadowed one, arg 2 the default one with rounded corners and a
// drop shadow) rendered in turn by one renderer, as an export worker renders them; the
// renderer keeps what the captions share. ms_per_caption is the median of one pass over the
// 50 captions divided by 50; x_memcpy is per caption.
void BM_CaptionsOfOneStyle(benchmark::State& state) {
    TZandel button;
    ApplyMainWindowValues(button);
    SetStyle(button, state.range(0) == 1 ? kShadow : kDefault);
    button.SetSampling(9);
    ButtonStyle style = button.Style();
    if (state.range(0) == 2) {
        style.FShapeRadius = 12;
        style.FDropShadow = true;
        style.FDropShadowY = 4;
        style.FDropShadowBlur = 10;
    }
    QStringList captions;
    for (int i = 0; i < 50; ++i)
        captions << QStringLiteral("%1 %2").arg(i % 3 ? "Caption" : "Go").arg(i * 37 % 1000);
    ButtonRenderer renderer;
    const double px = double(style.FWidth) * 9 * style.FHeight * 9;
    TimeWithYardstick(state, size_t(px) * 4, px, [&] {
        for (const QString& caption : captions)
            benchmark::DoNotOptimize(renderer.Render(style, caption).result.constBits());
    });
    state.counters["ms_per_caption"] = state.counters["median_ms"] / 50;
    state.counters["x_memcpy"] = state.counters["x_memcpy"] / 50;
}
BENCHMARK(BM_CaptionsOfOneStyle)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
