# The address box in Japanese on a Japanese (jp106) keyboard: X11's own line-editing keys change
# nothing, the setting switches work by the digit key although Shift+2 types '"', the key of
# "+" repeats the field's announcement, and the address typed with a cursor move and Ctrl+D,
# Ctrl+K and Ctrl+U in the middle is the one requested.
first_start
serve_fixtures
japanese_interface
start
expect "ようこそ"
# Switched while the program runs: the keys are read by the map of the moment.
japanese_keyboard
key u;              expect "ウェブページのアドレスを入力してください"
address="http://127.0.0.1:$PORT/results.html?q=harbour"
mark; xdotool type --delay 30 -- "$address"
key ctrl+1;         expect "harbour"
key Left Left
for chord in ctrl+d ctrl+k ctrl+u; do
  key $chord
done
# The key of "+" (";" on this keyboard) says the announcement again.
key ctrl+semicolon; hear 0 "ウェブページのアドレス*ウェブページのアドレスを入力してください"
# Ctrl+Shift+2 switches CaretPitchMarks and says so, though X11 names the key '"'.
before=$(option CaretPitchMarks)
key ctrl+shift+2;   hear 300 "カーソル文字の声変え*"
[ "$(option CaretPitchMarks)" != "$before" ] || fail "Ctrl+Shift+2 left CaretPitchMarks at $before"
key ctrl+shift+2;   hear 300 "カーソル文字の声変え*"
[ "$(option CaretPitchMarks)" = "$before" ] || fail "a second Ctrl+Shift+2 did not switch CaretPitchMarks back"
key Return
expect_request "/results.html?q=harbour"
key q
expect_exit 0
