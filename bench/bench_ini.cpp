// Reading an ini file of one section repeated 10 000 to 1 000 000 times, then 1000
// lookups of keys it does not hold (as applying a language to a window makes). Bytes per
// second stay the same at every size: reading is linear in the file's size and a lookup
// does not depend on it.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QStringList>

#include "platform/inifile.h"

namespace {

void BM_ReadRepeatedSection(benchmark::State& state) {
    QByteArray bytes;
    const QByteArray repeated = "[MainForm]\r\nexit1.Caption=Beenden\r\n";
    bytes.reserve(repeated.size() * state.range(0));
    for (int64_t i = 0; i < state.range(0); ++i) bytes.append(repeated);
    QStringList keys;
    for (int i = 0; i < 1000; ++i) keys << QStringLiteral("Component%1.Caption").arg(i);

    for (auto _ : state) {
        const IniFile ini = IniFile::FromBytes(bytes);
        for (const QString& key : keys)
            benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("MainForm"), key, {}));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadRepeatedSection)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
