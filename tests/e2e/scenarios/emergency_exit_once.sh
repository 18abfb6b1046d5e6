# The emergency exit (Ctrl+Shift+Q) says goodbye when it is the first exit; "Already closing"
# is only for an exit asked for while one is under way.
first_start
start_again
key ctrl+shift+q
expect "Goodbye"
expect_exit 0
not_heard "Already closing"
