// "save all buttons" of 100 captions in the first-run style at anti-alias factor 9, in each
// image format, into a temporary folder. Files per second of wall time: the files render
// and encode on worker threads.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "platform/inifile.h"
#include "project/saveall.h"

namespace {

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
