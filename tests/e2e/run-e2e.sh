#!/bin/bash
# run-e2e.sh FERLANE DATA_DIR SCENARIO [SERVER]
# Runs one scenario against the real program on a private Xvfb display, in a temporary program
# folder and XDG folders, with the recording speech engine writing every spoken text to a log.
# Waits on the log, bounded by counts of polling rounds; never on fixed sleeps.
set -u
FERLANE=$1 DATA=$2 SCENARIO=$3 SERVER=${4:-}
FIXTURES=$(cd "$(dirname "$0")" && pwd)/fixtures
OPTION_NAMES=$(cd "$(dirname "$0")/../../data/names" && pwd)/OptionIndex.h

if [ "$SCENARIO" = no_display ]; then
  # Without a display the program says so in one line and ends with a non-zero status.
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM FERLANE_HOME=/nonexistent/ferlane "$FERLANE" 2>&1)
  status=$?
  [ "$status" -ne 0 ] || { echo "FAIL: exit status 0 without a display"; exit 1; }
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] && printf '%s\n' "$out" | grep -q "no display" ||
    { echo "FAIL: unexpected message: $out"; exit 1; }
  echo "PASS: $SCENARIO"
  exit 0
fi

if [ -z "${FERLANE_E2E_INNER:-}" ]; then
  for tool in Xvfb xvfb-run xdotool xauth; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
      exit 77
    fi
  done
  export FERLANE_E2E_INNER=1
  # The scenario's time counts from here: the display's start is part of it.
  export FERLANE_E2E_STARTED=$EPOCHSECONDS
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/ferlane-e2e.XXXXXX")
PID=
WEB_PID=
# The limit ctest kills the scenario at (its TIMEOUT, passed on by CMake). Waits on the program
# are bounded by rounds; waits on outside programs end at half the limit at the latest (see
# lib/budget.sh), and a scenario still running near the limit fails with what it last heard
# instead of being killed without a word.
LIMIT=${FERLANE_E2E_LIMIT:-120}
FERLANE_E2E_STARTED=${FERLANE_E2E_STARTED:-$EPOCHSECONDS}
WATCHDOG_PID=
cleanup() {
  [ -n "$WATCHDOG_PID" ] && kill "$WATCHDOG_PID" 2>/dev/null
  [ -n "$PID" ] && kill "$PID" 2>/dev/null
  [ -n "$WEB_PID" ] && kill "$WEB_PID" 2>/dev/null
  echo "TIME: $SCENARIO took $((EPOCHSECONDS - FERLANE_E2E_STARTED)) s of its $LIMIT s limit"
  # FERLANE_E2E_KEEP=DIR keeps the scenario's folders (speech log, program folder) for a look.
  [ -n "${FERLANE_E2E_KEEP:-}" ] && mkdir -p "$FERLANE_E2E_KEEP" && cp -a "$WORK/." "$FERLANE_E2E_KEEP/"
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'WATCHDOG_PID=; fail "still running $((EPOCHSECONDS - FERLANE_E2E_STARTED)) s after it began, close to its limit of $LIMIT s"' USR1
# The watchdog's sleep ends with it, and it holds none of ctest's pipes.
( trap 'kill $s 2>/dev/null; exit 0' TERM
  sleep $((LIMIT - 10 - (EPOCHSECONDS - FERLANE_E2E_STARTED))) & s=$!
  wait $s && kill -USR1 $$ ) < /dev/null > /dev/null 2>&1 &
WATCHDOG_PID=$!

unset QT_QPA_PLATFORM
# The desktop's session bus stays out: a screen reader running there is no part of a scenario.
unset DBUS_SESSION_BUS_ADDRESS
export FERLANE_HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data \
       XDG_CACHE_HOME=$WORK/cache XDG_RUNTIME_DIR=$WORK/run FERLANE_FAVORITES=$WORK/Favorites \
       FERLANE_DATA_DIR=$DATA FERLANE_SPEECH_ENGINE=recording FERLANE_SPEECH_LOG=$WORK/speech.log \
       LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
INI=$XDG_CONFIG_HOME/ferlane/ferlane.ini
LOG=$FERLANE_SPEECH_LOG
DEADLINE=20
# The bound of a wait: DEADLINE seconds of polling rounds on an idle machine. Each round runs
# its check too, so on a busy machine the rounds take longer and the bound stretches with them
# instead of cutting a slow program short.
ROUNDS=$((DEADLINE * 20))
MARK=0

fail() {
  echo "FAIL: $*"
  echo "--- speech log"; cat "$LOG" 2>/dev/null
  echo "--- program output"; cat "$WORK/out.txt" 2>/dev/null
  exit 1
}

start() {
  : > "$LOG"
  MARK=0
  LISTENING=()
  "$FERLANE" "$@" > "$WORK/out.txt" 2>&1 &
  PID=$!
}

# The speech log holds text lines, "<line type>\t<text>", and outcome lines, "#<n>\t<outcome>",
# which say what became of the n-th text: "finished", "cut by #<m>", "cut" or "passed on" (to a
# screen reader). The steps below read text lines and pass over outcome lines.

# Marks the log's end: expect() looks only at what is spoken after it.
mark() { MARK=$(wc -l < "$LOG"); }

# pace MS: from the next start on, the recording voice takes MS milliseconds a character, as a
# listener hears it; hear and expect then wait for a text's end before the next key.
pace() { export FERLANE_SPEECH_PACE=$1; }

# may_be_cut STEP…: runs a hear or expect step whose text the scenario lets be cut off before
# its end (a key pressed while it is said); the next key does not wait for it either.
CUT_OK=
may_be_cut() { CUT_OK=1; "$@"; CUT_OK=; }

# The texts heard since the last key (their log line numbers): each must be said to its end.
LISTENING=()
heard_line() { [ -n "$CUT_OK" ] || LISTENING+=("$1"); }

# listened: waits until every text heard since the last key has come to its end, and fails on
# one that was cut off before it: a listener who pressed the next key then never heard it out.
# One pass over the log a round; the bound is in rounds, more of them at a slow pace. What was
# being said when the program ended is not judged here.
listened() {
  local round=0 verdict t by bound=$((ROUNDS * (1 + ${FERLANE_SPEECH_PACE:-0} / 10)))
  [ ${#LISTENING[@]} -gt 0 ] || return 0
  while :; do
    verdict=$(awk -F'\t' -v want=" ${LISTENING[*]} " '
      /^[0-9]/ { text[++n] = $2; if (index(want, " " NR " ")) ask[++k] = n; next }
      /^#/ { out[substr($1, 2) + 0] = $2 }
      END {
        for (i = 1; i <= k; i++) {
          s = ask[i]
          if (!(s in out)) { print "wait\t" text[s]; exit }
          if (out[s] ~ /^cut by #/) { print "cut\t" text[s] "\t" text[substr(out[s], 9) + 0]; exit }
          if (out[s] == "cut") { print "stopped\t" text[s]; exit }
        }
        print "ok"
      }' "$LOG")
    case $verdict in
      ok) LISTENING=(); return 0 ;;
      cut*) IFS=$'\t' read -r _ t by <<< "$verdict"; fail "\"$t\" was cut off before its end by \"$by\"" ;;
      stopped*) fail "\"${verdict#*$'\t'}\" was stopped before its end" ;;
    esac
    kill -0 "$PID" 2>/dev/null || { LISTENING=(); return 0; }
    [ $((round++)) -lt "$bound" ] || fail "\"${verdict#*$'\t'}\" did not come to its end within $bound rounds"
    sleep 0.05
  done
}

# expect TEXT: waits until a line spoken after the mark contains TEXT; the mark moves to that
# line, so that what follows it is still heard.
expect() {
  local round n alive
  for ((round = 0; round < ROUNDS; round++)); do
    # Whether it runs is asked before the log is read: its last words before it ended count.
    alive=1; kill -0 "$PID" 2>/dev/null || alive=
    n=$(T=$1 awk -v from="$((MARK + 1))" 'NR >= from && /^[0-9]/ && index($0, ENVIRON["T"]) { print NR; exit }' "$LOG" 2>/dev/null)
    [ -n "$n" ] && { MARK=$n; heard_line "$n"; return 0; }
    [ -n "$alive" ] || fail "the program ended while waiting for \"$1\""
    sleep 0.05
  done
  fail "\"$1\" was not spoken within $ROUNDS rounds"
}

# key KEY…: presses the keys once every text heard so far has been heard out.
key() { listened; mark; xdotool key "$@"; }

# next_text_line: the number of the first text line after the mark, or nothing yet.
next_text_line() {
  local n
  n=$(tail -n +"$((MARK + 1))" "$LOG" 2>/dev/null | grep -n -m 1 $'^[0-9]' | cut -d: -f1)
  [ -n "$n" ] && echo $((MARK + n))
}

# hear TYPE PATTERN: waits for the first line spoken after the mark and checks that it is
# PATTERN (a shell pattern: * stands for any text) spoken as line type TYPE (0 text, 1 link).
# A wrong jump fails here at once, with what was heard instead.
hear() {
  local round n line alive
  for ((round = 0; round < ROUNDS; round++)); do
    alive=1; kill -0 "$PID" 2>/dev/null || alive=
    n=$(next_text_line)
    if [ -n "$n" ]; then
      line=$(sed -n "${n}p" "$LOG")
      # shellcheck disable=SC2053
      [[ $line == $1$'\t'$2 ]] ||
        fail "expected to hear \"$2\" (line type $1), heard \"${line#*$'\t'}\" (line type ${line%%$'\t'*})"
      MARK=$n
      heard_line "$n"
      return 0
    fi
    [ -n "$alive" ] || fail "the program ended while waiting for \"$2\""
    sleep 0.05
  done
  fail "nothing was spoken within $ROUNDS rounds; expected \"$2\""
}

# expect_exit STATUS: waits for the program to end and checks its status.
expect_exit() {
  local round=0
  while kill -0 "$PID" 2>/dev/null; do
    [ $((round++)) -lt $ROUNDS ] || fail "the program did not end within $ROUNDS rounds"
    sleep 0.05
  done
  wait "$PID"
  local status=$?
  PID=
  [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# The section's lines of the settings store, or nothing.
section() { awk -v s="[$1]" '$0 == s {on=1; next} /^\[/ {on=0} on' "$INI"; }

# A finished first start: the program folder seeded and the first-run wizard behind.
first_start() {
  start
  # The first run opens the first-run wizard; Esc leaves it with the shipped settings.
  expect "Welcome page"
  key Escape
  expect "Ferlane Welcome"
  key q
  expect "Goodbye"
  expect_exit 0
}

# The number of the setting NAME, as data/names/OptionIndex.h names it; fails on a name it does
# not know.
option_number() {
  local n
  n=$(sed -n "s/^ *X($1, *\([0-9]*\),.*/\1/p" "$OPTION_NAMES")
  [ -n "$n" ] || fail "no setting is named $1"
  echo "$n"
}

# set_option NAME VALUE: the setting NAME in the program folder's option.ini (field 0 is unused).
set_option() {
  local f=$FERLANE_HOME/option.ini n
  n=$(option_number "$1") || exit 1
  awk -v n="$n" -v v="$2" 'BEGIN {FS = OFS = ";"} {sub(/\r$/, ""); $(n + 1) = v; printf "%s\r\n", $0}' "$f" > "$f.new" &&
    mv "$f.new" "$f"
}

# The fixture web server on 127.0.0.1 and the fixture module naming it, left in the program
# folder, where the program installs module files it finds at start.
serve_fixtures() {
  [ -n "$SERVER" ] || fail "no fixture server program given"
  mkfifo "$WORK/web.in"
  "$SERVER" "$FIXTURES/www" < "$WORK/web.in" > "$WORK/web.port" 2> "$WORK/web.err" &
  WEB_PID=$!
  exec 9> "$WORK/web.in"
  read_port "$WORK/web.port" "the fixture server" PORT
  sed "s/@PORT@/$PORT/g" "$FIXTURES/fl_e2e.pr1" > "$FERLANE_HOME/fl_e2e.pr1"
}

# A fresh start that opens the fixture site's search dialog and waits for its field; the
# optional argument is the step that starts the program (start by default).
open_fixture_dialog() {
  "${1:-start}"
  expect "Welcome"
  key Down;   expect "Search sites"
  key Return; expect "Search sites."
  key End;    expect "Lighthouse search"
  key Return; expect "Keyword"
}

# A fresh start that runs a search for WORD on the fixture site, up to the typed keyword's Enter;
# the optional second argument is the step that starts the program (start by default).
search_fixture_site() {
  open_fixture_dialog "${2:-start}"
  listened; mark; xdotool type "$1"; may_be_cut expect "${1: -1}"
  key Return
}

# A fresh start that searches the fixture site and opens its last hit, "Harbour guide", whose
# text has five paragraphs and two links; waits until the text has been read through once.
open_harbour_guide() {
  search_fixture_site harbour
  expect "3 items, Search results."
  key End;    hear 0 "3  Harbour guide"
  key Return; expect "End of text."
}

# In the Japanese interface, the search of the fixture site "harbour" from the start: its three
# results, the list's first line current.
search_harbour_ja() {
  serve_fixtures
  japanese_interface
  start
  expect "ようこそ"
  key Down;   expect "検索サイト"
  key Return; expect "検索サイト。"
  choose_site "Lighthouse search" harbour "ｱｰﾙ"
  expect "3件、検索結果。"
}

# The page of the harbour guide's link "Net making", opened from it: read from the top to its end.
hear_nets_page() {
  expect "Web page, "
  hear 0 "Net making"
  hear 0 "Nets are knotted by hand from hemp twine."
  hear 0 "A good net lasts three seasons."
  hear 0 "End of text."
}

# The program's debug log holds a line with TEXT (with the setting DebugMode on).
expect_debug() {
  local round=0
  until grep -qF -- "$1" "$FERLANE_HOME/debug.log" 2>/dev/null; do
    [ $((round++)) -lt $ROUNDS ] || fail "\"$1\" is not in debug.log"
    sleep 0.05
  done
}

# The scenario drives the program through its test hooks (FERLANE_TEST_HOLD_LOAD); a program
# built without them (FERLANE_TEST_HOOKS off) skips it.
needs_test_hooks() {
  [ "${FERLANE_E2E_TEST_HOOKS:-1}" = 1 ] && return 0
  echo "SKIP: the program was built without the test hooks (configure with -DFERLANE_TEST_HOOKS=ON)"
  exit 77
}

# The value of the setting NAME in option.ini.
option() {
  local n
  n=$(option_number "$1") || exit 1
  awk -v n="$n" 'BEGIN {FS = ";"} NR == 1 {sub(/\r$/, ""); print $(n + 1)}' "$FERLANE_HOME/option.ini"
}

# Further steps that scenarios share live in lib/*.sh, one file per topic.
for steps in "$(dirname "$0")"/lib/*.sh; do
  [ -e "$steps" ] && . "$steps"
done

# A scenario of its own file, scenarios/<name>.sh, runs in this shell with every step above.
if [ -f "$(dirname "$0")/scenarios/$SCENARIO.sh" ]; then
  . "$(dirname "$0")/scenarios/$SCENARIO.sh"
  listened
  echo "PASS: $SCENARIO"
  exit 0
fi

case $SCENARIO in
first_start)
  first_start
  [ -d "$FERLANE_HOME" ] && [ -f "$FERLANE_HOME/option.ini" ] || fail "the program folder was not seeded"
  section 'Update' | grep -q '^URL=' || fail "the update address was not stored"
  ;;
second_start)
  first_start
  start
  expect "Ferlane Welcome"
  # A second copy brings the first forward and ends at once.
  "$FERLANE" > "$WORK/second.txt" 2>&1
  [ $? -eq 0 ] || fail "the second copy did not end cleanly"
  # The first copy has come forward once it says where it went; a key before then could land
  # while the window is still coming forward.
  expect "Search sites."
  key q
  expect_exit 0
  ;;
walk_menus)
  first_start
  start
  expect "Welcome"
  key Down;   expect "Search sites"
  key Return; expect "Search sites."
  key Escape; expect "Top menu"
  key Down Down; expect "Site bookmarks"
  key End;    expect "Exit Ferlane"
  key Home;   expect "Search sites"
  key Return; expect "Search sites."
  key Left;   expect "Top menu"
  # A typed item number as long as the item count's selects at once.
  key 1 0;    expect "Exit Ferlane"
  key q
  expect_exit 0
  ;;
exit_menu)
  first_start
  set_option ExitCommand 2
  printf '[LiveUpdate]\r\nSite1=x\r\n' >> "$INI"
  start
  expect "Welcome"
  key End;    expect "Exit Ferlane"
  key Return; expect "Exit"
  key Down;   expect "Exit Ferlane"
  key Return; expect "Goodbye"
  expect_exit 0
  section 'FormLocation\MainForm' | grep -q '^Width=' || fail "the window place was not saved"
  grep -qF '[LiveUpdate]' "$INI" && fail "the LiveUpdate section is still there"
  ;;
missing_captions)
  # Nothing shipped: the caption file is missing, its box is shown and OK ends the program.
  mkdir -p "$WORK/empty"
  export FERLANE_DATA_DIR=$WORK/empty
  start
  round=0
  until xdotool search --name '^Ferlane$' >/dev/null 2>&1; do
    [ $((round++)) -lt $ROUNDS ] || fail "no message box within $ROUNDS rounds"
    kill -0 "$PID" 2>/dev/null || fail "the program ended without its message box"
    sleep 0.05
  done
  xdotool key Return
  expect_exit 1
  ;;
change_setting)
  first_start
  # Settings, Reading settings, Item numbers, "When the list wraps".
  open_item_numbers_setting
  expect "Always"
  key 4;      expect "When the list wraps"
  key Return; expect "Set to When the list wraps."
  [ "$(option ItemNumbers)" = 3 ] || fail "ItemNumbers is $(option ItemNumbers), not 3"
  key q
  expect_exit 0
  [ "$(option ItemNumbers)" = 3 ] || fail "ItemNumbers was lost at the exit"
  ;;
search_and_read)
  first_start
  serve_fixtures
  search_fixture_site lighthouse
  expect "Search results"
  # Back from the search dialog the program does not announce itself as if it came from elsewhere.
  grep -qP "^0\tFerlane, Search results" "$LOG" && fail "the window announced itself after its own dialog"
  key Down;   expect "Lighthouses of the north"
  key Return; expect "End of text."
  grep -qF "Text, 3 lines." "$LOG" || fail "the text was not announced with its line count"
  # Reading by line: back to the first line, then line by line.
  key Home;   expect "Lighthouses of the north"
  key Down;   expect "The first lighthouse was lit in 1820."
  key Up;     expect "Lighthouses of the north"
  key Escape; expect "Search results"
  key q
  expect_exit 0
  ;;
bring_forward)
  first_start
  set_option DebugMode 1
  start
  expect "Welcome"
  key End; expect "Exit Ferlane"
  # A second copy asks the first to come forward, as hot key 1 does, and ends at once.
  "$FERLANE" > "$WORK/second.txt" 2>&1
  [ $? -eq 0 ] || fail "the second copy did not end cleanly"
  expect_debug "mainform:hotkey: id=1"
  # Hot key 1 brings the search sites; the first copy keeps the keyboard.
  expect "Search sites."
  key Home; expect "1  "
  key q
  expect_exit 0
  ;;
global_hot_key)
  first_start
  set_option DebugMode 1
  start
  expect "Welcome"
  expect_debug "mainform:hotkey: 9 registered"
  # XTest presses from another client reach the program through its key grab.
  xdotool key ctrl+shift+F1
  expect_debug "mainform:hotkey: id=1"
  expect "Search sites."
  xdotool key ctrl+shift+F6
  expect_debug "mainform:hotkey: id=3"
  key Home; expect "1  "
  key q
  expect_exit 0
  grep -qF "mainform:hotkey: id=9" "$FERLANE_HOME/debug.log" && fail "a hot key fired that was not pressed"
  ;;
resident_start)
  first_start
  set_option DebugMode 1
  set_option StartWithComputer 1
  # A resident start goes straight into the tray; a bare display has none, so it waits minimised
  # until hot key 1 brings it forward.
  start -startup
  expect_debug "mainform:tray: no tray, the window is minimised"
  grep -qF "Welcome" "$LOG" && fail "a resident start spoke before it was called"
  xdotool key ctrl+shift+F1
  expect_debug "mainform:hotkey: id=1"
  expect "Search sites."
  key Home; expect "1  "
  # Q would go back into the tray; the emergency exit ends it.
  xdotool key ctrl+shift+q
  expect_exit 0
  ;;
read_hit)
  first_start
  serve_fixtures
  open_harbour_guide
  # By line: every line of the text in turn, the blank ones passed over, then the end.
  key Home; hear 0 "Harbour guide"
  for line in "0 The harbour opens at dawn." "0  Boats leave at six." "0 Nets are mended on the quay." \
              "1 <Net making>" "0  is taught there." "0 The fish market opens at nine." "1 <Market days>" \
              "0 The keeper lights the lamp at dusk." "0 End of text."; do
    key Down; hear "${line%% *}" "${line#* }"
  done
  key Up;   hear 1 "<Market days>"
  key Up;   hear 0 "The fish market opens at nine."
  # By paragraph: each paragraph's first line, with the lines skipped in front.
  key Home; hear 0 "Harbour guide"
  for line in "0 The harbour opens at dawn." "0 Nets are mended on the quay." "0 The fish market opens at nine." \
              "1 <Market days>" "0 The keeper lights the lamp at dusk."; do
    key space; hear "${line%% *}" "skipped * sentence*, ${line#* }"
  done
  key space; hear 0 "No next paragraph."
  # Back from inside a paragraph to its start, then to the paragraph before.
  key Home; hear 0 "Harbour guide"
  key space; expect "The harbour opens at dawn."
  key space; expect "Nets are mended on the quay."
  key Down;  expect "<Net making>"
  key Down;  expect " is taught there."
  key shift+space; hear 0 "back * sentences, Nets are mended on the quay."
  # Shift let go before Space: the keys after it still work (the next line is still a line).
  mark; xdotool keydown shift keydown space keyup shift keyup space
  hear 0 "back * sentences, The harbour opens at dawn."
  key Down; hear 0 " Boats leave at six."
  # By link: only the link lines, forward and back, and nothing beyond the last or first.
  key Home; hear 0 "Harbour guide"
  key Tab;       hear 1 "<Net making>"
  key Tab;       hear 1 "<Market days>"
  key Tab;       hear 0 "No next link."
  key shift+Tab; hear 1 "<Net making>"
  key shift+Tab; hear 0 "No previous link."
  key q
  expect_exit 0
  ;;
follow_link)
  first_start
  serve_fixtures
  open_harbour_guide
  # Enter on a link line opens its page in the program and reads it from the top.
  key Home;   hear 0 "Harbour guide"
  key Tab;    hear 1 "<Net making>"
  key Return; hear_nets_page
  # Back returns to the hit's text, on the link that was followed.
  key Left;   hear 0 "Back from the first page.*"
  key Down;   hear 0 " is taught there."
  key Up;     hear 1 "<Net making>"
  # A link whose page is missing says so and leaves the reader where they were.
  key Tab;    hear 1 "<Market days>"
  key Return; expect "The page could not be opened."
  key Down;   hear 0 "The keeper lights the lamp at dusk."
  key q
  expect_exit 0
  ;;
*)
  fail "no scenario $SCENARIO"
  ;;
esac
listened
echo "PASS: $SCENARIO"
