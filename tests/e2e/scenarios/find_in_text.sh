# Limit: 240 s
# The find in an open text, heard at a listener's pace: "/" and a key list the lines that hold
# it and say how many; Down walks the hits; Esc in the hit list goes back to the text where the
# find began; a key found nowhere says so and leaves the cursor where it was; Esc in the find box
# cancels; Enter on a hit reads on from that line to the end.
pace 20
first_start
serve_fixtures
open_harbour_guide
key Home;   hear 0 "Harbour guide"
key slash;  hear 0 "Find"
listened; mark; xdotool type the; may_be_cut expect "e"
key Return; expect "5 found"
key Down;   hear 0 "The harbour opens at dawn."
key Escape; hear 0 "Text, 16 lines."
key Down;   hear 0 "The harbour opens at dawn."
key slash;  hear 0 "Find"
listened; mark; xdotool type zzz; may_be_cut expect "z"
key Return; expect "Not found"
key Down;   hear 0 " Boats leave at six."
key slash;  hear 0 "Find"
key Escape; hear 0 "Cancelled."
key Down;   hear 0 "Nets are mended on the quay."
key slash;  hear 0 "Find"
listened; mark; xdotool type the; may_be_cut expect "e"
key Return; expect "5 found"
key Down;   hear 0 "The harbour opens at dawn."
key Down;   hear 0 "Nets are mended on the quay."
key Return; hear 0 "Reading on."
hear 0 "Nets are mended on the quay."
hear 1 "<Net making>"
hear 0 " is taught there."
hear 0 "The fish market opens at nine."
hear 1 "<Market days>"
hear 0 "The keeper lights the lamp at dusk."
hear 0 "End of text."
key q
expect_exit 0
