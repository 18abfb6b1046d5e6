# F3 and Shift+F3 in a search dialog step the font size through the font-size menu and say the
# new size; at the smallest size Shift+F3 leaves the size as it is and says nothing.
first_start
serve_fixtures
set_option FontSize 9
pace 10
open_fixture_dialog
key shift+F3; hear 0 "8 point"
# Unmarked, so the first text after the smallest size's Shift+F3 must be F3's own.
key shift+F3; xdotool key F3
hear 0 "9 point"
key Escape
wait_no_window "Lighthouse search"
key q
expect_exit 0
[ "$(option FontSize)" = 9 ] || fail "the font size setting is \"$(option FontSize)\", not 9"
