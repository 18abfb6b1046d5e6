# A start after the first, heard at a listener's pace: the first text is the welcome, said to its
# end (nothing the window's first activation, its painting or its focus says cuts it), and the
# first key after it is taken by the window.
pace 20
first_start
start
hear 0 "Ferlane Welcome*"
key Down;   hear 0 "1  Search sites"
key q
expect "Goodbye"
expect_exit 0
