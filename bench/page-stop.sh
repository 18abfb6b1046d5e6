#!/bin/bash
# How soon a page load stops once Esc asks for it, with the key coming inside each whole-page
# step of the load (the file's reading, each pass of the decoding into text, each step of the
# build), on large pages (goal: under 100 ms from the key to the load's return, the
# document the user had kept).
#
#   bench/page-stop.sh BUILD_DIR [SIZE]
#
# Pages: a generated English page and a generated Japanese page in Shift_JIS without a charset
# declaration (the converter's route and the Japanese sentence split) of SIZE bytes (default
# 10000000; bench/webdoc-big-page.py and bench/webdoc-japanese-page.py), a generated plain-text
# mail of the same size with quoted lines (the quote steps), and the largest real page under
# /usr/share/doc (the nodejs manual's all.html where installed). Each is opened through the text
# browser by `stop_bench` (bench/StopBench.cpp), which prints, per page, the build's time and
# its longest stretch without a look at the stop, then one line per step: the time from the key
# to its handler, from the key to the load's return, and whether the document was kept. Exits 1
# when the goal is missed anywhere.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
size=${2:-10000000}
export FERLANE_DATA_DIR=${FERLANE_DATA_DIR:-$build/share/ferlane}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 "$here/webdoc-big-page.py" "$tmp/english-$size.html" "$size"
python3 "$here/webdoc-japanese-page.py" "$tmp/japanese-$size.html" "$size"
python3 - "$tmp/mail-$size.txt" "$size" <<'PY'
import sys
out, size = sys.argv[1], int(sys.argv[2])
with open(out, "w") as f:
    written, k = 0, 0
    while written < size:
        k += 1
        block = ("On day %d the harbour wrote:\n> The boats came in at dawn. See http://example.org/%d\n"
                 "> > Earlier: write to harbour%d@example.com.\n>\n\nThanks, noted.\n\n\n\n" % (k, k, k))
        f.write(block)
        written += len(block)
PY
real=$(find /usr/share/doc -name '*.html' -type f -printf '%s %p\n' 2> /dev/null | sort -n | tail -n 1 | cut -d' ' -f2-)
"$build/bench/stop_bench" "$tmp/english-$size.html" "$tmp/japanese-$size.html" "$tmp/mail-$size.txt" ${real:+"$real"}
