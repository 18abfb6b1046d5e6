# A search or a page that trickles in byte by byte is stopped by Esc, or by a key that leaves
# the place: the program says so and the site sees its connection closed.
# Limit: 240 s
first_start
serve_stall
stall_module fl_s1.pr1 "Slow harbour" "http://127.0.0.1:$STALL_PORT/trickle/results.html?q="
stall_module fl_s2.pr1 "Quiet harbour" "http://127.0.0.1:$STALL_PORT/results.html?q="
# Esc during the search's result page.
search_named_site "Slow harbour" tide
expect_stall "open /trickle/results.html"
key Escape
expect "Cancelled"
expect_stall "closed /trickle/results.html"
# The program answers keys again at once.
key Down; hear 0 "5  Quiet harbour"
key q
expect_exit 0
# Esc during a page opened from a hit's text: the hit's text stays open.
search_named_site "Quiet harbour" tide
expect "End of text."
key Home;   hear 0 "Slow harbour guide"
key Tab;    hear 1 "<Tide page>"
key Return; expect "Opening the page."
expect_stall "open /trickle/page.html"
key Escape
expect "Loading stopped."
expect_stall "closed /trickle/page.html"
key Down;   hear 1 "<Gone page>"
# A page that answers with an error status says which.
key Return; expect "The page could not be opened. The site answered with error 404."
# Q during the load leaves the program, and the load ends with it.
key Up;     hear 1 "<Tide page>"
: > "$WORK/stall.events"
key Return; expect "Opening the page."
expect_stall "open /trickle/page.html"
key q
expect_stall "closed /trickle/page.html"
expect "Loading stopped."
key q
expect_exit 0
