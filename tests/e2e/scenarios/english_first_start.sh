# An English first start walked through the top menus, the search dialog of every shipped
# module and the default site bookmarks: nothing Japanese is heard.
# Limit: 240 s
pace 10
start
expect "Welcome page"
key Escape
expect "Ferlane Welcome"
# Search sites: each module's search dialog opens with its prompt and field, Esc closes it.
key Home;   hear 0 "1  Search sites"
key Return; expect "Search sites."
for n in 1 2 3; do
  key Down;   expect "$n  "
  key Return; expect "Search words"
  key Escape; expect "Cancelled."
done
key Left;   expect "Top menu"
# Site bookmarks, into the folder of the Japanese sites and its bookmark.
key Down;   expect "Site bookmarks"
key Return; expect "Site bookmarks."
key Home;   expect "Japanese sites"
key Return; expect "Japanese sites folder."
key Home;   expect "Wikipedia (Japanese)"
key Left;   expect "Site bookmarks."
key Left;   expect "Top menu"
# The other menus a first start offers.
key Down;   expect "3  Scrapbook"
key Return; expect "Scrapbook."
key Down;   expect "Nothing here."
key Left;   expect "Top menu"
key Down;   expect "4  Favourites"
key Return; expect "There are no favourites here."
key Down;   expect "5  Settings"
key Return; expect "Settings."
for n in 1 2 3 4 5 6; do
  key Down; expect "$n  "
done
key Left;   expect "Top menu"
key Down Down; expect "7  Help"
key Return; expect "Help"
key Down;   expect "1  "
key Return; expect "Help: Getting started"
key Escape; expect "Help topics"
key Left;   expect "Top menu"
key q
expect_exit 0
if grep -nP '[\x{3040}-\x{30ff}\x{3400}-\x{9fff}\x{ff01}-\x{ff9f}]' "$LOG"; then
  fail "Japanese was spoken in the English interface"
fi
