# English text in a box: Ctrl+Right and Ctrl+Left stop at the start of each word and name it,
# from the end of the text too; letting go of Shift after Shift+arrows says the selection;
# Ctrl+Shift+1 switches its setting by the 1 key; leaving the box
# says where the focus went and nothing of the box.
# Limit: 240 s
pace 10
first_start
start
expect "Welcome"
key u;           expect "Type the address of the web page"
type_text "harbour guide at dawn"
walk_words "Start of line" "End of line"
# Shift held over three Right arrows from the start selects "har"; letting go of it says so.
key Home;        hear 300 "Start of line"
listened; mark; xdotool keydown shift key Right Right Right keyup shift
expect "har"
key Home;        hear 300 "Start of line"
before=$(option CaretDetail)
key ctrl+shift+1; hear 300 "Phonetic reading of the cursor character *"
[ "$(option CaretDetail)" != "$before" ] || fail "Ctrl+Shift+1 left CaretDetail at $before"
key ctrl+1;      hear 0 "harbour guide at dawn"
# Out to the OK button and back: the next thing said is the field's announcement.
key Tab
key shift+Tab;   hear 0 "Web page address*Type the address of the web page"
never_said $'300\ttab'
key Escape;      expect "Cancelled"
key q
expect_exit 0
