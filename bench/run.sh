#!/bin/bash
# Builds the benchmarks in Release, the build the README's commands make, and runs them: bench_render (full renders at S = 1..9
# as ratios to a working-image memcpy, cost per working pixel across sizes, the blur, an
# 800 x 600 button at S = 9 with its peak memory, four captions with an 8192 x 8192 face
# texture with theirs), bench_saveall, bench_ini (an ini file of one section repeated,
# read and looked up), bench_states (a button state's style, in microseconds) and
# bench_live (the work area's longest freeze while a slider moves, and the time from a
# change to the new image). Extra
# arguments go to every program, e.g. --benchmark_filter=Default.
# Afterwards the figures are compared with bench/baseline.json (check-baseline.py).
#
# env: BUILD_DIR      build folder (default build-release; configured as Release if new)
#      SAVE_BASELINE  set to keep this run's figures as the new baseline
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build-release}
if [ ! -f "$build/CMakeCache.txt" ]; then
    # The project's default build type, as users get it.
    cmake -S "$here" -B "$build" -G Ninja -DBREVIN_BUILD_TESTS=OFF
fi
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt"; then
    echo "$build is not a Release build; set BUILD_DIR to another folder" >&2
    exit 1
fi
cmake --build "$build" --target bench_render bench_saveall bench_ini bench_states bench_live
export QT_QPA_PLATFORM=offscreen
"$build/bin/bench_render" --benchmark_out="$build/bench_render.json" --benchmark_out_format=json "$@"
"$build/bin/bench_saveall" --benchmark_out="$build/bench_saveall.json" --benchmark_out_format=json "$@"
"$build/bin/bench_ini" --benchmark_out="$build/bench_ini.json" --benchmark_out_format=json "$@"
"$build/bin/bench_states" --benchmark_out="$build/bench_states.json" --benchmark_out_format=json "$@"
"$build/bin/bench_live" --benchmark_out="$build/bench_live.json" --benchmark_out_format=json "$@"
echo
# A filter that matches nothing in a program leaves its output empty.
results=()
for f in "$build/bench_render.json" "$build/bench_saveall.json"; do
    if [ -s "$f" ]; then results+=("$f"); fi
done
python3 "$here/bench/check-baseline.py" "${results[@]}" ${SAVE_BASELINE:+--save}
