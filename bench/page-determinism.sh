#!/bin/bash
# Builds the documents of two generated 10 MB pages, one Japanese and one English, twice each
# with the `page` driver command: once as the machine is, and once while HOGS processes (default
# 2; the build machine is shared) keep cores busy and the driver itself runs at the lowest
# priority. The documents must be byte for byte the
# same (nothing in the page pipeline or the regular expressions reads the clock); the times
# show what the load costs.
#
#   [HOGS=N] bench/page-determinism.sh DRIVER [SIZE_BYTES]
set -uo pipefail

driver=$1
size=${2:-10000000}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
hogs=()
cleanup() {
  for pid in "${hogs[@]}"; do kill "$pid" 2> /dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT

python3 "$here/webdoc-big-page.py" "$tmp/en.html" "$size"
python3 - "$tmp/ja.html" "$size" << 'PY'
import sys
out, size = sys.argv[1], int(sys.argv[2])
parts = ['<html><head><meta charset="utf-8"><title>日本語の大きなページ</title></head><body>\n']
n = 0
total = len(parts[0].encode())
while total < size:
    n += 1
    p = ('<h2 id="s%d">第%d節</h2><p id=p%d>これは%d番目の段落です。値は３．５と1,000です、'
         '次の文！質問？ 連絡先は a%d@example.jp、詳しくは https://example.jp/%d を見てください。</p>\n'
         % (n, n, n, n, n, n))
    parts.append(p)
    total += len(p.encode())
parts.append('</body></html>\n')
open(out, 'w', encoding='utf-8').write(''.join(parts))
PY

status=0
for lang in ja en; do
  start=$(date +%s.%N)
  "$driver" page "$tmp/$lang.html" > "$tmp/$lang.quiet" 2> /dev/null
  quiet=$(echo "$(date +%s.%N) - $start" | bc)
  for _ in $(seq "${HOGS:-2}"); do (while :; do :; done) & hogs+=($!); done
  start=$(date +%s.%N)
  nice -n 19 "$driver" page "$tmp/$lang.html" > "$tmp/$lang.loaded" 2> /dev/null
  loaded=$(echo "$(date +%s.%N) - $start" | bc)
  for pid in "${hogs[@]}"; do kill "$pid" 2> /dev/null; done
  hogs=()
  lines=$(wc -l < "$tmp/$lang.quiet")
  if cmp -s "$tmp/$lang.quiet" "$tmp/$lang.loaded"; then
    printf '%s: %s lines, the same document; %.1f s quiet, %.1f s loaded\n' "$lang" "$lines" "$quiet" "$loaded"
  else
    printf '%s: DIFFERENT documents (%s and %s lines)\n' "$lang" "$lines" "$(wc -l < "$tmp/$lang.loaded")"
    status=1
  fi
done
exit $status
