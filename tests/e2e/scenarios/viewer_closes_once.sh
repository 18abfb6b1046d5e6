# After the help viewer closes the program says once where the user is.
first_start
start_again
key F1;     expect "Top menu help"
key Escape; closed=$MARK; expect "Top menu."
key Down;   hear 0 "1  Search sites"
# Nothing from the closing to the next item repeats where the user is.
n=$(tail -n +"$((closed + 1))" "$LOG" | grep -cF "Top menu.")
[ "$n" -eq 1 ] || fail "\"Top menu.\" was spoken $n times after the viewer closed"
key q
expect_exit 0
