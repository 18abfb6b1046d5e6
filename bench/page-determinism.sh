#!/bin/bash
# Builds the documents of two generated 10 MB pages, one Japanese and one English, with the
# `page` driver command three times each: once as the machine is; once while HOGS processes
# (default 2; the build machine is shared) keep cores busy and the driver itself runs at the
# lowest priority; and once on half a processor, the driver pinned to processor 0 beside a busy
# loop pinned there too. Then it runs a global "<[^>]+>" (`regex -g --execute`) over a generated
# 8 MB page of exactly 363,653 tags, quiet and on half a processor. The documents must be byte
# for byte the same and every tag must be found each time (nothing in the page pipeline or the
# regular expressions reads the clock); the times show what the load costs.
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
# 363,653 tags in 8,000,000 bytes: paragraphs of two tags and a last "<br>", their words
# filling the page to its size.
python3 - "$tmp/tags.html" << 'PY'
import sys
tags, size = 363653, 8_000_000
pairs = tags // 2
head, tail = '', '<br>\n'
words = size - len(head) - len(tail) - pairs * len('<p></p>\n')
parts = [head]
for i in range(pairs):
    n = words // pairs + (1 if i < words % pairs else 0)
    parts.append('<p>' + ('word ' * (n // 5 + 1))[:n] + '</p>\n')
parts.append(tail)
open(sys.argv[1], 'w').write(''.join(parts))
PY

# busy N: N busy loops, or one pinned to processor 0 with "pinned".
busy() {
  if [ "$1" = pinned ]; then
    taskset -c 0 bash -c 'while :; do :; done' & hogs+=($!)
  else
    for _ in $(seq "$1"); do (while :; do :; done) & hogs+=($!); done
  fi
}
calm() {
  for pid in "${hogs[@]}"; do kill "$pid" 2> /dev/null; done
  hogs=()
}
# timed OUT COMMAND...: runs COMMAND with its output in OUT and prints the seconds it took.
timed() {
  local out=$1 start
  shift
  start=$(date +%s.%N)
  "$@" > "$out" 2> /dev/null
  echo "$(date +%s.%N) - $start" | bc
}

status=0
for lang in ja en; do
  quiet=$(timed "$tmp/$lang.quiet" "$driver" page "$tmp/$lang.html")
  busy "${HOGS:-2}"
  loaded=$(timed "$tmp/$lang.loaded" nice -n 19 "$driver" page "$tmp/$lang.html")
  calm
  busy pinned
  half=$(timed "$tmp/$lang.half" taskset -c 0 "$driver" page "$tmp/$lang.html")
  calm
  lines=$(wc -l < "$tmp/$lang.quiet")
  if cmp -s "$tmp/$lang.quiet" "$tmp/$lang.loaded" && cmp -s "$tmp/$lang.quiet" "$tmp/$lang.half"; then
    printf '%s: %s lines, the same document; %.1f s quiet, %.1f s loaded, %.1f s on half a processor\n' \
      "$lang" "$lines" "$quiet" "$loaded" "$half"
  else
    printf '%s: DIFFERENT documents (%s, %s and %s lines)\n' "$lang" "$lines" \
      "$(wc -l < "$tmp/$lang.loaded")" "$(wc -l < "$tmp/$lang.half")"
    status=1
  fi
done

quiet=$(timed "$tmp/tags.quiet" "$driver" regex -g --execute '<[^>]+>' < "$tmp/tags.html")
busy pinned
half=$(timed "$tmp/tags.half" taskset -c 0 "$driver" regex -g --execute '<[^>]+>' < "$tmp/tags.html")
calm
count=$(head -n 1 "$tmp/tags.quiet")
if [ "$count" = count=363653 ] && cmp -s "$tmp/tags.quiet" "$tmp/tags.half"; then
  printf 'tags: %s bytes, every one of 363,653 tags found, the same list; %.1f s quiet, %.1f s on half a processor\n' \
    "$(stat -c %s "$tmp/tags.html")" "$quiet" "$half"
else
  printf 'tags: %s quiet, %s on half a processor, expected count=363653\n' "$count" "$(head -n 1 "$tmp/tags.half")"
  status=1
fi
exit $status
