#!/bin/sh
# Program start to the first spoken word against lynx showing a page, interleaved round by
# round in one run, the window on a display as users run it (Xvfb): once with a session bus,
# once without one (where nothing may start a bus). Prints each run's ratio of the medians
# (goal: at most 2). The first word is the welcome of a start after the first (BENCH_START=first:
# the first-run wizard's first page). The recording engine stands in for speech;
# BENCH_SPEECH=engines starts espeak-ng and speech-dispatcher as users run them.
#   bench/start-ratio.sh BUILD_DIR [ROUNDS] [PAGE]
set -eu
build=$(cd "$1" && pwd)
rounds=${2:-20}
page=${3:-/usr/share/debian-reference/ch09.en.html}
bench="$build/bench/shell_bench"
ferlane="$build/app/ferlane"
for tool in xvfb-run dbus-run-session lynx; do
    command -v "$tool" >/dev/null || { echo "start-ratio: $tool is missing" >&2; exit 2; }
done
run() {
    BENCH_QPA=xcb xvfb-run -a "$@" "$bench" start "$rounds" "$ferlane" lynx -dump "$page"
}
echo "== with a session bus"
run dbus-run-session --
echo "== without a session bus"
run env -u DBUS_SESSION_BUS_ADDRESS
