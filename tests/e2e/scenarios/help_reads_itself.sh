# The help of the current menu reads itself to its end with the program's own voice (here the
# recording engine), says so, closes and says where the user is again.
pace 10
first_start
start
expect "Welcome"
key F1;     hear 0 "Top menu help"
expect "The top menu of Ferlane."
expect "End of text."
expect "Top menu"
key Down;   expect "Search sites"
key q
expect_exit 0
