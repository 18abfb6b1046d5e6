# The list chooser of a path dialog says it chooses files, and F1 reads its help to the end.
pace 10
first_start
start
expect "Welcome"
open_settings
key 1;      expect "General settings"
key Return; expect "General settings."
key 4;      expect "Program for opening files"
key Return; expect "Type the path of the program that opens texts"
key Tab;    expect "Browse"
key space;  expect "file choice, Right enters a folder, Left goes up, Shift Right chooses a file, the current folder is "
key F1;     expect "file choice help"
expect "Choose a file from the folders of the computer."
expect "Shift and Left go back to the top of the folders, /."
expect "Shift and Right, or Enter, choose the file under the cursor."
expect "End of text."
# The help viewer closes itself after its last line; then the chooser has the keys again, and
# Escape closes it, then the path dialog.
wait_no_window "file choice help"
key Down;   hear 0 "1 * folder"
key Escape; expect "path edit"
key Escape; expect "Cancelled"
key q
expect_exit 0
# The folders of this system have no drives, and nothing says so.
if grep -qi 'drive' "$LOG"; then
  fail "the chooser speaks of drives"
fi
