# A resident start called by hot key 1 says where it leads, once: no welcome and no greeting of
# a window coming back are heard while it comes forward.
first_start
set_option DebugMode 1
set_option StartWithComputer 1
start -startup
expect_debug "mainform:tray: no tray, the window is minimised"
mark
xdotool key ctrl+shift+F1
hear 0 "Search sites."
# The first activation (with its initial setting) has run by now.
expect_debug "mainform:activate: initialized"
key Home; hear 0 "1  *"
grep -qF "Welcome" "$LOG" && fail "the welcome was spoken while the window came forward"
grep -qF "Ferlane, Search sites" "$LOG" && fail "the window greeted its own return"
[ "$(grep -cxF "0	Search sites." "$LOG")" -eq 1 ] || fail "the search sites were announced more than once"
xdotool key ctrl+shift+q
expect_exit 0
