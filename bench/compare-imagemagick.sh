#!/bin/bash
# Compares brevin-render with the ImageMagick pipeline of bench/imagemagick-button.sh
# on the same 20 captions: the default style at anti-alias factor 9 with the text shadow on
# (BlurRadius 5), 316 x 86 as a project file gives it. Rounds alternate between the two;
# each round times brevin-render on the whole project and the ImageMagick script once per
# caption. Prints the wall times, the ratio ImageMagick / brevin per round and their
# median, and brevin-render's peak memory (maximum resident set size).
#
# usage: bench/compare-imagemagick.sh [ROUNDS]       (default 3)
# env:   BUILD_DIR   build folder (default build-release; configured as Release if new)
#        SKIP_BUILD  set to use the brevin-render already in BUILD_DIR
#        IM_SCRIPT   the ImageMagick script (default bench/imagemagick-button.sh)
#        SAVE_BASELINE  set to keep this run's two figures in bench/baseline.json
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
build=${BUILD_DIR:-$here/build-release}
im_script=${IM_SCRIPT:-$here/bench/imagemagick-button.sh}

if ! convert -version 2>/dev/null | grep -q ImageMagick; then
    echo "ImageMagick's convert is needed (apt-get install imagemagick fonts-liberation)" >&2
    exit 1
fi
if [ -z "${SKIP_BUILD:-}" ]; then
    [ -f "$build/CMakeCache.txt" ] ||
        cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target brevin-render >/dev/null
fi
render=$build/bin/brevin-render

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
captions=()
for i in $(seq 1 20); do captions+=("Caption $i"); done
joined=$(IFS=^; echo "${captions[*]}")
cat >"$work/captions.btn" <<INI
[dimensions]
butwidth=316
butheight=86
[font]
cbAntiAliasFont=4
[shadow]
use=1
diam=5
[text]
morecaptions=$joined
INI
mkdir -p "$work/brevin" "$work/im"

now() { date +%s.%N; }
brevin_times=()
im_times=()
ratios=()
for round in $(seq 1 "$rounds"); do
    t0=$(now)
    "$render" -q -o "$work/brevin" "$work/captions.btn"
    t1=$(now)
    for i in "${!captions[@]}"; do
        sh "$im_script" "${captions[$i]}" "$work/im/$i.png"
    done
    t2=$(now)
    b=$(echo "$t1 - $t0" | bc -l)
    m=$(echo "$t2 - $t1" | bc -l)
    r=$(echo "$m / $b" | bc -l)
    brevin_times+=("$b")
    im_times+=("$m")
    ratios+=("$r")
    printf 'round %d: brevin-render %.3f s, ImageMagick %.3f s, ratio %.1f\n' "$round" "$b" "$m" "$r"
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
printf 'median: brevin-render %.3f s (%.1f ms per caption), ImageMagick %.3f s, ratio %.1f (target >= 80)\n' \
    "$(median "${brevin_times[@]}")" "$(echo "$(median "${brevin_times[@]}") * 50" | bc -l)" \
    "$(median "${im_times[@]}")" "$(median "${ratios[@]}")"

peak=$( { /usr/bin/time -v "$render" -q -o "$work/brevin" "$work/captions.btn"; } 2>&1 |
    awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}')
peak_mb=$(echo "$peak / 1024" | bc -l)
printf 'brevin-render peak memory: %.1f MB maximum resident set size (target < 150 MB)\n' "$peak_mb"

# The two figures in Google Benchmark's JSON shape, compared with bench/baseline.json.
mkdir -p "$build"
cat >"$build/compare-imagemagick.json" <<JSON
{"benchmarks": [{"name": "CompareImageMagick", "im_ratio": $(median "${ratios[@]}"), "peak_mb": $peak_mb}]}
JSON
echo
python3 "$here/bench/check-baseline.py" "$build/compare-imagemagick.json" ${SAVE_BASELINE:+--save}
