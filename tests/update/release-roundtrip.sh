#!/bin/bash
# release-roundtrip.sh RELEASE_TOOL SERVER DRIVER
# A release made with the release tool, published on a local web server, is accepted by the
# update command and installed by the updater; an older release, made and signed the same way,
# is refused and nothing is installed. A throwaway key pair stands in for the release key.
set -u
TOOL=$1 SERVER=$2 DRIVER=$3
WORK=$(mktemp -d "${TMPDIR:-/tmp}/ferlane-release.XXXXXX")
WEB_PID=
cleanup() {
  [ -n "$WEB_PID" ] && kill "$WEB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The fixture caption's text of the entry NAME ("≪N≫", N as data/names/CaptionEntries.h names it).
CAPTION_NAMES=$(cd "$(dirname "$0")/../../data/names" && pwd)/CaptionEntries.h
caption() {
  local n
  n=$(sed -n "s/^ *X($1, *\([0-9]*\),.*/\1/p" "$CAPTION_NAMES")
  [ -n "$n" ] || fail "no caption entry is named $1"
  printf '≪%s≫' "$n"
}

# A key pair for this run only; the secret half stays outside any working tree.
"$TOOL" keygen "$WORK/release.secret" > "$WORK/keygen.txt" || fail "keygen failed"
key=$(sed -n 's/^public key (hex): //p' "$WORK/keygen.txt")
[ ${#key} -eq 64 ] || fail "no public key printed: $(cat "$WORK/keygen.txt")"
[ "$(stat -c %a "$WORK/release.secret")" = 600 ] || fail "the secret key file is readable by others"
# The tool never writes a secret key into a git working tree.
mkdir -p "$WORK/repo/.git"
"$TOOL" keygen "$WORK/repo/release.secret" > /dev/null 2>&1 && fail "a key was made inside a working tree"
[ -e "$WORK/repo/release.secret" ] && fail "a key file was left inside a working tree"

# release VERSION: the installed tree of that version, packed and signed into the site.
release() {
  rm -rf "$WORK/tree" "$WORK/site"
  mkdir -p "$WORK/tree/bin" "$WORK/tree/share/ferlane" "$WORK/site/fl"
  printf 'ferlane %s\n' "$1" > "$WORK/tree/bin/ferlane"
  printf 'data of %s\n' "$1" > "$WORK/tree/share/ferlane/version-note"
  tar -czf "$WORK/site/fl/ferlane-$1-linux.tar.gz" -C "$WORK/tree" . || fail "tar failed"
  "$TOOL" sign "$WORK/release.secret" "$1" "$WORK/site/fl/ferlane-$1-linux.tar.gz" "$WORK/site/fl" > /dev/null ||
    fail "signing $1 failed"
}

serve() {
  [ -n "$WEB_PID" ] && kill "$WEB_PID" 2>/dev/null
  rm -f "$WORK/web.in" "$WORK/web.port"
  mkfifo "$WORK/web.in"
  "$SERVER" "$WORK/site" < "$WORK/web.in" > "$WORK/web.port" 2> /dev/null &
  WEB_PID=$!
  exec 9> "$WORK/web.in"
  local n=0
  until [ -s "$WORK/web.port" ]; do
    n=$((n + 1)); [ $n -le 400 ] || fail "the web server did not start"
    sleep 0.05
  done
  PORT=$(head -n 1 "$WORK/web.port")
}

# update [RUNNING]: the program at version RUNNING (1.24) runs its update command against the site.
update() {
  rm -rf "$WORK/home"
  "$DRIVER" update --home "$WORK/home" --site "http://127.0.0.1:$PORT/" --key "$key" --prefix "$WORK/prefix" \
    --running "${1:-1.24}" > "$WORK/out.txt" 2>&1 || fail "the driver failed: $(cat "$WORK/out.txt")"
}

mkdir -p "$WORK/prefix/bin"
printf 'ferlane 1.24\n' > "$WORK/prefix/bin/ferlane"

release 1.3
serve
update
grep -qx "exit" "$WORK/out.txt" || fail "the release was not accepted: $(cat "$WORK/out.txt")"
grep -qx "message" "$WORK/out.txt" || fail "the updater did not finish: $(cat "$WORK/out.txt")"
grep -qxF "restart	$WORK/prefix/bin/ferlane" "$WORK/out.txt" || fail "the program was not started again"
[ "$(cat "$WORK/prefix/bin/ferlane")" = "ferlane 1.3" ] || fail "the new program was not installed"
[ "$(cat "$WORK/prefix/share/ferlane/version-note")" = "data of 1.3" ] || fail "the new data was not installed"

# An older release, properly signed, is refused: nothing is downloaded or installed.
printf 'ferlane 1.24\n' > "$WORK/prefix/bin/ferlane"
rm -rf "$WORK/prefix/share"
release 1.2
printf '1.3' > "$WORK/site/fl/version.txt"  # the version check still offers an update
serve
update
grep -qxF "said	$(caption UpdateFailed)$(caption VersionNotNewer)" "$WORK/out.txt" || fail "the older release was not refused: $(cat "$WORK/out.txt")"
grep -qx "exit" "$WORK/out.txt" && fail "the older release led to an update exit"
[ "$(cat "$WORK/prefix/bin/ferlane")" = "ferlane 1.24" ] || fail "the older release was installed"
[ -e "$WORK/prefix/share" ] && fail "the older release's data was installed"

# Minor version 10 comes after 9: release 0.100 (0.10.0) is offered to 0.90 and installed.
printf 'ferlane 0.90\n' > "$WORK/prefix/bin/ferlane"
release 0.100
serve
update 0.90
grep -qx "exit" "$WORK/out.txt" || fail "0.100 was not accepted over 0.90: $(cat "$WORK/out.txt")"
[ "$(cat "$WORK/prefix/bin/ferlane")" = "ferlane 0.100" ] || fail "0.100 was not installed over 0.90"

# The tool signs into the site's folder only a version that comes after the one it holds.
for version in 0.90 0.100 0.99 0.9; do
  "$TOOL" sign "$WORK/release.secret" "$version" "$WORK/site/fl/ferlane-0.100-linux.tar.gz" "$WORK/site/fl" \
    > "$WORK/sign.txt" 2>&1 && fail "version $version was signed after 0.100"
  [ "$(cat "$WORK/site/fl/version.txt")" = 0.100 ] || fail "a refused $version changed version.txt"
done
"$TOOL" sign "$WORK/release.secret" 0.101 "$WORK/site/fl/ferlane-0.100-linux.tar.gz" "$WORK/site/fl" > /dev/null ||
  fail "0.101 was not signed after 0.100"
[ "$(cat "$WORK/site/fl/version.txt")" = 0.101 ] || fail "version.txt does not name 0.101"
echo "PASS: a release made with the release tool is installed, an older one refused, 0.100 comes after 0.90"
