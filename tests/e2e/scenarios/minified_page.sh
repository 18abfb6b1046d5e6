# A minified page (its markup on one line, no white space between the tags) is heard word by
# word and paragraph by paragraph: its buttons are words of their own, Space goes from one
# paragraph to the next, and Y opens the text viewer on the paragraph being read.
first_start
serve_fixtures
start
expect "Welcome"
key u;      expect "Type the address of the web page"
type_text "http://127.0.0.1:$PORT/doc/minified.html"
key Return; expect "Web page,"
expect "Share Report Save Follow Written for the tests"
expect "End of text."
key Home;        hear 0 "Harbour notes"
key space;       hear 1 "* <Home>"
key space;       hear 0 "* Harbour notes*"
key space;       hear 0 "skipped 1 sentence, The ferry leaves at seven."
key space;       hear 0 "skipped 3 sentences, Tickets are sold on the pier."
key space;       hear 0 "skipped 3 sentences, The last boat returns at nine."
key space;       hear 0 "No next paragraph."
key shift+space; hear 0 "back 3 sentences, Tickets are sold on the pier."
# The viewer shows each paragraph as one line, starting with the one being read.
key y;      expect "Text viewer"
key Down;   expect "Blank line"
key Down;   line=$(next_line)
[[ $line == "The last boat returns at nine. Check the board for changes."* ]] ||
  fail "the viewer read \"$line\" after the blank line"
key Escape; expect "Web page"
key q
expect_exit 0
