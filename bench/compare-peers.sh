#!/bin/bash
# Compares brevin-render with two other ways of making the same buttons, each given the same
# cores with taskset, at 1, 2 and all the cores this script may use:
#   - the ImageMagick pipeline of bench/imagemagick-button.sh, one caption per core at once;
#   - the SVG template bench/button-template.svg, filled in per caption and rendered by
#     rsvg-convert, one per core at once.
# The style is bench/shadowed.btn (316 x 86, anti-alias 9, the text shadow) with 200 captions.
# brevin-render writes all 200; rsvg-convert renders all 200; ImageMagick, about 40 times
# slower, renders IM_PER_CORE captions per core and its time is taken per caption. A ratio is
# the peer's time per caption over brevin-render's, so higher is better for Brevin. Each
# figure is the median of ROUNDS rounds, the programs alternating within a round.
#
# It also measures the other figures that can be seen from outside the program:
#   - the shadowed style's CPU time (user + system) per caption on one core, over a memcpy
#     of its working image (2844 x 774 pixels of 4 bytes) timed in Python;
#   - the plain style (S = 1) CPU time per caption on one core, with and without --png-small;
#   - one 800 x 600 button of the shadowed style: its wall time on one core over that on all;
#   - the first render after start: the wall time of brevin-render writing one BMP of
#     bench/plain.btn, from start to exit (median of 21 runs);
#   - the peak memory (maximum resident set size) of the 200-caption export on all cores.
# The figures go through bench/check-baseline.py into bench/baseline.json's names
# ("ComparePeers/cores:N im_ratio", ...).
#
# usage: bench/compare-peers.sh [ROUNDS]       (default 3)
# env:   BUILD_DIR      build folder (default build-release; configured as Release if new)
#        SKIP_BUILD     set to use the brevin-render already in BUILD_DIR
#        CORES          the core counts to compare at (default "1 2 ALL"; ALL is every core
#                       this script may use)
#        IM_PER_CORE    ImageMagick captions per core (default 4; 0 for all 200)
#        SAVE_BASELINE  set to keep this run's figures in bench/baseline.json
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
build=${BUILD_DIR:-$here/build-release}
im_script=$here/bench/imagemagick-button.sh
template=$here/bench/button-template.svg
project=$here/bench/shadowed.btn
plain=$here/bench/plain.btn
im_per_core=${IM_PER_CORE:-4}
captions_total=200

for tool in convert:imagemagick rsvg-convert:librsvg2-bin taskset:util-linux python3:python3; do
    if ! command -v "${tool%%:*}" >/dev/null; then
        echo "${tool%%:*} is needed (apt-get install ${tool#*:}; see scripts/install-deps.sh)" >&2
        exit 1
    fi
done
if [ ! -x /usr/bin/time ]; then
    echo "GNU time is needed (apt-get install time)" >&2
    exit 1
fi
if [ -z "${SKIP_BUILD:-}" ]; then
    [ -f "$build/CMakeCache.txt" ] ||
        cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target brevin-render >/dev/null
fi
render=$build/bin/brevin-render

# The cores this script may use, as a list of numbers (it may run under taskset itself).
allowed=()
IFS=, read -ra parts <<<"$(taskset -pc $$ | sed 's/.*: //')"
for part in "${parts[@]}"; do
    if [[ $part == *-* ]]; then
        for ((c = ${part%-*}; c <= ${part#*-}; c++)); do allowed+=("$c"); done
    else
        allowed+=("$part")
    fi
done
all=${#allowed[@]}
counts=()
for n in ${CORES:-1 2 ALL}; do
    [ "$n" = ALL ] && n=$all
    if ((n < 1 || n > all)); then
        echo "skipping $n cores: this script may use $all" >&2
        continue
    fi
    [[ " ${counts[*]} " == *" $n "* ]] || counts+=("$n")
done
# The first N cores of the allowed ones, as taskset -c takes them.
cpus() { (IFS=,; echo "${allowed[*]:0:$1}"); }
# The same shorter for the table: first-last when they follow each other.
shown() {
    local first=${allowed[0]} last=${allowed[$(($1 - 1))]}
    if (($1 > 2 && last - first == $1 - 1)); then echo "$first-$last"; else cpus "$1"; fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One caption per line; the SVG files are filled in before anything is timed, as the
# project is written before brevin-render runs.
mkdir -p "$work/svg"
for i in $(seq 1 $captions_total); do
    echo "Caption $i" >>"$work/captions.txt"
    sed "s/@CAPTION@/Caption $i/g" "$template" >"$work/svg/$i.svg"
done
# ImageMagick uses one thread per process here: one caption per core.
export MAGICK_THREAD_LIMIT=1 QT_QPA_PLATFORM=offscreen

seconds() { echo "$EPOCHREALTIME"; }
elapsed() { echo "$2 - $1" | bc -l; }
# A figure as JSON takes it (bc writes .5 for 0.5).
num() { printf '%.6f' "$1"; }
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

brevin_run() { # CPUS OUTDIR [ARGS...]: the 200-caption export of the shadowed style
    local set=$1 out=$2
    shift 2
    rm -rf "$out" && mkdir -p "$out"
    taskset -c "$set" "$render" -q --captions "$work/captions.txt" -o "$out" "$@" "$project" 2>/dev/null
}
im_run() { # CPUS N K: K captions through ImageMagick, N at once
    rm -rf "$work/im" && mkdir -p "$work/im"
    for i in $(seq 1 "$3"); do printf 'Caption %d\0%s\0' "$i" "$work/im/$i.png"; done |
        taskset -c "$1" xargs -0 -n 2 -P "$2" sh "$im_script"
}
svg_run() { # CPUS N: every caption's SVG file through rsvg-convert, N at once
    rm -rf "$work/rsvg" && mkdir -p "$work/rsvg"
    for i in $(seq 1 $captions_total); do printf -- '-o\0%s\0%s\0' "$work/rsvg/$i.png" "$work/svg/$i.svg"; done |
        taskset -c "$1" xargs -0 -n 3 -P "$2" rsvg-convert
}

# An untimed run of each first: memory the machine has not touched for a while can cost a
# first run several times its time.
brevin_run "$(cpus "$all")" "$work/brevin"
im_run "$(cpus "$all")" "$all" "$all"
svg_run "$(cpus "$all")" "$all"

json_rows=()
printf '%-8s %-14s %12s %12s %12s %10s %10s\n' cores cpus "brevin ms/c" "IM ms/c" "rsvg ms/c" "IM ratio" "SVG ratio"
for n in "${counts[@]}"; do
    set=$(cpus "$n")
    k=$((im_per_core > 0 ? im_per_core * n : captions_total))
    ((k > captions_total)) && k=$captions_total
    b_list=() m_list=() s_list=() im_ratios=() svg_ratios=()
    for _ in $(seq 1 "$rounds"); do
        t0=$(seconds)
        brevin_run "$set" "$work/brevin"
        t1=$(seconds)
        im_run "$set" "$n" "$k"
        t2=$(seconds)
        svg_run "$set" "$n"
        t3=$(seconds)
        b=$(echo "$(elapsed "$t0" "$t1") * 1000 / $captions_total" | bc -l)
        m=$(echo "$(elapsed "$t1" "$t2") * 1000 / $k" | bc -l)
        s=$(echo "$(elapsed "$t2" "$t3") * 1000 / $captions_total" | bc -l)
        b_list+=("$b") m_list+=("$m") s_list+=("$s")
        im_ratios+=("$(echo "$m / $b" | bc -l)") svg_ratios+=("$(echo "$s / $b" | bc -l)")
    done
    im_ratio=$(median "${im_ratios[@]}")
    svg_ratio=$(median "${svg_ratios[@]}")
    printf '%-8s %-14s %12.2f %12.2f %12.2f %9.1fx %9.2fx\n' "$n" "$(shown "$n")" "$(median "${b_list[@]}")" \
        "$(median "${m_list[@]}")" "$(median "${s_list[@]}")" "$im_ratio" "$svg_ratio"
    json_rows+=("{\"name\": \"ComparePeers/cores:$n\", \"cores\": $n, \"im_ratio\": $(num "$im_ratio"), \"svg_ratio\": $(num "$svg_ratio")}")
done
echo "(ratios: the peer's time per caption over brevin-render's; targets: IM >= 80x, SVG >= 3x)"
echo

one=$(cpus 1)
every=$(cpus "$all")
cpu_of() { # OUTDIR COMMAND...: the user + system seconds of a command, from GNU time
    rm -rf "$1" && mkdir -p "$1"
    shift
    /usr/bin/time -f '%U %S' -o "$work/time.txt" "$@" >/dev/null 2>&1
    awk '{print $1 + $2}' "$work/time.txt"
}

# The shadowed style's CPU time per caption over a memcpy of its working image.
cpu_list=()
for _ in $(seq 1 "$rounds"); do
    cpu_list+=("$(echo "$(cpu_of "$work/brevin" taskset -c "$one" "$render" -q --captions \
        "$work/captions.txt" -o "$work/brevin" "$project") * 1000 / $captions_total" | bc -l)")
done
cpu_ms=$(median "${cpu_list[@]}")
memcpy_ms=$(taskset -c "$one" python3 - <<'PY'
import statistics, time
size = 2844 * 774 * 4
src, dst = bytearray(b"\x01" * size), bytearray(size)
times = []
for _ in range(51):
    t = time.perf_counter()
    dst[:] = src
    times.append(time.perf_counter() - t)
print(statistics.median(times) * 1000)
PY
)
x_memcpy=$(echo "$cpu_ms / $memcpy_ms" | bc -l)
printf 'shadowed style, CPU per caption on 1 core: %.2f ms = %.0fx a memcpy of its working image (%.3f ms; target <= 35x)\n' \
    "$cpu_ms" "$x_memcpy" "$memcpy_ms"

# The plain style (S = 1) per caption, CPU on one core.
plain_cpu() {
    cpu_of "$work/plain" taskset -c "$one" "$render" -q --captions "$work/captions.txt" \
        -o "$work/plain" "$@" "$plain"
}
p_list=() ps_list=()
for _ in $(seq 1 "$rounds"); do
    p_list+=("$(echo "$(plain_cpu) * 1000 / $captions_total" | bc -l)")
    ps_list+=("$(echo "$(plain_cpu --png-small) * 1000 / $captions_total" | bc -l)")
done
plain_ms=$(median "${p_list[@]}")
plain_small_ms=$(median "${ps_list[@]}")
printf 'plain style (S = 1), CPU per caption on 1 core: %.2f ms (target <= 3.5 ms), with --png-small %.2f ms (target <= 1 ms)\n' \
    "$plain_ms" "$plain_small_ms"

# One 800 x 600 button of the shadowed style at S = 9: one core against all.
large_run() {
    rm -rf "$work/large" && mkdir -p "$work/large"
    taskset -c "$1" "$render" -q -o "$work/large" --set dimensions.butwidth=800 \
        --set dimensions.butheight=600 "$project" 2>/dev/null
}
large_run "$every"
l_list=() l1_list=() lall_list=()
for _ in $(seq 1 "$rounds"); do
    t0=$(seconds)
    large_run "$one"
    t1=$(seconds)
    large_run "$every"
    t2=$(seconds)
    l1_list+=("$(elapsed "$t0" "$t1")") lall_list+=("$(elapsed "$t1" "$t2")")
    l_list+=("$(echo "$(elapsed "$t0" "$t1") / $(elapsed "$t1" "$t2")" | bc -l)")
done
large_speedup=$(median "${l_list[@]}")
printf '800 x 600 at S = 9, one caption: %.0f ms on 1 core, %.0f ms on %d; speed-up %.2f (target >= 0.6 x cores, up to 8: %.1f)\n' \
    "$(echo "$(median "${l1_list[@]}") * 1000" | bc -l)" "$(echo "$(median "${lall_list[@]}") * 1000" | bc -l)" \
    "$all" "$large_speedup" "$(echo "0.6 * $((all < 8 ? all : 8))" | bc -l)"

# The first render after start: a plain project's one BMP, start to exit.
mkdir -p "$work/first"
f_list=()
for _ in $(seq 1 21); do
    t0=$(seconds)
    "$render" -q -f bmp -o "$work/first" "$plain" 2>/dev/null
    t1=$(seconds)
    f_list+=("$(echo "$(elapsed "$t0" "$t1") * 1000" | bc -l)")
done
first_ms=$(median "${f_list[@]}")
printf 'first render after start, plain project, one BMP: %.1f ms start to exit (target < 10 ms)\n' "$first_ms"

# The peak memory of the 200-caption export on all cores.
rm -rf "$work/brevin" && mkdir -p "$work/brevin"
/usr/bin/time -f '%M' -o "$work/time.txt" taskset -c "$every" "$render" -q \
    --captions "$work/captions.txt" -o "$work/brevin" "$project" >/dev/null 2>&1
peak_mb=$(echo "$(tail -1 "$work/time.txt") / 1024" | bc -l)
printf 'peak memory of the export on %d cores: %.1f MB maximum resident set size\n' "$all" "$peak_mb"

json_rows+=("{\"name\": \"ComparePeers\", \"cpu_x_memcpy\": $(num "$x_memcpy"), \"plain_cpu_ms\": $(num "$plain_ms"), \"plain_small_cpu_ms\": $(num "$plain_small_ms"), \"first_render_ms\": $(num "$first_ms")}")
json_rows+=("{\"name\": \"ComparePeers/cores:$all\", \"peak_mb\": $(num "$peak_mb"), \"large_speedup\": $(num "$large_speedup")}")
mkdir -p "$build"
(
    IFS=,
    echo "{\"benchmarks\": [${json_rows[*]}]}"
) >"$build/compare-peers.json"
echo
python3 "$here/bench/check-baseline.py" "$build/compare-peers.json" ${SAVE_BASELINE:+--save}
