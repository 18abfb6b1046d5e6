# The slow and broken site (ferlane-e2e-stall-server, built beside ferlane-e2e-server): started
# by serve_stall, which sets STALL_PORT. It writes "open PATH" and "closed PATH" to
# $WORK/stall.events as trickling requests begin and as their clients let go.
serve_stall() {
  local server
  server=$(dirname "$SERVER")/ferlane-e2e-stall-server
  [ -x "$server" ] || fail "no stall server beside $SERVER"
  mkfifo "$WORK/stall.in"
  : > "$WORK/stall.events"
  "$server" "$WORK/stall.events" < "$WORK/stall.in" > "$WORK/stall.port" 2> "$WORK/stall.err" &
  exec 8> "$WORK/stall.in"
  read_port "$WORK/stall.port" "the stall server" STALL_PORT
}

# read_port FILE NAME VARIABLE: waits until the server NAME, started beside the scenario, has
# written its port to FILE, and sets VARIABLE to it.
read_port() {
  local round=0
  until [ -s "$1" ]; do
    [ $((round++)) -lt $ROUNDS ] || fail "$2 did not start"
    sleep 0.05
  done
  printf -v "$3" '%s' "$(head -n 1 "$1")"
}

# stall_module FILE NAME RESULT_URL [HIT]: a search module left in the program folder
# (installed at the next start) whose one input page asks for a keyword, sent as "q" to
# RESULT_URL; HIT is its hit pattern (a list of class "hits" unless given).
stall_module() {
  printf '%s\r\n' "[FileInfo]" "Author=Test Author" "Update=2026/01/01" "[Module]" "Name=$2" \
    "Comment=A site that fails" "Charset=utf8" "[Input]" "Comment=Type a word" "Text=Keyword,q" \
    "Submit=1,get" "[Result]" "URL=$3" "Hit=${4:-<ul class=\"hits\">}" "Delimiter=<li>" "[Title]" \
    'RegExp=<a href="([^"]*)">([^<]*)</a>' 'Title=$2' "[Body]" 'RegExp=<p>([\s\S]*)</p>' 'Body=$1' \
    > "$FERLANE_HOME/$1"
}

# expect_stall LINE: waits until the stall server has written LINE.
expect_stall() {
  local round=0
  until grep -qxF -- "$1" "$WORK/stall.events" 2>/dev/null; do
    [ $((round++)) -lt $ROUNDS ] || fail "the stall server never saw \"$1\"; it saw: $(cat "$WORK/stall.events")"
    sleep 0.02
  done
}

# search_named_site NAME WORD: a fresh start that runs the search module called NAME with
# WORD, up to the typed keyword's Enter.
search_named_site() {
  start
  expect "Welcome"
  key Down;   expect "Search sites"
  key Return; expect "Search sites."
  choose_site "$1" "$2"
}

# choose_site NAME WORD [HEARD]: in the search sites, runs the module called NAME (the list is
# walked from its top) with WORD, up to the typed keyword's Enter; HEARD is how WORD's last
# letter is echoed (the letter itself unless given: the Japanese interface names it in kana).
choose_site() {
  key Home;   expect "1  "
  local i=1
  until grep $'^[0-9]' "$LOG" | tail -n 1 | grep -qF -- "$1"; do
    [ $i -lt 30 ] || fail "no search site \"$1\""
    i=$((i + 1))
    key Down; expect "$i  "
  done
  key Return; expect "Keyword"
  listened; mark; xdotool type "$2"; may_be_cut expect "${3:-${2: -1}}"
  key Return
}

# serve_folder DIR: the fixture web server on a folder the scenario made (pages generated for
# it), beside any other; sets FOLDER_PORT. It ends when the scenario does.
serve_folder() {
  local name
  name=folder$((++FOLDER_SERVERS))
  mkfifo "$WORK/$name.in"
  "$SERVER" "$1" < "$WORK/$name.in" > "$WORK/$name.port" 2> "$WORK/$name.err" &
  exec {FOLDER_FD}> "$WORK/$name.in"
  read_port "$WORK/$name.port" "the fixture server on $1" FOLDER_PORT
}
FOLDER_SERVERS=0
