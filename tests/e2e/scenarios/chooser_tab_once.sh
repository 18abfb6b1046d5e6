# Tab in the list chooser says the list it moves to once: from the candidates to the chosen
# list, and Shift+Tab back to the candidates.
first_start
start_again
key End;    expect "Exit Ferlane"
key 5;      expect "Settings"
key Return; expect "Settings."
key 1;      expect "General settings"
key Return; expect "General settings."
key 4;      expect "Program for opening files"
key Return; expect "Type the path of the program that opens texts"
key Tab;    expect "Browse"
key Return; expect ", the current folder is "
key Tab;       expect "Chosen list, 0 entries"
key shift+Tab; expect "Candidate "
key Tab;       expect "Chosen list, 0 entries"
# Each key's answer once: nothing in between repeats the list the key moved to.
lines_between "Chosen list, 0 entries" "Candidate " "Chosen list, 0 entries"
key Escape; expect "path edit"
key Escape; expect "Cancelled"
key q
expect_exit 0
