# From the top menu into the settings menu.
open_settings() {
  key End;    expect "Exit Ferlane"
  key 5;      expect "Settings"
  key Return; expect "Settings."
}

# A fresh start walked from the top menu to Settings, Reading settings, Item numbers, up to the
# Enter that opens its list of values (what that Enter says is the caller's to check). The
# optional argument is the step that starts the program (start by default).
open_item_numbers_setting() {
  "${1:-start}"
  expect "Welcome"
  open_settings
  key 3;      expect "Reading settings"
  key Return; expect "Reading settings."
  key 1;      expect "Item numbers"
  key Return
}
