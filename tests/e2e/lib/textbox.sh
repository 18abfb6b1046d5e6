# Steps for the scenarios that type into the program's text boxes.

# expect_request TARGET: waits until the fixture server was asked for exactly TARGET with GET.
expect_request() {
  local round=0
  until grep -qxF -- "GET $1" "$WORK/web.err" 2>/dev/null; do
    if [ $((round++)) -ge $ROUNDS ]; then
      echo "--- requests"; cat "$WORK/web.err" 2>/dev/null
      fail "the fixture server was not asked for \"$1\""
    fi
    sleep 0.05
  done
}

# never_said TEXT...: no line of the whole speech log contains any TEXT.
never_said() {
  local text
  for text in "$@"; do
    grep -qF -- "$text" "$LOG" && fail "\"$text\" was spoken"
  done
  return 0
}

# The interface in Japanese for the starts that follow (the language comes only from these).
japanese_interface() { export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8; }

# A Japanese (jp106) keyboard on the display, for the program and for xdotool alike. Set it while
# the program runs: a bare X server goes back to its own map when its last client leaves.
japanese_keyboard() {
  command -v setxkbmap >/dev/null 2>&1 || { echo "SKIP: setxkbmap is not installed (scripts/install-deps installs it)"; exit 77; }
  setxkbmap -model jp106 -layout jp || fail "the Japanese keyboard could not be set"
}

# type_text TEXT: types TEXT into the focused box one key at a time and waits until the box
# holds it (Ctrl+1 reads the whole text back).
type_text() {
  listened
  mark; xdotool type --delay 30 -- "$1"
  key ctrl+1; expect "$1"
}

# open_url URL: types URL into the address box (U) and sends it.
open_url() {
  key u
  case ${LANG:-} in
    ja*) expect "ウェブページのアドレスを入力してください" ;;
    *)   expect "Type the address of the web page" ;;
  esac
  listened
  mark; xdotool type --delay 30 -- "$1"
  # Read back whole (the Japanese interface reads the slashes out, so the end is looked for).
  key ctrl+1; expect "${1##*/}"
  key Return
}

# open_address PATH: opens the fixture server's page PATH through the address box and waits
# until the server was asked for it.
open_address() {
  open_url "http://127.0.0.1:$PORT$1"
  expect_request "$1"
}

# never_requested TARGET: the fixture server was never asked for TARGET.
never_requested() {
  grep -qxF -- "GET $1" "$WORK/web.err" 2>/dev/null && fail "the fixture server was asked for \"$1\""
  return 0
}

# requested_count TARGET: how many times the fixture server was asked for TARGET.
requested_count() { grep -cxF -- "GET $1" "$WORK/web.err" 2>/dev/null; }

# enter_on_tab_link PREFIX KEYS…: opens the tide tables, presses KEYS (xdotool key arguments:
# Tab, then Enter while the link is said) once the page has begun to read itself (PREFIX is how
# its announcement starts), and succeeds when Enter followed "Spring tides", the link Tab spoke.
# A machine slow enough to deliver Enter after that link was said through gets another try, at
# most eight in all (a busy machine misses often); Enter that follows a link reading has moved on
# to, every time, fails: without the wait on a pending click that happens on every try.
enter_on_tab_link() {
  local prefix=$1 try spring neap round
  shift
  for try in 1 2 3 4 5 6 7 8; do
    spring=$(requested_count /doc/spring.html) neap=$(requested_count /doc/neap.html)
    open_address /doc/tides.html
    may_be_cut expect "$prefix"
    mark; xdotool key "$@"
    for ((round = 0; ; round++)); do
      [ "$(requested_count /doc/spring.html)" -gt "$spring" ] && return 0
      [ "$(requested_count /doc/neap.html)" -gt "$neap" ] && break
      [ "$round" -lt "$ROUNDS" ] || fail "Enter followed no link"
      sleep 0.05
    done
    may_be_cut expect "come with the half moon."
  done
  fail "Enter, pressed while \"Spring tides\" was said, followed the next link eight times"
}

# walk_words START END: moves over "harbour guide at dawn", typed into the focused box, with
# Ctrl+Right and Ctrl+Left, from its start and from its end, hearing each word named and nothing
# past the last one; START and END are the interface's words for the line's ends.
walk_words() {
  key Home;        hear 300 "$1"
  key ctrl+Right;  hear 0 "guide"
  key ctrl+Right;  hear 0 "at"
  key ctrl+Right;  hear 0 "dawn"
  key ctrl+Right
  key ctrl+Left;   hear 0 "at"
  key End;         hear 300 "$2"
  key ctrl+Left;   hear 0 "dawn"
  key ctrl+Left;   hear 0 "at"
  key ctrl+Left;   hear 0 "guide"
  key ctrl+Left;   hear 0 "harbour"
}
