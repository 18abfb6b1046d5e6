# Steps for the scenarios of the main window's find, menus, viewer and dialogs.

# The interface in Japanese from the next start on (the language comes from the locale).
# The shell itself may lack the locale; only the program reads it.
japanese() { { export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8; } 2>/dev/null; }

# A fresh start after the first one, waiting for the welcome in the interface's language.
start_again() {
  start "$@"
  case ${LANG:-} in
    ja*) expect "ようこそ" ;;
    *)   expect "Welcome" ;;
  esac
}

# not_heard TEXT: fails when TEXT was spoken at any time during the run.
not_heard() {
  grep -qF -- "$1" "$LOG" && fail "\"$1\" was spoken"
  return 0
}

# heard_once TEXT: fails unless exactly one spoken line after the mark is TEXT.
heard_once() {
  local n
  n=$(tail -n +"$((MARK + 1))" "$LOG" | grep $'^[0-9]' | cut -f2- | grep -cxF -- "$1")
  [ "$n" -eq 1 ] || fail "\"$1\" was spoken $n times, not once"
}

# wait_window TITLE: waits until a visible window of the program has a title containing TITLE.
wait_window() { window_until shown "$1"; }

# wait_no_window TITLE: waits until no visible window of the program has a title containing TITLE.
wait_no_window() { window_until gone "$1"; }

# window_until shown|gone TITLE: waits until a visible window titled with TITLE is shown or gone.
window_until() {
  local round=0 want=$1 title=$2 shown
  while :; do
    shown=gone
    xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 && shown=shown
    [ "$shown" = "$want" ] && return 0
    [ $((round++)) -lt $ROUNDS ] || fail "the window \"$title\" was not $want within $ROUNDS rounds"
    kill -0 "$PID" 2>/dev/null || fail "the program ended while waiting for the window \"$title\""
    sleep 0.05
  done
}

# lines_between FIRST SECOND THIRD: the last three answers heard, in order, each spoken once:
# the line holding FIRST, then one holding SECOND, then THIRD at the mark, with nothing else
# holding any of them in between.
lines_between() {
  local heard
  heard=$(head -n "$MARK" "$LOG" | grep $'^[0-9]' | cut -f2- | grep -F -e "$1" -e "$2" -e "$3" | tail -n 3)
  [ "$(printf '%s\n' "$heard" | wc -l)" -eq 3 ] || fail "fewer than three answers heard"
  printf '%s\n' "$heard" | sed -n 1p | grep -qF -- "$1" &&
    printf '%s\n' "$heard" | sed -n 2p | grep -qF -- "$2" &&
    printf '%s\n' "$heard" | sed -n 3p | grep -qF -- "$3" ||
    fail "an answer was spoken twice: $(printf '%s|' "$heard")"
}

# next_line: waits for the next line spoken after the mark, moves the mark past it and prints
# its text.
next_line() {
  local round n line
  for ((round = 0; round < ROUNDS; round++)); do
    n=$(next_text_line)
    if [ -n "$n" ]; then
      line=$(sed -n "${n}p" "$LOG")
      MARK=$n
      printf '%s\n' "${line#*$'\t'}"
      return 0
    fi
    kill -0 "$PID" 2>/dev/null || fail "the program ended while waiting for speech"
    sleep 0.05
  done
  fail "nothing was spoken within $ROUNDS rounds"
}

# menu_to TEXT: moves down the open pop-up menu until the item TEXT is spoken (at most 60 items).
menu_to() {
  local i item
  for i in $(seq 60); do
    mark; xdotool key Down
    item=$(next_line) || exit 1
    [ "$item" = "$1" ] && return 0
  done
  fail "no item \"$1\" in the menu"
}
