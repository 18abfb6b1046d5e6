# The second-language voice chosen in its menu is kept across a restart, also when no main
# voice was ever chosen.
open_second_voice_menu() {
  open_settings
  key 2;      expect "Speech settings"
  key Return; expect "Speech settings."
  key 3;      expect "Speech output in the second language"
  key Return; expect "Speech output in the second language."
  key 4;      expect "Voice"
  key Return
}
first_start
start
expect "Welcome"
open_second_voice_menu
expect "Recording voice (Japanese)"
key 2;      expect "Recording voice (English)"
key Return; expect "Set to Recording voice (English)."
key q
expect_exit 0
start
expect "Welcome"
open_second_voice_menu
expect "Recording voice"
grep -F "Recording voice" "$LOG" | tail -n 1 | grep -qF "(English)" ||
  fail "the second-language voice menu opened on another voice than the one chosen"
key q
expect_exit 0
# In the English interface the second voice's settings stand in the main voice's fields of
# option.ini: SecondVoiceName is in the field of MainVoiceName.
[ "$(option MainVoiceName)" = 2 ] || fail "SecondVoiceName is $(option MainVoiceName) after the restart, not 2"
