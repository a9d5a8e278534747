#!/usr/bin/env python3
"""Compares a benchmark run with the figures kept in bench/baseline.json.

usage: check-baseline.py RESULT.json... [--save]

RESULT.json are Google Benchmark JSON outputs (--benchmark_out); with repetitions
(--benchmark_repetitions=N) the median of each figure is taken. The figures compared are
the ones that hold across machines and load: x_memcpy (a render over one copy of its
working image, lower is better), x_plain (a web option's cost over the plain export's,
lower is better), files_per_s (higher is better) and, from
compare-imagemagick.sh and compare-peers.sh, im_ratio (ImageMagick's time over
brevin-render's, higher is better) and peak_mb (lower is better; also bench_render's peak
memory of an 800 x 600 render at S = 9). From compare-peers.sh only: svg_ratio (rsvg-convert's
time over brevin-render's, higher is better), cpu_x_memcpy (the shadowed style's CPU time
per caption over a memcpy of its working image, lower is better), plain_cpu_ms and
plain_small_cpu_ms (the plain style's CPU time per caption, lower is better), large_speedup
(an 800 x 600 render's wall time on one core over that on all, higher is better) and
first_render_ms (start to exit of a plain project's one-image export, lower is better). A figure more than 10 % worse than the baseline is marked "WORSE"; that
needs a note saying why in the change that causes it. --save puts this run's figures into
the baseline, keeping the others. The exit status is 0 either way: on a busy machine
single runs swing, so the marks are for a person to read.
"""
import json
import os
import sys

BASELINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "baseline.json")
# counter name -> True when a higher value is better
FIGURES = {"x_memcpy": False, "files_per_s": True, "im_ratio": True, "peak_mb": False,
           "x_plain": False, "svg_ratio": True, "cpu_x_memcpy": False, "plain_cpu_ms": False,
           "plain_small_cpu_ms": False, "large_speedup": True, "first_render_ms": False}
LIMIT = 0.10


def figures(paths):
    # With --benchmark_repetitions the median of the repetitions stands for the benchmark.
    single, median = {}, {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            aggregate = b.get("run_type") == "aggregate"
            if aggregate and b.get("aggregate_name") != "median":
                continue
            for counter in FIGURES:
                if counter in b:
                    key = b.get("run_name", b["name"]) + " " + counter
                    (median if aggregate else single)[key] = float(b[counter])
    single.update(median)
    return single


def main(argv):
    save = "--save" in argv
    paths = [a for a in argv if a != "--save"]
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    now = figures(paths)
    try:
        with open(BASELINE, encoding="utf-8") as f:
            before = json.load(f)
    except FileNotFoundError:
        before = None
    if save:
        kept = dict(before or {})
        kept.update(now)
        with open(BASELINE, "w", encoding="utf-8") as f:
            json.dump(dict(sorted(kept.items())), f, indent=1)
            f.write("\n")
        print(f"baseline written: {BASELINE} ({len(now)} figures from this run)")
        return 0
    if before is None:
        print(f"no baseline at {BASELINE}; run with --save to keep this run's figures")
        return 0
    worse = 0
    print(f"{'figure':44} {'baseline':>10} {'now':>10} {'change':>8}")
    for key in sorted(now):
        if key not in before:
            print(f"{key:44} {'-':>10} {now[key]:10.3f}      new")
            continue
        old, new = before[key], now[key]
        higher_better = FIGURES[key.rsplit(" ", 1)[1]]
        change = (new - old) / old if old else 0.0
        bad = -change if higher_better else change
        mark = "  WORSE" if bad > LIMIT else ""
        worse += bool(mark)
        print(f"{key:44} {old:10.3f} {new:10.3f} {change:+8.1%}{mark}")
    print(f"{worse} figure(s) more than {LIMIT:.0%} worse than the baseline"
          if worse else f"no figure more than {LIMIT:.0%} worse than the baseline")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
