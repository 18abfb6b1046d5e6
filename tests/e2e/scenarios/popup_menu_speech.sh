# Pop-up menus speak their items: the main window's action menu (the Menu key) opens on its
# first item and says each item moved to; the menus of a dialog's text box and of the text
# viewer do the same (the viewer's in the scenario of Y). No menu says that the dialog has none.
first_start
start_again
key Menu;   hear 0 "Cancelled*"
key Down;   hear 0 "Help(F1)"
key Escape
key Down;   hear 0 "1  Search sites"
# The address box (U) is a dialog's text box: its own menu speaks too.
key u;      expect "Web page address"
mark; xdotool type abc; expect "c"
key Menu;   expect "Undo"
# Esc closes the menu, a second Esc the box (heard from the first on: a key held long on a
# loaded machine repeats).
key Escape; xdotool key Escape; expect "Cancelled"
key q
expect_exit 0
not_heard "This dialog has no menu"
