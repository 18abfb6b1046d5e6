#!/bin/bash
# Peak memory of the program with one page open in the text browser, against the goal of
# 8 × the page's size + 100 MB.
#
#   bench/page-memory.sh DRIVER [SIZES] [FERLANE]
#
# DRIVER is ferlane-testdriver; its `open` command fetches the page through the HTTP client
# from a local web server (ROUTE=file reads it as a local file instead), decodes it, builds the
# live document and keeps it in the browser's history, as the program does for a page the user
# opens; each page is opened by a process of its own, so peaks do not add up. Pages: generated
# pages of SIZES bytes (default "1000000 10000000 52000000"; bench/webdoc-big-page.py), a
# generated Japanese page of the largest size in Shift_JIS without a declaration (the
# converter's route), and hostile pages whose relative links would each carry a long base
# address (208 KB with 4,000 links, 2.3 MB with 45,000). Prints one line per page: name, size
# in MB, peak resident memory in MiB, the goal in MiB, and "ok" or "OVER"; exits 1 when any
# page is over its goal. With FERLANE (build/app/ferlane), the program itself then opens the
# largest generated page as a user does (bench/program-memory.sh), and its peak counts too.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
driver=$1
sizes=${2:-1000000 10000000 52000000}
ferlane=${3:-}
route=${ROUTE:-http}
export FERLANE_DATA_DIR=${FERLANE_DATA_DIR:-$(cd "$(dirname "$driver")/../../.." && pwd)/share/ferlane}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for s in $sizes; do
  python3 "$here/webdoc-big-page.py" "$tmp/generated-$s.html" "$s"
done
# A long base address and thousands of short relative links.
hostile() {
  python3 - "$1" "$2" "$3" <<'PY'
import sys
out, base_len, links = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with open(out, "w") as f:
    f.write('<html><head><title>Hostile</title><base href="http://example.org/%s/"></head><body>\n'
            % ("b" * base_len))
    for k in range(links):
        f.write('<p><a href="p%d.html">link %d</a></p>\n' % (k, k))
    f.write("</body></html>\n")
PY
}
hostile "$tmp/base-208k.html" 50000 4000
hostile "$tmp/base-2m.html" 50000 45000
# Japanese text with links and headlines in Shift_JIS, no charset declared.
largest=$(printf '%s\n' $sizes | sort -n | tail -n 1)
python3 "$here/webdoc-japanese-page.py" "$tmp/japanese-$largest.html" "$largest"

if [ "$route" = http ]; then
  python3 "$here/serve-folder.py" "$tmp" > "$tmp/server.port" &
  server=$!
  trap 'kill "$server" 2>/dev/null; rm -rf "$tmp"' EXIT
  while [ ! -s "$tmp/server.port" ]; do
    kill -0 "$server" 2>/dev/null || { echo "the local web server did not start"; exit 1; }
    sleep 0.05
  done
  port=$(head -n 1 "$tmp/server.port")
fi

status=0
printf 'page\tMB\tpeak MiB\tgoal MiB\n'
for page in "$tmp"/*.html; do
  bytes=$(stat -c %s "$page")
  target=$page
  [ "$route" = http ] && target="http://127.0.0.1:$port/$(basename "$page")"
  kib=$( { /usr/bin/time -f %M "$driver" open "$target" > "$tmp/out.txt"; } 2>&1 | tail -n 1)
  grep -q '^result	0$' "$tmp/out.txt" || { echo "$(basename "$page"): not opened"; status=1; }
  peak=$((kib / 1024))
  goal=$(( (8 * bytes + 100000000) / 1048576 ))
  verdict=ok
  [ "$peak" -le "$goal" ] || { verdict=OVER; status=1; }
  printf '%s\t%.1f\t%d\t%d\t%s\n' "$(basename "$page" .html)" "$(awk -v b="$bytes" 'BEGIN {print b / 1000000}')" \
    "$peak" "$goal" "$verdict"
done
if [ -n "$ferlane" ]; then
  echo "the program, driven by keys on a display of its own:"
  "$here/program-memory.sh" "$ferlane" "$largest" || status=1
fi
exit $status
