# Steps for scenarios that run the program beside a screen reader, on a private session bus.

# Background helpers a scenario started (bus, status service, screen reader); ended at exit.
E2E_HELPER_PIDS=

# private_session_bus: a D-Bus session bus of the scenario's own; DBUS_SESSION_BUS_ADDRESS
# names it for the program and the helpers started after it.
private_session_bus() {
  command -v dbus-daemon >/dev/null 2>&1 || skip "dbus-daemon is not installed"
  local out=$WORK/bus.address
  dbus-daemon --session --nofork --print-address=1 --address="unix:path=$WORK/run/test-bus" > "$out" 2>"$WORK/bus.err" &
  E2E_HELPER_PIDS="$E2E_HELPER_PIDS $!"
  trap 'kill $E2E_HELPER_PIDS 2>/dev/null; cleanup' EXIT
  outside_wait "$ROUNDS" "the private session bus did not start: $(head -n 1 "$WORK/bus.err")" whole_line "$out"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$out")
  export DBUS_SESSION_BUS_ADDRESS
}

# fake_screen_reader_status true|false: org.a11y.Status on the private bus says whether a
# screen reader runs.
fake_screen_reader_status() {
  local out=$WORK/a11y-status.out
  "$(dirname "$SERVER")/ferlane-fake-a11y-status" "$1" > "$out" 2>&1 &
  E2E_HELPER_PIDS="$E2E_HELPER_PIDS $!"
  outside_wait "$ROUNDS" "the accessibility status stand-in did not answer on the private bus" whole_line "$out"
  grep -qx ready "$out" || fail "the accessibility status stand-in: $(cat "$out")"
}

# whole_line FILE: FILE holds a whole line.
whole_line() { [ -s "$1" ] && [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" = '\n' ]; }

# ini_value SECTION KEY: the value the settings store keeps, or nothing.
ini_value() { section "$1" | sed -n "s/^$2=//p" | tr -d '\r'; }

# orca_session: the real Orca beside the program, on the private session bus and its own
# accessibility bus, with a speech-dispatcher of the scenario's own: the program speaks through
# its espeak-ng voices (sound to ALSA "null"), and Orca through "orcalog", a module that writes
# every text it is given to $ORCA_SAID. Orca ends every other Orca of its user when it replaces
# one and refuses to start beside one, so where the user already runs Orca (their own screen
# reader, or another test's) it is left alone and the scenario skips. Skips the scenario, in one
# line, where Orca cannot be started.
orca_session() {
  local tool others
  for tool in orca speech-dispatcher dbus-daemon /usr/bin/python3; do
    command -v "$tool" >/dev/null 2>&1 || skip "Orca cannot be started: $tool is not installed (scripts/install-deps installs it)"
  done
  others=$(pgrep -u "$(id -u)" -x orca | tr '\n' ' ')
  [ -z "$others" ] || skip "Orca already runs for this user (process ${others% }); it is left alone and no second one is started"
  private_session_bus
  local sd=$WORK/speechd
  ORCA_SAID=$WORK/orca.said ORCA_MARK=0
  : > "$ORCA_SAID"
  mkdir -p "$sd/conf/modules" "$sd/log"
  : > "$sd/conf/modules/espeak-ng.conf"
  # sd_generic runs the line through a shell with $DATA in single quotes (its quotes escaped).
  cat > "$sd/conf/modules/orcalog.conf" <<EOC
GenericExecuteSynth "printf '%s\\\\n' \'\$DATA\' >> $ORCA_SAID"
AddVoice "en" "MALE1" "orcalog"
GenericLanguage "en" "en" "utf-8"
EOC
  cat > "$sd/conf/speechd.conf" <<EOC
LogLevel 3
LogDir "$sd/log"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
AddModule "orcalog" "sd_generic" "orcalog.conf"
DefaultModule orcalog
DefaultLanguage "en"
EOC
  speech-dispatcher -s -t 0 -c unix_socket -S "$sd/sock" -C "$sd/conf" -L "$sd/log" -P "$sd/pid" \
    > "$sd/out" 2>&1 &
  E2E_HELPER_PIDS="$E2E_HELPER_PIDS $!"
  export SPEECHD_ADDRESS=unix_socket:$sd/sock
  outside_wait "$ROUNDS" "Orca cannot be started: speech-dispatcher made no socket" test -S "$sd/sock"
  orca ${ORCA_E2E_DEBUG:+--debug --debug-file="$WORK/orca.debug"} > "$WORK/orca.out" 2>&1 &
  ORCA_PID=$!
  E2E_HELPER_PIDS="$E2E_HELPER_PIDS $ORCA_PID"
  local round=0
  until grep -q "Screen reader on" "$ORCA_SAID"; do
    kill -0 "$ORCA_PID" 2>/dev/null || skip "Orca cannot be started: $(tail -n 1 "$WORK/orca.out")"
    outside_patient $((round++)) $((4 * ROUNDS)) || skip "Orca did not come up (it never said \"Screen reader on\")"
    sleep 0.05
  done
}

# orca_mark: what Orca has said so far is behind us.
orca_mark() { ORCA_MARK=$(wc -l < "$ORCA_SAID"); }

# orca_said_since_mark: what Orca said after the mark.
orca_said_since_mark() { tail -n +"$((ORCA_MARK + 1))" "$ORCA_SAID"; }

# orca_expect TEXT: waits until Orca says TEXT after the mark. Orca's start on a loaded machine
# can hold its event queue for many seconds, so this waits longer than a program's answer.
orca_expect() {
  local round=0
  until orca_said_since_mark | grep -qF -- "$1"; do
    if ! outside_patient $((round++)) $((4 * ROUNDS)); then
      # Silence from a stalled Orca measures nothing: another program's window tells.
      local missed
      missed=$(orca_said_since_mark)
      orca_flush "Elsewhere probe"
      fail "Orca did not say \"$1\" though it reads other windows; it said: $missed"
    fi
    sleep 0.05
  done
}

# orca_flush NAME: a window of another program, NAME, takes the focus, and Orca reads it. Orca
# handles events in order, so once it has said NAME it has said all it had to say before.
# Orca 43 beside Qt 6.4 now and then stops handling events altogether on a loaded machine; then
# nothing can be measured, and the scenario ends as skipped, in one line, after its caller's
# check of what Orca had said so far (orca_stalled says what to check).
orca_flush() {
  /usr/bin/python3 "$FIXTURES/focus-window.py" "$1" > "$WORK/focus-window.out" 2>&1 &
  local pid=$! round=0 win=
  until win=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$win" ]; do
    outside_patient $((round++)) "$ROUNDS" ||
      { kill "$pid" 2>/dev/null; skip "the window $1 of another program did not come up: $(tail -n 1 "$WORK/focus-window.out")"; }
    sleep 0.05
  done
  xdotool windowfocus --sync "$win" 2>/dev/null
  round=0
  until orca_said_since_mark | grep -qF -- "$1"; do
    if ! outside_patient $((round++)) $((4 * ROUNDS)); then
      kill "$pid" 2>/dev/null
      ${ORCA_ON_STALL:-true}
      skip "Orca stopped handling events (it never read the window $1); nothing was measured"
    fi
    sleep 0.05
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# focus_program: the program's main window takes the keyboard focus again (there is no window
# manager to give it back).
focus_program() {
  local win
  win=$(xdotool search --onlyvisible --pid "$PID" --name "^Ferlane" 2>/dev/null | head -n 1)
  [ -n "$win" ] || fail "the program's window was not found"
  mark
  xdotool windowfocus --sync "$win" 2>/dev/null
}

# ini_set SECTION KEY VALUE: a value of the settings store, written before the program starts.
ini_set() {
  mkdir -p "$(dirname "$INI")"
  touch "$INI"
  if grep -q "^\[$1\]" "$INI"; then
    awk -v s="[$1]" -v line="$2=$3" '{print} $0 == s || $0 == s "\r" {print line}' "$INI" > "$INI.new" &&
      mv "$INI.new" "$INI"
  else
    printf '[%s]\n%s=%s\n' "$1" "$2" "$3" >> "$INI"
  fi
}
