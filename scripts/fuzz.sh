#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/, one after the other, each for SECONDS seconds.
#
#   scripts/fuzz.sh SECONDS [TARGET...]
#
# TARGET is one of: ini color captions project bmp png jpeg lang gif (default: all).
# Configures and builds the instrumented build in build-fuzz/ (clang++) when needed. Each
# target starts from its seeds in fuzz/corpus/<target>/ plus what earlier runs found,
# kept in build-fuzz/fuzz-out/corpus/<target>/ (the committed seeds are never written).
# Crashing, leaking or hanging inputs land in build-fuzz/fuzz-out/findings/<target>/, the
# full output in build-fuzz/fuzz-out/logs/<target>.log. Prints one line per target: runs
# executed, coverage (edges) and features, and the number of new findings. Exits 1 when a
# run left a finding.
#
# Environment: BREVIN_FUZZ_BUILD (build folder), BREVIN_FUZZ_TIMEOUT (seconds one input
# may take before it counts as a hang, default 30).
set -euo pipefail
cd "$(dirname "$0")/.."

all_targets=(ini color captions project bmp png jpeg lang gif)
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]] || [ "$1" -lt 1 ]; then
  echo "usage: $0 SECONDS [TARGET...]   (targets: ${all_targets[*]})" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  if [[ ! " ${all_targets[*]} " =~ " $t " ]]; then
    echo "unknown target: $t (targets: ${all_targets[*]})" >&2
    exit 2
  fi
done

build=${BREVIN_FUZZ_BUILD:-build-fuzz}
timeout=${BREVIN_FUZZ_TIMEOUT:-30}
out=$build/fuzz-out

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ nice -n 10 cmake -S . -B "$build" -G Ninja -DBREVIN_FUZZ=ON \
    -DBREVIN_BUILD_TESTS=OFF -DBREVIN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
nice -n 10 cmake --build "$build" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
printf '%-9s %10s %8s %8s %9s\n' target runs cov ft findings
status=0
for t in "${targets[@]}"; do
  work=$out/corpus/$t
  findings=$out/findings/$t
  log=$out/logs/$t.log
  mkdir -p "$work" "$findings" "$out/logs"
  before=$(ls "$findings" | wc -l)
  # A single allocation beyond 512 MiB is a finding: the largest image any reader or the
  # renderer accepts takes 256 MiB.
  args=(-max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=4096 -malloc_limit_mb=512
        -print_final_stats=1 -artifact_prefix="$findings/")
  [ -f "fuzz/dict/$t.dict" ] && args+=(-dict="fuzz/dict/$t.dict")
  # One fuzzing process at a time, at low priority: the machine is shared.
  nice -n 10 "$build/bin/fuzz_$t" "${args[@]}" "$work" "fuzz/corpus/$t" >"$log" 2>&1 || true
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  [ -n "$runs" ] || runs=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n 1 | cut -d' ' -f2)
  ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -n 1 | cut -d' ' -f2)
  new=$(($(ls "$findings" | wc -l) - before))
  printf '%-9s %10s %8s %8s %9s\n' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$new"
  if [ "$new" -gt 0 ]; then
    status=1
    ls -t "$findings" | head -n "$new" | sed "s|^|          $findings/|"
  fi
done
exit $status
