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

# input_method_bus: a session bus of the scenario's own, IME_DBUS_PID its process. It starts
# no service on demand: the machine's session services (fcitx5, ibus) would come up outside the
# scenario's password entry and would not be ended by their process id.
input_method_bus() {
  local bus
  cat > "$WORK/session-bus.conf" <<EOC
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$WORK</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOC
  bus=$(dbus-daemon --config-file="$WORK/session-bus.conf" --fork --print-address=1 --print-pid=1) ||
    skip "no session bus could be started for the input method"
  export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
  IME_DBUS_PID=${bus##*$'\n'}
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
  input_method_bus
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

# address_box_with_input_method START KEY: after a first start, the Japanese interface with the
# input method started by START (start_input_method for ibus, start_fcitx5); opens the address
# box and switches the method on there with KEY.
address_box_with_input_method() {
  "$1"
  first_start
  japanese_interface
  start
  expect "ようこそ"
  key u;    expect "ウェブページのアドレスを入力してください"
  if [ "$1" = start_fcitx5 ]; then fcitx5_switch_on "$2"; else key "$2"; expect "日本語入力オン"; fi
}

# fcitx5_switch_on KEY: presses KEY until fcitx5 itself is on (a key that comes before its input
# context is ready goes by it), at most three times; then its on must be heard.
fcitx5_switch_on() {
  local try round
  for try in 1 2 3; do
    key "$1"
    for ((round = 0; round < 100; round++)); do
      fcitx5_active && { expect "日本語入力オン"; return; }
      sleep 0.05
    done
  done
  skip "fcitx5 never took the key that switches it on"
}

# fcitx5_active: fcitx5 says its input method is on in the focused context.
fcitx5_active() {
  dbus-send --session --reply-timeout=2000 --print-reply --dest=org.fcitx.Fcitx5 /controller \
    org.fcitx.Fcitx.Controller1.State 2>/dev/null | grep -q 'int32 2'
}

# fcitx5 with its anthy instead, beside a stand-in of the desktop's input-method panel (fcitx5
# tells its state only while a panel of the kimpanel kind runs, on the session bus), in the same
# private home and bus. Skips the scenario, with one line, where fcitx5, its anthy, Qt's plugin
# for it or the stand-in's Python is not installed or fcitx5 does not come up. Ctrl+Space
# switches it on and off.
FCITX_PID= FCITX_PANEL_PID=
stop_fcitx5() {
  [ -n "$FCITX_PID" ] && kill "$FCITX_PID" 2>/dev/null
  [ -n "$FCITX_PANEL_PID" ] && kill "$FCITX_PANEL_PID" 2>/dev/null
  [ -n "$IME_DBUS_PID" ] && kill "$IME_DBUS_PID" 2>/dev/null
  FCITX_PID= FCITX_PANEL_PID= IME_DBUS_PID=
}

start_fcitx5() {
  local tool
  for tool in fcitx5 dbus-daemon dbus-send; do
    command -v "$tool" >/dev/null 2>&1 ||
      skip "$tool is not installed (scripts/install-deps installs fcitx5, fcitx5-anthy and fcitx5-frontend-qt6)"
  done
  [ -f /usr/share/fcitx5/addon/anthy.conf ] || skip "fcitx5-anthy is not installed (scripts/install-deps installs it)"
  ls /usr/lib/*/qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so >/dev/null 2>&1 ||
    skip "Qt's plugin for fcitx5 is not installed (scripts/install-deps installs fcitx5-frontend-qt6)"
  /usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null ||
    skip "Python's GObject bindings are not installed (scripts/install-deps installs python3-gi)"
  private_user_home
  export PATH=/usr/sbin:/usr/bin:/sbin:/bin
  input_method_bus
  trap 'stop_fcitx5; cleanup' EXIT
  # One group: the keyboard, and anthy that Ctrl+Space switches to.
  mkdir -p "$XDG_CONFIG_HOME/fcitx5"
  printf '%s\n' '[Groups/0]' 'Name=Default' 'Default Layout=us' 'DefaultIM=anthy' '' \
    '[Groups/0/Items/0]' 'Name=keyboard-us' 'Layout=' '' '[Groups/0/Items/1]' 'Name=anthy' 'Layout=' '' \
    '[GroupOrder]' '0=Default' > "$XDG_CONFIG_HOME/fcitx5/profile"
  /usr/bin/python3 -c 'from gi.repository import Gio, GLib
Gio.bus_own_name(Gio.BusType.SESSION, "org.kde.impanel", 0, None, None, None)
GLib.MainLoop().run()' > "$WORK/panel.out" 2>&1 &
  FCITX_PANEL_PID=$!
  # In the foreground of its own process, ended by its id; no other instance is replaced, and it
  # reaches no display but the scenario's.
  env -u WAYLAND_DISPLAY "${IME_ENV[@]}" fcitx5 -D > "$WORK/fcitx5.out" 2>&1 &
  FCITX_PID=$!
  outside_wait "$ROUNDS" "the stand-in of the input-method panel did not come up" panel_stand_in_up
  outside_wait "$ROUNDS" "fcitx5 did not come up with anthy" fcitx5_has_anthy
  export QT_IM_MODULE=fcitx
}

# panel_stand_in_up: the stand-in owns the panel's name; one that ended skips at once.
panel_stand_in_up() {
  kill -0 "$FCITX_PANEL_PID" 2>/dev/null ||
    skip "the stand-in of the input-method panel ended: $(tail -n 1 "$WORK/panel.out")"
  dbus-send --session --reply-timeout=2000 --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.kde.impanel 2>/dev/null | grep -q true
}

# fcitx5_has_anthy: fcitx5 answers with anthy in its group; a fcitx5 that ended skips at once.
fcitx5_has_anthy() {
  kill -0 "$FCITX_PID" 2>/dev/null || skip "fcitx5 ended as it started: $(tail -n 1 "$WORK/fcitx5.out")"
  dbus-send --session --reply-timeout=2000 --print-reply --dest=org.fcitx.Fcitx5 /controller \
    org.fcitx.Fcitx.Controller1.InputMethodGroupInfo string:Default 2>/dev/null | grep -q '"anthy"'
}

# heard_only LINE...: the whole speech log is these lines, in this order: nothing the user did
# not cause was said between them.
heard_only() {
  local heard
  heard=$(grep $'^[0-9]' "$LOG" | cut -f 2)
  [ "$heard" = "$(printf '%s\n' "$@")" ] ||
    fail "the speech log is not only what the user caused; expected: $(printf '[%s] ' "$@")"
}

# nothing_said_before_mark LINE WHAT: nothing was spoken after log line LINE and before the line
# at the mark; WHAT names the place for the failure.
nothing_said_before_mark() {
  local said
  said=$(awk -F '\t' -v from="$1" -v to="$MARK" 'NR > from && NR < to && /^[0-9]/ {print $2}' "$LOG")
  [ -z "$said" ] || fail "after $2 came what the user did not cause: $said"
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
