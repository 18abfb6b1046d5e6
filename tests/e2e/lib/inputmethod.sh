# A real Japanese input method for the program: ibus with the anthy engine, headless, on a
# session bus and in folders of the scenario's own. Skips the scenario, with one line, where
# ibus or anthy is not installed.
IME_DBUS_PID=
stop_input_method() {
  if [ -n "${IBUS_STARTED:-}" ]; then
    local pid
    # The daemon leaves its process id beside its address; it is ended by that id.
    pid=$(sed -n 's/^IBUS_DAEMON_PID=//p' "$XDG_CONFIG_HOME"/ibus/bus/* 2>/dev/null | head -n 1)
    ibus exit >/dev/null 2>&1
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
  fi
  [ -n "$IME_DBUS_PID" ] && kill "$IME_DBUS_PID" 2>/dev/null
  IBUS_STARTED= IME_DBUS_PID=
}

start_input_method() {
  local tool
  for tool in ibus-daemon ibus dbus-daemon; do
    command -v "$tool" >/dev/null 2>&1 ||
      { echo "SKIP: $tool is not installed (scripts/install-deps installs ibus and ibus-anthy)"; exit 77; }
  done
  [ -f /usr/share/ibus/component/anthy.xml ] ||
    { echo "SKIP: ibus-anthy is not installed (scripts/install-deps installs it)"; exit 77; }
  # The anthy engine is a Python program of the system's: no other python3 may come first.
  export PATH=/usr/sbin:/usr/bin:/sbin:/bin
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "no session bus"
  export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
  IME_DBUS_PID=${bus##*$'\n'}
  trap 'stop_input_method; cleanup' EXIT
  export QT_IM_MODULE=ibus
  ibus-daemon -d -r -n none --panel=disable --emoji-extension=disable || fail "ibus-daemon did not start"
  IBUS_STARTED=1
  local round=0
  until ibus list-engine 2>/dev/null | grep -q '^ *anthy '; do
    [ $((round++)) -lt $ROUNDS ] || fail "ibus did not list the anthy engine"
    sleep 0.1
  done
  # `ibus engine` can end with status 1 although it worked: the engine read back decides.
  until [ "$(ibus engine 2>/dev/null)" = anthy ]; do
    [ $((round++)) -lt $ROUNDS ] || fail "the anthy engine could not be selected"
    ibus engine anthy >/dev/null 2>&1
    sleep 0.1
  done
}

# ime_key KEY...: presses each key once its answer to the previous one has been spoken, so the
# input method reports every change of the composition on its own.
ime_key() {
  local k end
  for k in "$@"; do
    mark; xdotool key "$k"
    round=0
    until [ -n "$(next_text_line)" ]; do
      [ $((round++)) -lt $ROUNDS ] || fail "nothing was spoken for the key $k"
      kill -0 "$PID" 2>/dev/null || fail "the program ended after the key $k"
      sleep 0.05
    done
  done
}
