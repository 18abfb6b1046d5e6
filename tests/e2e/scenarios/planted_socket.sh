# A socket that another program put where a running copy would listen never sends the program
# away without a word: it starts, speaks, and a second copy still finds it.
first_start
hash=$(printf '%s' "$FERLANE_HOME" | sha1sum | cut -c1-16)
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
plant() {
  python3 -c '
import os, socket, sys
s = socket.socket(socket.AF_UNIX)
path = sys.argv[1]
if os.path.exists(path): os.unlink(path)
s.bind(path); s.listen(4); print("ready", flush=True)
while True:
    c, _ = s.accept()
    while c.recv(64): pass
' "$1" > "$WORK/plant.$2" 2>&1 &
  echo $! >> "$WORK/planters"
  local round=0
  until grep -q ready "$WORK/plant.$2" 2>/dev/null; do
    [ $((round++)) -lt $ROUNDS ] || fail "the planted socket did not come up"
    sleep 0.05
  done
}
trap 'xargs -r kill < "$WORK/planters" 2>/dev/null; cleanup' EXIT
# Where any local user could put it, and where the program's own socket goes.
plant "${TMPDIR:-/tmp}/ferlane-$(id -u)-$hash" tmp
plant "$XDG_RUNTIME_DIR/ferlane-$hash" runtime
start
expect "Welcome"
key q
expect_exit 0
# A stale socket of our own (the file is left, nobody listens) does not stop a start either.
xargs -r kill < "$WORK/planters"; : > "$WORK/planters"
start
expect "Welcome"
"$FERLANE" > "$WORK/second.txt" 2>&1
[ $? -eq 0 ] || fail "the second copy did not end cleanly"
expect "Search sites."
key q
expect_exit 0
