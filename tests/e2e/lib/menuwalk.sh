# Steps that walk the program's menus as a listener does, following what it says, and the check
# that every text heard is in the interface's language, with counts and joins that read right.
# WALK_LANG is the interface's language code (en, ja): the texts the steps wait for come from its
# caption and menu files.

LANG_DATA=$(cd "$(dirname "$0")/../../data/lang" && pwd)
WALK_LANG=en

# caption N: entry N of the shipped caption files of the interface's language.
caption() { awk -F'\t' -v n="$1" '$1 == n { print $2; exit }' "$LANG_DATA/$WALK_LANG/caption.$WALK_LANG.d/"*.numbered; }

# The text of the line the mark stands on.
marked_text() { local line; line=$(sed -n "${MARK}p" "$LOG"); printf '%s\n' "${line#*$'\t'}"; }

# load_menus: the names of the menus of the menu file (MENU_NAME) and their numbers of entries
# (MENU_COUNT), and the texts the walk listens for, of the interface's language.
load_menus() {
  local line
  local -a fields
  MENU_NAME=() MENU_COUNT=()
  while IFS= read -r line; do
    [[ $line == \#* ]] && continue
    IFS=, read -r -a fields <<< "$line"
    [ "${#fields[@]}" -gt 1 ] || continue
    MENU_NAME+=("${fields[1]}") MENU_COUNT+=($((${#fields[@]} - 2)))
  done < "$LANG_DATA/$WALK_LANG/menu.$WALK_LANG"
  NOW_SET=$(caption 21) CANCELLED=$(caption 26) MENU_END=$(caption 24)
  NOW_SET=${NOW_SET% }
}

# menu_items TEXT: MENU_ITEMS becomes the number of entries the menu file gives the menu whose
# name, with the mark after a menu's name, opens TEXT (the longest such name); fails when no
# menu's name opens it.
menu_items() {
  local i best=0
  for i in "${!MENU_NAME[@]}"; do
    if [[ $1 == "${MENU_NAME[i]}$MENU_END"* ]] && [ "${#MENU_NAME[i]}" -gt "$best" ]; then
      best=${#MENU_NAME[i]} MENU_ITEMS=${MENU_COUNT[i]}
    fi
  done
  [ "$best" -gt 0 ]
}

# names_menu TEXT: TEXT is part of the name of a menu of the menu file (an entry that opens one:
# the menu's name may add to the entry's, before it or after it).
names_menu() {
  local name
  for name in "${MENU_NAME[@]}"; do
    [[ $name == *"$1"* ]] && return 0
  done
  return 1
}

# windows_shown N: the program shows N windows or more.
windows_shown() { [ "$(xdotool search --onlyvisible --pid "$PID" 2>/dev/null | wc -l)" -ge "$1" ]; }

# walk_list TITLE MOST STEP…: from Home down through the entries of the list just opened (TITLE
# its title), until it comes round to its first entry, MOST entries at most; STEP runs on each
# entry (its text the argument after STEP's own), and may set MESSAGE to a message it heard,
# which the voice menu says once more as it goes on (no dial-up connections), cutting the first
# short: the walk hears it to its end the second time.
walk_list() {
  local title=$1 most=$2 k=1 line first
  shift 2
  key Home; hear 0 "1  *"
  first=$(marked_text) line=$first
  while :; do
    MESSAGE=
    "$@" "${line#*  }"
    key Down; hear 0 "*"
    line=$(marked_text)
    while [[ $line == "$MESSAGE" ]]; do hear 0 "*"; line=$(marked_text); done
    [[ $line == "$first" ]] && break
    k=$((k + 1))
    [[ $line == "$k  "* ]] || fail "\"$title\": entry $k was not heard but \"$line\""
    [ "$k" -le "$most" ] || fail "\"$title\": more than its $most entries"
  done
}

# walk_menu DEPTH: walks the menu just opened (its title the marked line). A menu of menus is
# walked entry by entry (walk_list); Enter on each entry that names a menu opens what it leads
# to (walk_entry), and commands (a download, the exit) are passed by. A menu that names its
# current value is a list of values, where Enter would choose one: its name and value are what
# it says. A menu whose entries the program fills in (folders, fonts: none in the menu file) is
# a list too: Home hears its first entry; at DEPTH 0 a menu of menus is heard so.
walk_menu() {
  local depth=$1 title
  title=$(marked_text)
  menu_items "$title" || fail "\"$title\" names no menu"
  [[ ${title,,} == *"${NOW_SET,,}"* ]] && return
  if [ "$depth" -eq 0 ] || [ "$MENU_ITEMS" -eq 0 ]; then
    key Home; hear 0 "*"
    return
  fi
  walk_list "$title" "$MENU_ITEMS" walk_entry "$depth" "$title"
}

# walk_entry DEPTH TITLE ENTRY: Enter on ENTRY of menu TITLE, when it names a menu. A dialog
# opened beside the main window is left with Esc; another menu is walked (DEPTH - 1) and Left
# comes back; anything else is a message, and the menu stays.
walk_entry() {
  local line
  names_menu "$3" || return 0
  key Return; hear 0 "*"
  line=$(marked_text)
  if windows_shown 2; then
    key Escape; expect "$CANCELLED"
  elif menu_items "$line"; then
    walk_menu $(($1 - 1))
    key Left; hear 0 "$2"
  else
    MESSAGE=$line LISTENING=()
  fi
}

# walk_sites: in the search sites (their title the marked line), Enter on every site the list
# says opens its search dialog, which Esc leaves; the site named $SEARCH_HERE is searched for
# $SEARCH_WORD instead, and what it says is heard with the place that follows it.
SEARCH_WORD=harbour
walk_sites() { walk_list "$(marked_text)" 30 search_site "$(marked_text)"; }

search_site() {
  key Return; hear 0 "*"
  if [[ $2 == "${SEARCH_HERE:-}" ]]; then
    type_text "$SEARCH_WORD"
    key Return; expect "$1"
  else
    key Escape; expect "$CANCELLED"
  fi
}

# A search module of the interface's language in the program folder, as FILE, named NAME, its
# lines changed by the sed script EDIT.
language_module() {
  local from=$DATA/param/fl_duckduckgo.pr1
  [ "$WALK_LANG" = ja ] || from=$DATA/lang/$WALK_LANG/param/fl_duckduckgo.pr1
  LC_ALL=C sed -e "s/^Name=.*/Name=$2\r/" -e "$3" "$from" > "$FERLANE_HOME/$1"
}

# check_heard FILE: every text line of the speech log FILE reads right for a listener of the
# interface's language: nothing in the other language but names, no count of one in the plural,
# no sentence that starts in lower case after a stop, and no place (a menu's name with the mark
# that ends it, last in a text) run into the text before it without a stop or separator: a
# message and the place that follows it are two parts.
check_heard() {
  local heard=$WORK/heard.text names
  grep -aP '^[0-9]+\t' "$1" | cut -f 2- > "$heard"
  if [ "$WALK_LANG" = en ]; then
    grep -nP '[\x{3000}-\x{30ff}\x{3400}-\x{9fff}\x{ff01}-\x{ff9f}]' "$heard" &&
      fail "Japanese was heard in the English interface"
    grep -nP '(?<![0-9.,])1 [a-z]+[^s\s]s\b' "$heard" && fail "a count of one was heard in the plural"
    grep -nP '[a-z][.!?] [a-z]' "$heard" && fail "a sentence was heard starting in lower case"
  else
    # Names: the search modules' and the words of their files (sections, keys), the fonts', the
    # word searched for and WALK_NAMES; and addresses (words joined by dots).
    names=$( (cat "$FERLANE_HOME"/param/*.pr1 | iconv -f CP932 -t UTF-8 | sed -n 's/^Name=//p; s/^\[\(.*\)\]/\1/p; s/=.*//p'
              fc-list : family 2>/dev/null
              echo "$SEARCH_WORD $WALK_NAMES") | grep -oP '[A-Za-z][A-Za-z0-9+-]*' | sort -u | paste -sd '|')
    perl -CSD -pe "s/[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)+//g; s/(?<![A-Za-z])(?:$names)(?![A-Za-z])//g" "$heard" |
      grep -nE '[A-Za-z]{2,}' &&
      fail "English was heard in the Japanese interface"
  fi
  awk -v E="$MENU_END" '
    NR == FNR { if (!/^#/ && split($0, f, ",") > 1 && length(f[2]) > 1) name[f[2]] = 1; next }
    {
      t = $0; sub(/[ \t]+$/, "", t)
      if (substr(t, length(t) - length(E) + 1) != E) next
      t = substr(t, 1, length(t) - length(E))
      best = ""
      for (n in name)
        if (length(n) <= length(t) && substr(t, length(t) - length(n) + 1) == n && length(n) > length(best)) best = n
      if (best == "" || best == t) next
      head = substr(t, 1, length(t) - length(best))
      if (head !~ /^[0-9]+ +$/ && head !~ /(、|。|[.,:;!?]) *$/) { print FNR ": " $0; bad = 1 }
    }
    END { exit bad }' "$LANG_DATA/$WALK_LANG/menu.$WALK_LANG" "$heard" ||
    fail "a place was heard run into the text before it"
}

# words_walk: a listener's walk through the program in the interface's language, from its first
# start: the first-run wizard and the Orca offer (declined), then, in debug mode and beside a
# module without Hit= and one whose site has no hits (the fixture server's results page), the
# refused module's message, the search dialog of every site, a search that finds nothing, and
# the top menu and every menu under it (walk_menu).
# Every text heard is checked (check_heard); WALK_SAID lists patterns (grep -E) that texts heard
# must match.
words_walk() {
  local offer k
  private_session_bus
  fake_screen_reader_status true
  offer=$(caption 540); offer=${offer:0:12}
  load_menus
  start
  # Enter goes through the wizard's pages to its end, and then declines the Orca offer.
  hear 0 "*"
  for ((k = 0; k < 8; k++)); do
    key Return; hear 0 "*"
    [[ $(marked_text) == *"$offer"* ]] && break
  done
  [ "$k" -lt 8 ] || fail "the Orca offer was not heard after the wizard"
  key Return; expect "$(caption 542)"
  key q
  expect_exit 0
  cp "$LOG" "$WORK/first.log"
  set_option DebugMode 1
  set_option ClickWait 1
  language_module fl_broken.pr1 Broken '/^Hit=/d'
  serve_fixtures
  rm "$FERLANE_HOME/fl_e2e.pr1"
  language_module fl_empty.pr1 Empty "s|^URL=.*|URL=http://127.0.0.1:$PORT/results.html?q=\r|"
  SEARCH_HERE=Empty
  start
  expect "$(caption 684 | sed 's/%1/Broken/; s/%2/Result/; s/%3/Hit/')"
  key Return; hear 0 "*"
  key Home;   hear 0 "1  *"
  key Return; hear 0 "*"
  walk_sites
  key Left;   hear 0 "*"
  walk_menu 4
  key q
  expect_exit 0
  cat "$WORK/first.log" >> "$LOG"
  for said in "${WALK_SAID[@]}"; do
    grep -qE -- "$said" "$LOG" || fail "\"$said\" was not heard"
  done
  check_heard "$LOG"
}
