# After the help viewer closes the program says once where the user is.
first_start
start_again
key F1;     expect "Top menu help"
key Escape; expect "Top menu."
key Down;   hear 0 "1  Search sites"
key q
expect_exit 0
