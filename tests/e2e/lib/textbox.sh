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
  mark; xdotool type --delay 30 -- "$1"
  key ctrl+1; expect "$1"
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
