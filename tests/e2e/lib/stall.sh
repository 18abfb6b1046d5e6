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
  local round=0
  until [ -s "$WORK/stall.port" ]; do
    [ $((round++)) -lt $ROUNDS ] || fail "the stall server did not start"
    sleep 0.05
  done
  STALL_PORT=$(head -n 1 "$WORK/stall.port")
}

# stall_module FILE NAME RESULT_URL: a search module left in the program folder (installed at
# the next start) whose one input page asks for a keyword, sent as "q" to RESULT_URL.
stall_module() {
  printf '%s\r\n' "[FileInfo]" "Author=Test Author" "Update=2026/01/01" "[Module]" "Name=$2" \
    "Comment=A site that fails" "Charset=utf8" "[Input]" "Comment=Type a word" "Text=Keyword,q" \
    "Submit=1,get" "[Result]" "URL=$3" 'Hit=<ul class="hits">' "Delimiter=<li>" "[Title]" \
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

# choose_site NAME WORD: in the search sites, runs the module called NAME (the list is walked
# from its top) with WORD, up to the typed keyword's Enter.
choose_site() {
  key Home;   expect "1  "
  local i=1
  until tail -n 1 "$LOG" | grep -qF -- "$1"; do
    [ $i -lt 30 ] || fail "no search site \"$1\""
    i=$((i + 1))
    key Down; expect "$i  "
  done
  key Return; expect "Keyword"
  mark; xdotool type "$2"; expect "${2: -1}"
  key Return
}
