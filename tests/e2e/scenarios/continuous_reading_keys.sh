# Limit: 240 s
# Keys pressed during continuous reading (A), heard at a listener's pace: Esc while a result is
# read stops continuous reading, says so, and nothing more is read; Tab names the text's next
# link and reading goes on after it to the end of the run; Enter on the link Tab named follows
# it (the fixture server is asked for that page) and continuous reading ends there; Left comes
# back to the text. Each key goes down while a text is said (several seconds at this pace).
pace 40
first_start
serve_fixtures
search_fixture_site harbour
expect "3 items, Search results."
key a;      hear 0 "Continuous reading starts."
may_be_cut hear 0 "1, Items left: 2. "
mark; xdotool key Escape
expect "Continuous reading ends."
listened; xdotool key Escape; hear 0 "Search results."
not_heard "2, Items left"
# Again from the read first result: the next unread one is read, then the last one.
key a;      hear 0 "Continuous reading starts."
hear 0 "2, Items left: 1. "
hear 0 "Tide tables"
expect "High water at noon."
may_be_cut hear 0 "3, This is the last item. "
mark; xdotool key Tab
expect "<Net making>"
hear 0 " is taught there."
hear 0 "The fish market opens at nine."
hear 1 "<Market days>"
hear 0 "The keeper lights the lamp at dusk."
hear 0 "Nothing more to read."
# The last result unread once more: Tab and Enter follow the link the listener heard.
key ctrl+r; hear 0 "Marked as unread."
key a;      hear 0 "Continuous reading starts."
follow_link_while_reading "3, This is the last item. " "<Net making>" /doc/nets.html
hear_nets_page
key Left;   hear 0 "Back from the first page.*"
key Escape; hear 0 "Search results."
never_requested /doc/gone.html
# Following the link ended continuous reading: it never went on by itself.
[ "$(grep -c $'\tNothing more to read.$' "$LOG")" = 1 ] || fail "continuous reading went on after the link"
key q
expect_exit 0
