#!/bin/sh
# run-on-xvfb.sh PROGRAM [ARGS...]: runs a test program on a private Xvfb display with Qt's X11
# platform; status 77 (skipped) where Xvfb is missing.
if [ -z "${FERLANE_ON_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null 2>&1 || { echo "SKIP: xvfb-run is not installed"; exit 77; }
  FERLANE_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi
QT_QPA_PLATFORM=xcb exec "$@"
