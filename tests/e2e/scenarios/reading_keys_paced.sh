# Limit: 240 s
# A text that reads itself, heard at a listener's pace: every line is said to its end before the
# next; Tab during reading says the next link; Enter on it follows it and the new page reads
# itself; Left comes back to the link; Esc during reading goes back to the result list.
pace 20
first_start
serve_fixtures
search_fixture_site harbour
expect "3 items, Search results."
key End;    hear 0 "3  Harbour guide"
key Return; may_be_cut expect "Text, "
# Tab and, a moment later, Enter while the first lines are said: the next link is said and
# followed.
mark; xdotool key --delay 150 Tab Return
may_be_cut expect "<Net making>"
hear_nets_page
key Left;   hear 0 "Back from the first page.*"
key Down;   hear 0 " is taught there."
# Esc while the text reads itself leaves it for the result list.
key Home;   may_be_cut hear 0 "Harbour guide"
key Escape; expect "Search results"
key q
expect_exit 0
