# After the help viewer closes the program says once where the user is. The help reads itself to
# its end and closes on its own (the recording engine speaks at once), so the scenario waits for
# that close rather than racing it with Escape.
pace 10
first_start
start_again
key F1;     expect "Top menu help"
expect "End of text."; closed=$MARK
expect "Top menu."
key Down;   hear 0 "1  Search sites"
# Nothing from the closing to the next item repeats where the user is.
n=$(tail -n +"$((closed + 1))" "$LOG" | grep -cF "Top menu.")
[ "$n" -eq 1 ] || fail "\"Top menu.\" was spoken $n times after the viewer closed"
key q
expect_exit 0
