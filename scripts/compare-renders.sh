#!/usr/bin/env bash
# Renders random styles with the exporter of a git revision and with the current tree and
# compares every image byte for byte.
#
#   scripts/compare-renders.sh REV [COUNT [SEED]]
#
# REV is built in a temporary worktree (removed afterwards), the current tree in build/
# (BUILD_DIR= chooses another; BUILD_TYPE= the type of both builds, default RelWithDebInfo).
# The styles (COUNT, default 500, seed SEED, default 1) are written once as project files by
# the current tree's random_styles and rendered by each build's brevin-render as PNG. Exits
# 0 when every image is the same, 1 naming the first style that differs. A style whose
# images differ only while the machine is busy (rendered again one at a time, both builds
# agree) or differ from run to run is listed and left out.
set -euo pipefail

if [[ $# -lt 1 ]]; then
    echo "usage: $0 REV [COUNT [SEED]]" >&2
    exit 2
fi
rev=$1
count=${2:-500}
seed=${3:-1}
root=$(git rev-parse --show-toplevel)
build=${BUILD_DIR:-$root/build}
type=${BUILD_TYPE:-RelWithDebInfo}
jobs=$(nproc)

tmp=$(mktemp -d)
cleanup() {
    git -C "$root" worktree remove --force "$tmp/old" >/dev/null 2>&1 || true
    rm -rf "$tmp"
}
trap cleanup EXIT

commit=$(git -C "$root" rev-parse --verify "$rev^{commit}")
echo "== building $rev ($commit) in a temporary worktree"
git -C "$root" worktree add --detach "$tmp/old" "$commit" >/dev/null
cmake -S "$tmp/old" -B "$tmp/old-build" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
cmake --build "$tmp/old-build" --target brevin-render >/dev/null
echo "== building the current tree in $build"
if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
fi
cmake --build "$build" --target brevin-render random_styles >/dev/null

mkdir -p "$tmp/styles"
"$build/bin/random_styles" "$tmp/styles" "$count" "$seed"

render() {  # render EXPORTER OUTDIR: every style into OUTDIR/NNN
    local exporter=$1 out=$2
    mkdir -p "$out"
    ls "$tmp/styles" | sed -n 's/^style-\([0-9]*\)\.btn$/\1/p' |
        xargs -P "$jobs" -I{} sh -c \
            'mkdir -p "$2/$3" && QT_QPA_PLATFORM=offscreen "$1" -q -f png -o "$2/$3" "$4/style-$3.btn" >"$2/$3.log" 2>&1; echo $? >"$2/$3.rc"' \
            _ "$exporter" "$out" {} "$tmp/styles"
}
echo "== rendering $count styles with both builds"
start=$(date +%s)
render "$tmp/old-build/bin/brevin-render" "$tmp/before"
render "$build/bin/brevin-render" "$tmp/after"
echo "   took $(($(date +%s) - start)) s"

# The images of style N rendered by EXPORTER alone on the machine, as one checksum.
alone() {  # alone EXPORTER N
    rm -rf "$tmp/again" && mkdir -p "$tmp/again"
    QT_QPA_PLATFORM=offscreen "$1" -q -f png -o "$tmp/again" "$tmp/styles/style-$2.btn" \
        >/dev/null 2>&1 || true
    (cd "$tmp/again" && ls && cat ./*) 2>/dev/null | md5sum
}

images=0
unstable=()
for n in $(ls "$tmp/styles" | sed -n 's/^style-\([0-9]*\)\.btn$/\1/p' | sort); do
    b=$tmp/before/$n a=$tmp/after/$n
    why=
    if ! cmp -s "$b.rc" "$a.rc"; then
        why="exit status $(cat "$b.rc") before, $(cat "$a.rc") after"
    elif ! diff -q <(cd "$b" && ls) <(cd "$a" && ls) >/dev/null; then
        why="other files written"
    else
        for f in $(cd "$b" && ls); do
            images=$((images + 1))
            if ! cmp -s "$b/$f" "$a/$f"; then
                why="$f differs"
                break
            fi
        done
    fi
    if [[ -n $why ]]; then
        # Rendered again, one at a time: a style whose images came out otherwise only while
        # the machine was busy with the other renders (both builds agree when alone, or a
        # build disagrees with itself) says nothing about the change; it is listed, not
        # counted as a difference.
        before=$(alone "$tmp/old-build/bin/brevin-render" "$n")
        after=$(alone "$build/bin/brevin-render" "$n")
        if [[ $before == "$after" || $before != "$(alone "$tmp/old-build/bin/brevin-render" "$n")" ||
            $after != "$(alone "$build/bin/brevin-render" "$n")" ]]; then
            unstable+=("style-$n.btn")
            continue
        fi
        echo "FIRST DIFFERENCE: style-$n.btn: $why"
        echo "--- the style:"
        cat "$tmp/styles/style-$n.btn"
        exit 1
    fi
done
if [[ ${#unstable[@]} -gt 0 ]]; then
    echo "NOT COMPARED (they render differently from run to run, or only under load):" \
        "${unstable[*]}"
fi
echo "OK: $count styles, $images images, byte for byte the same as $rev" \
    "(${#unstable[@]} styles not compared)"
