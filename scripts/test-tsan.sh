#!/usr/bin/env bash
# Builds the renderer, export and project tests with ThreadSanitizer in build-tsan/ and runs
# them: the export renders files on one worker per core and the renderer shares rows
# between threads. Any data race reported fails the run. Only these three test programs
# are built, to keep CI's time on a two-core machine.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DBREVIN_SANITIZE_THREAD=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBREVIN_BUILD_BENCH=OFF
cmake --build build-tsan --target test_renderer test_export test_project brevin_data
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
# The data-safety tests start and kill hundreds of writer processes through QProcess, whose
# process start (outside the instrumented code) leaves ThreadSanitizer's view of the locks
# wrong for every later test; they test no threads of their own and run in the other builds.
export GTEST_FILTER='-DataSafety.*'
ctest --test-dir build-tsan --output-on-failure -R '^test_(renderer|export|project)$'
