# Pop-up menus speak their items: the main window's action menu (the Menu key) opens on its
# first real entry, never on its cancel entry, and says each item moved to; Esc closing it says
# where the user is back. The menus of a dialog's text box and of the text viewer speak too (the
# viewer's in the scenario of Y). No menu says that the dialog has none.
pace 10
first_start
start_again
key Menu;   hear 0 "Help(F1)"
key Escape; hear 0 "Top menu."
key Down;   hear 0 "1  Search sites"
key Menu;   hear 0 "Help(F1)"
key Escape; hear 0 "1  Search sites"
# The address box (U) is a dialog's text box: its own menu speaks too.
key u;      expect "Web page address"
listened; mark; xdotool type abc; may_be_cut expect "c"
key Menu;   expect "Undo"
# Esc closes the menu, a second Esc the box (heard from the first on: a key held long on a
# loaded machine repeats).
key Escape; xdotool key Escape; expect "Cancelled"
key q
expect_exit 0
not_heard "This dialog has no menu"
[ "$(grep -c $'^0\tCancel$' "$LOG")" -eq 0 ] || fail "a menu opened on its cancel entry"
