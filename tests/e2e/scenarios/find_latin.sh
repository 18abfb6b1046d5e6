# The narrowing find opens in the real window with "/", Ctrl+F (titles and bodies) and "Find"
# in the action menu: a Latin key narrows the result list to its hits, and Enter opens a found
# item.
# Limit: 240 s
pace 20
first_start
serve_fixtures
search_fixture_site harbour
expect "Search results."
key slash;  hear 0 "Find"
# The letter goes into the find box, not to the menu (where O is a command of its own).
key o;      hear 300 "o"
key Return; expect "2 found"
key Down;   hear 0 "1  Lighthouses of the north"
key Down;   hear 0 "2  Harbour guide"
key Return; expect "The harbour opens at dawn."
expect "End of text."
# Back from the text lands in the find's list, on the found item.
key Escape; expect "Find results - 2 found 2  Harbour guide"
# Esc in the find box cancels and leaves the list as it was.
key slash;  hear 0 "Find"
key Escape; hear 0 "Cancelled*"
key Home;   hear 0 "1  Lighthouses of the north"
# Ctrl+F finds in the titles and the bodies: one hit, and the cursor goes to it.
key ctrl+f; hear 0 "Find in titles and bodies"
listened; mark; xdotool type quay; may_be_cut expect "y"
key Return; expect "2  Harbour guide"
# "Find" in the action menu (the Menu key) opens the find too.
key Menu;   hear 0 "Back(Left)"
menu_to "Find(Slash)"
key Return; hear 0 "Find"
key Escape; hear 0 "Cancelled*"
key q
expect_exit 0
