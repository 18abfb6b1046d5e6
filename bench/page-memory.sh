#!/bin/bash
# Peak memory of the program with one page open in the text browser, against the goal of
# 8 × the page's size + 100 MB.
#
#   bench/page-memory.sh DRIVER [SIZES]
#
# DRIVER is ferlane-testdriver; its `open` command reads the page as a local file through the
# HTTP client, builds the live document and keeps it in the browser's history, as the program
# does for a page the user opens. Pages: generated pages of SIZES bytes (default "1000000
# 10000000 52000000"; bench/webdoc-big-page.py), and hostile pages whose relative links would
# each carry a long base address (208 KB with 4,000 links, 2.3 MB with 45,000). Prints one
# line per page: name, size in MB, peak resident memory in MiB, the goal in MiB, and "ok" or
# "OVER"; exits 1 when any page is over its goal.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
driver=$1
sizes=${2:-1000000 10000000 52000000}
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

status=0
printf 'page\tMB\tpeak MiB\tgoal MiB\n'
for page in "$tmp"/*.html; do
  bytes=$(stat -c %s "$page")
  kib=$( { /usr/bin/time -f %M "$driver" open "$page" > "$tmp/out.txt"; } 2>&1 | tail -n 1)
  grep -q '^result	0$' "$tmp/out.txt" || { echo "$(basename "$page"): not opened"; status=1; }
  peak=$((kib / 1024))
  goal=$(( (8 * bytes + 100000000) / 1048576 ))
  verdict=ok
  [ "$peak" -le "$goal" ] || { verdict=OVER; status=1; }
  printf '%s\t%.1f\t%d\t%d\t%s\n' "$(basename "$page" .html)" "$(awk -v b="$bytes" 'BEGIN {print b / 1000000}')" \
    "$peak" "$goal" "$verdict"
done
exit $status
