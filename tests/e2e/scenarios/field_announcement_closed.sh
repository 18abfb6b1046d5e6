# A dialog closed before its field's announcement is due takes the announcement with it: a word
# typed and Enter pressed within the delay leave the results to be spoken alone, and the closed
# dialog's field is never announced.
first_start
serve_fixtures
set_option DebugMode 1
# A delay of a minute (a value added to the list of EditFieldDelay), so the dialog surely closes
# within it however slow the machine.
sed -i 's/^\(39,.*\)\r$/\1,60000\r/' "$FERLANE_HOME/lang/en/menu.en"
set_option EditFieldDelay 13
start_again
key Down;   expect "Search sites"
key Return; expect "Search sites."
key End;    expect "Lighthouse search"
key Return
wait_window "Lighthouse search"
xdotool type harbour
xdotool key Return
expect "Search results."
expect_debug "mainform:delayspeak: the dialog closed before its field was announced."
key Down;   hear 0 "1  Lighthouses of the north*"
not_heard "Type a word"
key q
expect_exit 0
