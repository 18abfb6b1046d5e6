# The real updater refuses a release not signed with the built-in release key: it installs
# nothing, starts the program again, and the program says why after its welcome.
first_start
build=$(cd "$(dirname "$FERLANE")/.." && pwd)
zelmark=$build/tools/updater/zelmark
tool=$build/tools/release/ferlane-release
[ -x "$zelmark" ] && [ -x "$tool" ] || fail "zelmark or ferlane-release is not built"
# The program as built: the updater waits only for this user's copy on this program folder,
# so the copies other scenarios run beside this one do not hold it.
program=$FERLANE
# A release signed with a key of this run, not the release key.
"$tool" keygen "$WORK/stranger.secret" > /dev/null || fail "no key pair"
mkdir -p "$WORK/release/bin"
printf 'not ours\n' > "$WORK/release/bin/marker"
tar -czf "$WORK/ferlane-9.9-linux.tar.gz" -C "$WORK/release" . || fail "tar failed"
"$tool" sign "$WORK/stranger.secret" 9.9 "$WORK/ferlane-9.9-linux.tar.gz" "$WORK/site" > /dev/null || fail "signing failed"
cp "$WORK/ferlane-9.9-linux.tar.gz" "$FERLANE_HOME/update.exe"
cp "$WORK/site/updurl.txt" "$FERLANE_HOME/update.statement"
: > "$LOG"
MARK=0
(cd "$FERLANE_HOME" && "$zelmark" "$program") > "$WORK/zelmark.txt" 2>&1 || fail "zelmark failed: $(cat "$WORK/zelmark.txt")"
# zelmark has started the program again and ended.
round=0
# The copy zelmark started is the one whose current folder is this scenario's program folder.
ours() {
  local pid
  for pid in $(pgrep -x "$(basename "$program")"); do
    [ "$(readlink "/proc/$pid/cwd")" = "$(cd "$FERLANE_HOME" && pwd -P)" ] && { echo "$pid"; return 0; }
  done
  return 1
}
until PID=$(ours); do
  [ $((round++)) -lt $ROUNDS ] || fail "the program was not started again"
  sleep 0.05
done
expect "Welcome. The update was not installed. The release statement is not signed by the project."
[ -e "$build/bin/marker" ] && fail "the refused release was installed"
[ -e "$FERLANE_HOME/update.exe" ] && fail "the refused download was kept"
key q
expect "Goodbye"
# Not a child of this shell: wait for it to go.
round=0
while kill -0 "$PID" 2>/dev/null; do
  [ $((round++)) -lt $ROUNDS ] || fail "the program did not end"
  sleep 0.05
done
PID=
