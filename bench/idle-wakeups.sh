#!/bin/bash
# idle-wakeups.sh FERLANE DATA_DIR [SECONDS]
# How often the idle program wakes up: the real program under a private Xvfb display with its
# default speech engines, in a temporary program folder past its first run, left alone in the top
# menu. Counts the context switches of all its threads (from /proc) over SECONDS (default 20)
# and prints them per second: voluntary ones are the wake-ups from a wait (timers, polls), the
# others preemptions.
set -u
FERLANE=$1 DATA=$2 SECONDS_IDLE=${3:-20}

if [ -z "${FERLANE_BENCH_INNER:-}" ]; then
  command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed (scripts/install-deps installs it)"; exit 77; }
  export FERLANE_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/ferlane-idle.XXXXXX")
PID=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

unset QT_QPA_PLATFORM FERLANE_SPEECH_ENGINE
export FERLANE_HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data \
       XDG_CACHE_HOME=$WORK/cache XDG_RUNTIME_DIR=$WORK/run FERLANE_FAVORITES=$WORK/Favorites \
       FERLANE_DATA_DIR=$DATA FERLANE_SPEECH_LOG=$WORK/speech.log LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/ferlane" && chmod 700 "$XDG_RUNTIME_DIR"
# An update address marks the first run as done: no first-run wizard.
printf '[Update]\nURL=fl/updurl.txt\nVersion=fl/version.txt\n' > "$XDG_CONFIG_HOME/ferlane/ferlane.ini"

"$FERLANE" > "$WORK/out.txt" 2>&1 &
PID=$!
end=$((SECONDS + 30))
until grep -qF "Welcome" "$FERLANE_SPEECH_LOG" 2>/dev/null; do
  [ $SECONDS -le $end ] || { echo "the program did not speak its welcome"; cat "$WORK/out.txt"; exit 1; }
  kill -0 "$PID" 2>/dev/null || { echo "the program ended"; cat "$WORK/out.txt"; exit 1; }
  sleep 0.1
done
# Let the welcome be spoken to its end and the engines settle.
sleep 5

# One line per thread: id, name, voluntary and other switches so far.
switches() {
  local t
  for t in /proc/"$PID"/task/*; do
    awk -v id="${t##*/}" -v name="$(cat "$t/comm" 2>/dev/null)" \
      '/^voluntary_ctxt_switches/ {v = $2} /^nonvoluntary_ctxt_switches/ {n = $2} END {print id, v, n, name}' \
      "$t/status" 2>/dev/null
  done
}
switches > "$WORK/before"
sleep "$SECONDS_IDLE"
switches > "$WORK/after"
# Per thread and in all; a thread that came or went in between counts from zero.
awk -v s="$SECONDS_IDLE" '
  NR == FNR {v0[$1] = $2; n0[$1] = $3; next}
  {dv = $2 - v0[$1]; dn = $3 - n0[$1]; v += dv; n += dn; t++
   name = $4; for (i = 5; i <= NF; i++) name = name " " $i
   if (dv + dn > 0) printf "  %-16s %7.1f wake-ups/s\n", name, dv / s}
  END {printf "threads %d, over %d s: %.1f wake-ups/s (voluntary switches), %.1f preemptions/s\n", t, s, v / s, n / s}
' "$WORK/before" "$WORK/after"
