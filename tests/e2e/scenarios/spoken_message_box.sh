# In debug mode a module fault found at start is shown in the program's spoken message box:
# its caption, the fault and its OK button are heard, and Enter closes it.
pace 10
first_start
set_option DebugMode 1
printf '[FileInfo]\r\nAuthor=Nobody\r\n' > "$FERLANE_HOME/fl_broken.pr1"
start
hear 0 "Message*fl_broken.pr1*OK button*"
key Return
expect "Welcome"
key q
expect_exit 0
