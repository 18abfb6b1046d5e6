# Beside the real Orca: the program finds it running and offers to silence it in its windows;
# once Orca's setting is written, a walk of menus, a dialog and a text box draws no word from
# Orca while the program has the focus, and none of the program's own texts is cut. The
# program speaks through speech-dispatcher. Skips where Orca cannot be started.
# Limit: 300 s
# A first start without Orca leaves the wizard behind and the program folder seeded.
first_start
set_option DebugMode 1
orca_session
unset FERLANE_SPEECH_ENGINE
# The program speaks through speech-dispatcher's espeak-ng voice.
ini_set Config TTS_Name "English (Great Britain) (espeak-ng)"

# Orca reads the program's windows (it reads the offer's dialog); the program finds Orca
# running and offers; yes writes Orca's setting. Debug mode is on from the start.
orca_mark
start
expect "Orca is running and reads"
orca_expect "Confirm dialog"
key y
# The scenario takes the focus away while this is said: the window's return cuts it.
may_be_cut expect "Orca's speech is off in Ferlane's windows"
grep -q '"enableSpeech": false' "$XDG_DATA_HOME/orca/app-settings/ferlane.conf" ||
  fail "Orca's setting for the program was not written"

# Orca takes the setting when the program next comes to the front: another program first.
# The program counts as left only once the activation it asked for at the answer is no longer
# on its way; the return is greeted only after that.
left=$(grep -c "mainform:active: [12] to 0" "$FERLANE_HOME/debug.log")
orca_flush "Elsewhere one"
round=0
until [ "$(grep -c "mainform:active: [12] to 0" "$FERLANE_HOME/debug.log")" -gt "$left" ]; do
  outside_patient $((round++)) "$ROUNDS" || fail "the program never noticed another program had the focus"
  sleep 0.05
done
orca_mark
focus_program
expect "Ferlane"

# Menus, a dialog and its text box, typed letters: the program speaks, Orca does not.
key Down;   hear 0 "1  Search sites"
key Down;   hear 0 "2  Site bookmarks"
key Up;     hear 0 "1  Search sites"
key Right;  expect "Search sites"
key Left;   expect "Top menu"
key u;      expect "Web page address"
key a;      expect "a"
key b;      expect "b"
key Escape; expect "Cancelled"
# Once Orca has read another program's window it has said all it had to say of ours.
orca_quiet_so_far() {
  local said
  said=$(orca_said_since_mark | grep -v "Elsewhere two")
  [ -z "$said" ] || fail "Orca spoke while the program had the focus: $said"
}
ORCA_ON_STALL=orca_quiet_so_far
orca_flush "Elsewhere two"
orca_quiet_so_far
grep -q "cut a text of ours" "$FERLANE_HOME/debug.log" && fail "a text of the program was cut: $(cat "$FERLANE_HOME/debug.log")"
