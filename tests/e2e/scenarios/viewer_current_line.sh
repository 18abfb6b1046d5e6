# Y opens the text viewer on the line being read: from a line in the middle of the page the
# viewer goes on with whole lines of the page, not from the middle of one.
first_start
serve_fixtures
open_harbour_guide
key Home; hear 0 "Harbour guide"
key Down; hear 0 "The harbour opens at dawn."
key Down; hear 0 " Boats leave at six."
key Down; hear 0 "Nets are mended on the quay."
key y;    expect "Text viewer"
# In the viewer that paragraph is one line; the next is blank, then the next paragraph whole.
key Down; expect "Blank line"
key Down; line=$(next_line)
[[ $line == "The fish market opens at nine."* ]] || fail "the viewer read \"$line\" after the blank line"
# The viewer's own pop-up menu speaks its item, and the viewer's title when it closes.
key Menu;   expect "Select All"
key Escape; expect "Text viewer"
key Escape; expect "Search result text."
key q
expect_exit 0
not_heard "This dialog has no menu"
