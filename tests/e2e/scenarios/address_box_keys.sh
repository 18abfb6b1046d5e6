# The address box in English: X11's own line-editing keys change nothing, commands speak their
# own texts and no control-character names, Backspace names what it deletes, and the address
# typed with a cursor move and Ctrl+D, Ctrl+K and Ctrl+U in the middle is the one requested.
first_start
serve_fixtures
start
expect "Welcome"
key u;           expect "Type the address of the web page"
address="http://127.0.0.1:$PORT/results.html?q=harbour"
type_text "$address"
key Left;        hear 300 "r"
key Left;        hear 300 "u"
for chord in ctrl+d ctrl+k ctrl+u; do
  key $chord
  key ctrl+1;    expect "$address"
done
# Nothing was deleted: the text is read back whole, with no other line before it.
key ctrl+1;      hear 0 "$address"
# Ctrl+= repeats the field's announcement.
key ctrl+equal;  hear 0 "Web page address*Type the address of the web page"
# Clipboard keys speak their answers, never a control character's name.
key ctrl+a;      hear 0 "Select all"
key ctrl+c;      hear 0 "* bytes copied *"
key ctrl+a;      hear 0 "Select all"
key ctrl+x;      hear 0 "* bytes cut *"
key ctrl+v;      hear 0 "* bytes pasted $address"
key End;         hear 300 "End of line"
# Backspace names the character it takes, and nothing cuts that short.
key BackSpace;   hear 300 "Backspace r"
key ctrl+1;      hear 0 "${address%r}"
key r
key ctrl+1;      expect "$address"
never_said "vertical tab" "negative acknowledge" "end of text" "synchronous idle" "substitute" "cancel" \
           "end of transmission" "start of heading" "backspace"
key Return
expect_request "/results.html?q=harbour"
key q
expect_exit 0
