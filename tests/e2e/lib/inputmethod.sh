# A real Japanese input method for the program: ibus with the anthy engine, headless, on a
# session bus and in folders of the scenario's own. anthy keeps what it learns in ~/.anthy of the
# home that the password entry names (not $HOME), so the input method sees a password entry of
# the scenario's own (nss_wrapper) whose home is empty: what the machine's user has typed never
# changes a conversion. Skips the scenario, with one line, where ibus, anthy or nss_wrapper is
# not installed or the input method does not come up.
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

# private_user_home: IME_ENV, the environment (NAME=VALUE words for env) that gives a program a
# password entry of the scenario's own, whose home is $IME_HOME.
IME_HOME= IME_ENV=()
private_user_home() {
  local wrapper
  wrapper=$(ls /usr/lib/*/libnss_wrapper.so /usr/lib/libnss_wrapper.so 2>/dev/null | head -n 1)
  [ -n "$wrapper" ] || skip "libnss-wrapper is not installed (scripts/install-deps installs it)"
  IME_HOME=$WORK/ime-home
  mkdir -p "$IME_HOME"
  printf '%s:x:%s:%s::%s:/bin/sh\n' "$(id -un)" "$(id -u)" "$(id -g)" "$IME_HOME" > "$WORK/passwd"
  printf '%s:x:%s:\n' "$(id -gn)" "$(id -g)" > "$WORK/group"
  IME_ENV=(LD_PRELOAD="$wrapper" NSS_WRAPPER_PASSWD="$WORK/passwd" NSS_WRAPPER_GROUP="$WORK/group" HOME="$IME_HOME")
}

start_input_method() {
  local tool
  for tool in ibus-daemon ibus dbus-daemon; do
    command -v "$tool" >/dev/null 2>&1 ||
      skip "$tool is not installed (scripts/install-deps installs ibus and ibus-anthy)"
  done
  [ -f /usr/share/ibus/component/anthy.xml ] ||
    skip "ibus-anthy is not installed (scripts/install-deps installs it)"
  private_user_home
  # The anthy engine is a Python program of the system's: no other python3 may come first.
  export PATH=/usr/sbin:/usr/bin:/sbin:/bin
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || skip "no session bus could be started for the input method"
  export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
  IME_DBUS_PID=${bus##*$'\n'}
  trap 'stop_input_method; cleanup' EXIT
  export QT_IM_MODULE=ibus
  env "${IME_ENV[@]}" ibus-daemon -d -r -n none --panel=disable --emoji-extension=disable || skip "ibus-daemon did not start"
  IBUS_STARTED=1
  outside_wait "$ROUNDS" "ibus did not list the anthy engine" eval "ibus list-engine 2>/dev/null | grep -q '^ *anthy '"
  # `ibus engine` can end with status 1 although it worked: the engine read back decides.
  outside_wait "$ROUNDS" "the anthy engine could not be selected" anthy_selected
}

anthy_selected() {
  [ "$(ibus engine 2>/dev/null)" = anthy ] && return 0
  ibus engine anthy >/dev/null 2>&1
  return 1
}

# address_box_with_input_method START: after a first start, the Japanese interface with the input
# method started by START (start_input_method for ibus); opens the address box and switches the
# method on there with Ctrl+J.
address_box_with_input_method() {
  "$1"
  first_start
  japanese_interface
  start
  expect "ようこそ"
  key u;      expect "ウェブページのアドレスを入力してください"
  key ctrl+j; expect "日本語入力オン"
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
