#!/bin/bash
# Compares building a page document with `w3m -dump` and `lynx -dump` on the same pages, in
# one run, and prints the time ratio per page.
#
#   bench/compare-page.sh [BUILD_DIR]      (default: build)
#
# Corpus: HTML pages of the Debian Reference (debian-reference-en and -ja, English and
# Japanese) and a generated page of about 1 MB (deep nesting, tables, many links and character
# references; bench/webdoc-big-page.py writes it into a temporary folder).
#
# Columns (milliseconds, best of ROUNDS runs, default 5):
#   build   the page document built in-process (bench/webdoc_page_bench: character-code
#           detection and conversion, page body, HTML to marked text, document build)
#   driver  `ferlane-testdriver page FILE` as a whole process (program start included)
#   w3m     `w3m -dump -T text/html FILE`       lynx  `lynx -dump -force_html FILE`
# and the ratios build/w3m, build/lynx and driver/w3m (below 1 is faster); then the peak
# resident memory (MiB, one more run under /usr/bin/time) of the driver, w3m and lynx, and
# driver/w3m.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
build=$(cd "$build" && pwd)
bench=$build/bench/webdoc_page_bench
driver=$build/tests/support/driver/ferlane-testdriver
export FERLANE_DATA_DIR=${FERLANE_DATA_DIR:-$build/share/ferlane}
rounds=${ROUNDS:-5}

for tool in "$bench" "$driver"; do
  [ -x "$tool" ] || { echo "missing $tool (build the targets webdoc_page_bench and ferlane-testdriver)" >&2; exit 2; }
done
for tool in w3m lynx python3; do
  command -v "$tool" > /dev/null || { echo "missing $tool" >&2; exit 2; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$here/webdoc-big-page.py" "$tmp/generated-1mb.html"

pages=()
for name in index ch01 ch02 ch05 ch09 apa; do
  for lang in en ja; do
    f=/usr/share/debian-reference/$name.$lang.html
    [ -f "$f" ] && pages+=("$f")
  done
done
pages+=("$tmp/generated-1mb.html")
# CORPUS=full adds the largest pages of the nodejs and valgrind manuals and of the other
# Debian documentation under /usr/share/doc, and generated pages of 100 KB, 4 MB and 16 MB.
if [ "${CORPUS:-}" = full ]; then
  for f in /usr/share/doc/nodejs/api/all.html /usr/share/doc/nodejs/api/fs.html \
           /usr/share/doc/nodejs/api/index.html /usr/share/doc/valgrind/html/manual-core.html \
           /usr/share/doc/valgrind/html/mc-manual.html /usr/share/doc/valgrind/html/index.html \
           /usr/share/doc/nettle-dev/nettle.html /usr/share/doc/ccache/manual.html \
           /usr/share/doc/bzip2/manual.html; do
    [ -f "$f" ] && pages+=("$f")
  done
  for size in 100000 4000000 16000000; do
    python3 "$here/webdoc-big-page.py" "$tmp/generated-$((size / 1000))k.html" "$size"
    pages+=("$tmp/generated-$((size / 1000))k.html")
  done
fi

python3 - "$bench" "$driver" "$rounds" "${pages[@]}" <<'PY'
import csv, io, os, subprocess, sys, time

bench, driver, rounds, pages = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
null = subprocess.DEVNULL

def best_process(argv):
    best = None
    for _ in range(rounds):
        start = time.perf_counter()
        subprocess.run(argv, stdout=null, stderr=null, check=False)
        elapsed = (time.perf_counter() - start) * 1000
        best = elapsed if best is None else min(best, elapsed)
    return best

def peak_mib(argv):
    """Peak resident memory of one run, in MiB, as /usr/bin/time reports it."""
    out = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=null,
                         stderr=subprocess.PIPE, text=True, check=False).stderr
    return int(out.strip().splitlines()[-1]) / 1024

def best_inprocess(page):
    out = subprocess.run([bench, page, "--benchmark_format=csv",
                          "--benchmark_repetitions=%d" % rounds, "--benchmark_min_time=0.2"],
                         capture_output=True, text=True, check=True).stdout
    rows = [r for r in csv.DictReader(io.StringIO(out[out.index("name,"):]))
            if not r["name"].endswith(("_mean", "_median", "_stddev", "_cv"))]
    factor = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}
    return min(float(r["real_time"]) * factor[r["time_unit"]] for r in rows)

print("%-26s %8s %8s %8s %8s %8s %9s %10s %10s %7s %7s %7s %8s" % (
    "page", "KiB", "build", "driver", "w3m", "lynx", "build/w3m", "build/lynx", "driver/w3m",
    "drvMiB", "w3mMiB", "lynxMiB", "mem/w3m"))
slower, over_half, behind_lynx, over_memory = [], [], [], []
for page in pages:
    size = os.path.getsize(page) / 1024
    ours = best_inprocess(page)
    runs = ([driver, "page", page], ["w3m", "-dump", "-T", "text/html", page],
            ["lynx", "-dump", "-force_html", page])
    whole, w3m, lynx = (best_process(argv) for argv in runs)
    mem = [peak_mib(argv) for argv in runs]
    name = os.path.basename(page)
    print("%-26s %8.0f %8.1f %8.1f %8.1f %8.1f %9.2f %10.2f %10.2f %7.1f %7.1f %7.1f %8.2f" % (
        name, size, ours, whole, w3m, lynx, ours / w3m, ours / lynx, whole / w3m,
        mem[0], mem[1], mem[2], mem[0] / mem[1]))
    sys.stdout.flush()
    if ours >= w3m:
        slower.append(name)
    if ours > 0.5 * w3m:
        over_half.append(name)
    if ours >= lynx:
        behind_lynx.append(name)
print()
print("build slower than w3m -dump on: " + (", ".join(slower) if slower else "no page"))
print("build over 0.5 x w3m -dump on: " + (", ".join(over_half) if over_half else "no page"))
print("build not faster than lynx -dump on: " + (", ".join(behind_lynx) if behind_lynx else "no page"))
PY
