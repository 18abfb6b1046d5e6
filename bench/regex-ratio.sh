#!/bin/sh
# VbRegExp against plain PCRE2-16 JIT on the same subjects, in one run: the medians of the CPU
# time of each pattern's two loops (bench/RegexBench.cpp) and their ratio, with its goal
# (typical page patterns at most 1.3, the shipped modules' hit patterns at most 1.5).
#   bench/regex-ratio.sh BUILD_DIR [REPETITIONS]
set -eu
bench="$1/bench/regex_bench"
reps=${2:-40}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# Interleaved repetitions: both loops of a pattern meet the same load of a shared machine.
"$bench" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true \
    --benchmark_format=json > "$out"
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {b["run_name"]: b for b in runs if b.get("aggregate_name") == "median"}
print("%-3s %10s %10s %6s %5s  %s" % ("#", "PCRE2 us", "VbRegExp us", "ratio", "goal", "pattern"))
for name, plain in sorted(median.items()):
    if not name.startswith("BM_PlainPcre2/"):
        continue
    n = name.split("/")[1]
    ours = median["BM_VbRegExp/" + n]
    ratio = ours["cpu_time"] / plain["cpu_time"]
    goal = 1.3 if int(n) < 3 else 1.5
    print("%-3s %10.1f %10.1f %6.2f %5.1f  %s%s" % (n, plain["cpu_time"], ours["cpu_time"], ratio, goal,
          ours.get("label", ""), "" if ratio <= goal else "  (over)"))
PY
