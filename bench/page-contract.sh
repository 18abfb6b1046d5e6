#!/bin/bash
# Checks that two builds give the same output of the `page` and `regex` driver commands, byte
# for byte, on real and generated pages: run it before and after a change to the page pipeline
# or to VbRegExp.
#
#   bench/page-contract.sh BASE_DRIVER NEW_DRIVER [SIZES]
#
# BASE_DRIVER and NEW_DRIVER are ferlane-testdriver binaries (copy the one built before the
# change aside, together with ferlane-testdriver-all beside it, which runs every command but
# `page`). Corpus: every HTML page under /usr/share/doc (Debian documentation in English
# and Japanese, the nodejs and valgrind manuals where installed) and /usr/share/debian-reference,
# each as a page document (and the first 40 also as a plain-text document), plus generated
# pages of SIZES bytes (default "100000 1000000 4000000"; bench/webdoc-big-page.py). The regex
# command runs the typical module patterns (global Execute and Replace, case ignored or not) on
# the 40 largest pages. Prints the pages that differ and exits 1 when any does; a page whose
# output the old build does not reproduce itself (older builds had time limits) is listed as
# unstable. The regex command exits 4 where an expression stopped at its work limit. With
# KEEP_DIFFS=DIR, the two outputs of each pair that differs are kept there (N.old, N.new and
# N.label) to be read and classified. TRIES=1 compares each pair once (builds with work limits
# give the same output on every run).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
base=$1
new=$2
sizes=${3:-100000 1000000 4000000}
export FERLANE_DATA_DIR=${FERLANE_DATA_DIR:-$(cd "$(dirname "$new")/../../.." && pwd)/share/ferlane}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pages=()
while IFS= read -r f; do pages+=("$f"); done < <(find /usr/share/doc /usr/share/debian-reference \
    -name '*.html' -type f 2> /dev/null | sort)
for s in $sizes; do
  python3 "$here/webdoc-big-page.py" "$tmp/generated-$s.html" "$s"
  pages+=("$tmp/generated-$s.html")
done

differ=0
unstable=0
checked=0
# Builds before the work limits stopped expressions at a time limit (100 ms a call), so on the
# largest pages a loaded machine could cut a result short in one run and not in the other: a
# pair that differs is run again, up to three times, and counts as differing only when it never
# agrees. Builds with work limits give the same output on every run.
compare() {  # label, then the arguments of the driver
  local label=$1
  shift
  local try ra rb
  checked=$((checked + 1))
  for try in $(seq 1 "${TRIES:-3}"); do
    "$base" "$@" > "$tmp/a" 2> /dev/null < "${STDIN:-/dev/null}"
    ra=$?
    "$new" "$@" > "$tmp/b" 2> /dev/null < "${STDIN:-/dev/null}"
    rb=$?
    if [ $ra = $rb ] && cmp -s "$tmp/a" "$tmp/b"; then
      [ $try = 1 ] || echo "agrees on run $try: $label"
      return
    fi
  done
  # The old build against itself: where it does not agree either, the page is beyond what
  # the time limits let finish alike (the 8 MB nodejs manual on a loaded machine).
  "$base" "$@" > "$tmp/c" 2> /dev/null < "${STDIN:-/dev/null}"
  if ! cmp -s "$tmp/a" "$tmp/c"; then
    echo "UNSTABLE (the old build differs from itself at the time limits): $label"
    unstable=$((unstable + 1))
    return
  fi
  echo "DIFFERS: $label"
  differ=$((differ + 1))
  if [ -n "${KEEP_DIFFS:-}" ]; then
    mkdir -p "$KEEP_DIFFS"
    cp "$tmp/a" "$KEEP_DIFFS/$differ.old"
    cp "$tmp/b" "$KEEP_DIFFS/$differ.new"
    echo "$label" > "$KEEP_DIFFS/$differ.label"
  fi
}

for page in "${pages[@]}"; do
  compare "page $page" page "$page"
done
for page in "${pages[@]:0:40}"; do
  compare "page --plain $page" page --plain "$page"
done

largest=()
while IFS= read -r f; do largest+=("$f"); done < <(ls -S "${pages[@]}" | head -40)
patterns=('<a href="([^"]*)"[^>]*>(.*?)</a>' '<p>(.*?)</p>' '<[^>]+>' '<h([1-6])[^>]*>(.*?)</h\1>'
          '\s+' '(\w+)@(\w+)\.(com|org)')
for page in "${largest[@]}"; do
  for p in "${patterns[@]}"; do
    STDIN=$page compare "regex -g --execute '$p' < $page" regex -g --execute "$p"
    STDIN=$page compare "regex -i -g --execute '$p' < $page" regex -i -g --execute "$p"
  done
  STDIN=$page compare "regex -g --replace < $page" regex -g --replace '[$1]' '<a href="([^"]*)"[^>]*>'
  STDIN=$page compare "regex --test < $page" regex --test '<title>(.*?)</title>'
done

echo "$checked outputs compared, $differ differ, $unstable unstable in the old build itself"
[ $differ = 0 ]
