#!/bin/bash
# run-installed.sh PREFIX
# Starts the program installed under PREFIX on a private Xvfb display, as a new user would: an
# empty home, no hint where the data is. It must seed the program folder from the installed
# data, speak its welcome, and end through the exit key.
set -u
PREFIX=$1

if [ -z "${FERLANE_INSTALL_INNER:-}" ]; then
  for tool in xvfb-run xdotool xauth; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
      exit 77
    fi
  done
  export FERLANE_INSTALL_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/ferlane-installed.XXXXXX")
PID=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

unset QT_QPA_PLATFORM FERLANE_HOME FERLANE_DATA_DIR
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share \
       XDG_CACHE_HOME=$WORK/home/.cache XDG_RUNTIME_DIR=$WORK/run \
       FERLANE_SPEECH_ENGINE=recording FERLANE_SPEECH_LOG=$WORK/speech.log \
       LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
LOG=$FERLANE_SPEECH_LOG
: > "$LOG"

fail() {
  echo "FAIL: $*"
  echo "--- speech log"; cat "$LOG" 2>/dev/null
  echo "--- program output"; cat "$WORK/out.txt" 2>/dev/null
  exit 1
}

MARK=0
# wait_for TEXT: waits up to 20 s until TEXT has been spoken since the last wait.
wait_for() {
  local end=$((SECONDS + 20))
  until tail -n +"$((MARK + 1))" "$LOG" | grep -qF -- "$1"; do
    [ $SECONDS -le $end ] || fail "\"$1\" was not spoken within 20s"
    kill -0 "$PID" 2>/dev/null || fail "the program ended while waiting for \"$1\""
    sleep 0.05
  done
  MARK=$(wc -l < "$LOG")
}

"$PREFIX/bin/ferlane" > "$WORK/out.txt" 2>&1 &
PID=$!
# A new user meets the first-run wizard; Esc leaves it with the shipped settings.
wait_for "Welcome page"
xdotool key Escape
wait_for "Ferlane Welcome"
folder=$XDG_DATA_HOME/ferlane
for f in option.ini lang/en/caption.en lang/en/menu.en param/fl_wikipedia_en.pr1; do
  [ -f "$folder/$f" ] || fail "the program folder lacks $f"
done
# q ends the program; it must end with status 0.
quit_program() {
  xdotool key q
  wait_for "Goodbye"
  local end=$((SECONDS + 20))
  while kill -0 "$PID" 2>/dev/null; do
    [ $SECONDS -le $end ] || fail "the program did not end"
    sleep 0.05
  done
  wait "$PID"
  local status=$?
  PID=
  [ "$status" -eq 0 ] || fail "exit status $status"
}
quit_program

# The shutdown library is loaded only when the computer is to be shut down: without it the
# program starts and ends as before.
for library in "$PREFIX"/lib*/ferlane/libTesmoor.so "$PREFIX"/lib/*/ferlane/libTesmoor.so; do
  [ -f "$library" ] && mv "$library" "$library.aside"
done
"$PREFIX/bin/ferlane" > "$WORK/out.txt" 2>&1 &
PID=$!
wait_for "Welcome"
quit_program
for library in "$PREFIX"/lib*/ferlane/libTesmoor.so.aside "$PREFIX"/lib/*/ferlane/libTesmoor.so.aside; do
  [ -f "$library" ] && mv "$library" "${library%.aside}"
done
echo "PASS: the installed program starts, speaks and ends, also without the shutdown library"
