// "save all buttons" of 100 captions in the first-run style at anti-alias factor 9, in each
// image format, into a temporary folder. Files per second of wall time: the files render
// and encode on worker threads.
// And the small PNG against the plain writer on the images of the example and golden
// projects, as their exports encode them.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>

#include "platform/inifile.h"
#include "project/saveall.h"

namespace {

// One image of an export as the PNG writer gets it, with its transparent colour.
struct ExportImage {
    QImage image;
    std::optional<TColor> transparent;
};

// Every image the PNG exports of the example and golden projects write: each caption in
// each state that is on, at each scale of the project.
std::vector<ExportImage> ExampleImages() {
    std::vector<ExportImage> images;
    const QString here = QDir::currentPath();
    for (const char* folder : {BREVIN_EXAMPLES, BREVIN_GOLDEN}) {
        const QDir dir(QString::fromUtf8(folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.btn")}, QDir::Files)) {
            QDir::setCurrent(dir.path());  // textures are named relatively
            ProjectState project;
            project.ReadProjectFile(dir.filePath(name));
            ExportOptions options = project.Export();
            options.format = ImageFormat::Png;
            const StateStyles styles = StateStyles::Of(project);
            const StateLayout layout = LayoutOf(project, options);
            const std::optional<ImageMargins> margins = ImageMarginsOf(styles, layout.states);
            ButtonRenderer renderer;
            for (const QString& caption : project.Captions())
                for (ButtonState state : layout.states)
                    for (int scale : options.scales.List()) {
                        const ButtonStyle& style = styles[state];
                        RenderOptions render;
                        render.alphaKey = AlphaKeyOf(style, options);
                        render.margins = margins;
                        render.withAlpha = margins.has_value();
                        render.scale = scale;
                        const EncodeOptions encode = EncodeOptionsOf(style, options);
                        images.push_back(
                            {EncodedPicture(renderer.Render(style, caption, render),
                                            FormatOf(ImageFormat::Png), render.alphaKey.has_value(),
                                            margins.has_value(), encode.transparent),
                             encode.transparent});
                    }
        }
    }
    QDir::setCurrent(here);
    return images;
}

// Each image encoded by the Sub filter at level 9 and by the small PNG, one after the other;
// the figures are the medians over the iterations of the whole set's time, and the bytes.
void BM_PngSmallExamples(benchmark::State& state) {
    static const std::vector<ExportImage> images = ExampleImages();
    using Clock = std::chrono::steady_clock;
    std::vector<double> plain, small;
    qsizetype plainBytes = 0, smallBytes = 0;
    for (auto _ : state) {
        double p = 0, s = 0;
        plainBytes = smallBytes = 0;
        for (const ExportImage& e : images) {
            const auto t0 = Clock::now();
            int level = 9;
            plainBytes += EncodePng(e.image, level, e.transparent).size();
            const auto t1 = Clock::now();
            smallBytes += EncodeSmallPng(e.image, e.transparent).size();
            const auto t2 = Clock::now();
            p += std::chrono::duration<double, std::milli>(t1 - t0).count();
            s += std::chrono::duration<double, std::milli>(t2 - t1).count();
        }
        plain.push_back(p);
        small.push_back(s);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double p = median(plain), s = median(small);
    state.counters["images"] = double(images.size());
    state.counters["plain_ms"] = p;
    state.counters["small_ms"] = s;
    state.counters["x_plain"] = p > 0 ? s / p : 0;
    state.counters["plain_bytes"] = double(plainBytes);
    state.counters["small_bytes"] = double(smallBytes);
}
BENCHMARK(BM_PngSmallExamples)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_SaveAll100(benchmark::State& state) {
    ProjectState project;
    project.ReadKeys(IniFile(), ReadOptions{true, false, true, true});
    project.SetAntiAliasIndex(4);
    ExportOptions options = project.Export();
    options.format = FormatAt(int(state.range(0)));
    options.gifReduction = grNetscape;  // a gradient face has more than 256 colours
    QStringList captions;
    for (int i = 0; i < 100; ++i) captions << QStringLiteral("Caption %1").arg(i);
    QTemporaryDir dir;
    for (auto _ : state) WriteAllButtons(project, captions, dir.path(), options);
    state.counters["files_per_s"] =
        benchmark::Counter(100, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SaveAll100)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (const FormatInfo& f : Formats()) b->Arg(IndexOf(f.id));
    })
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
