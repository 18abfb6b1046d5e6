# With the look for new search modules at start (setting AnnounceNewModules) the welcome comes first, however
# slowly the update site answers, and any key stops the look.
first_start
serve_stall
set_option AnnounceNewModules 1
sed -i "s#https://update.example.invalid/#http://127.0.0.1:$STALL_PORT/trickle/#" \
  "$FERLANE_HOME/lang/en/caption.en"
grep -qF "127.0.0.1:$STALL_PORT/trickle/" "$FERLANE_HOME/lang/en/caption.en" ||
  fail "the update site's address is not in the caption file"
start
expect "Welcome"
expect_stall "open /trickle/fl_param/param.txt"
grep -qF "closed /trickle/fl_param/param.txt" "$WORK/stall.events" &&
  fail "the catalogue had been given up before the welcome"
# The first key stops the look at the catalogue; the program then answers keys as usual.
key Down
expect_stall "closed /trickle/fl_param/param.txt"
key Down; hear 0 "1  Search sites"
grep -qF "New search modules" "$LOG" && fail "a stopped look reported new modules"
key q
expect "Goodbye"
expect_exit 0
