# A menu's name and the sentence joined to it are spoken with a pause between them: the voice
# would read a full stop glued to the next word as "dot".
first_start
start
expect "Welcome"
# The Alt tap opens the action menu with its name and the count of its actions.
key Alt_L;  hear 0 "Action menu. Actions here: *."
key Escape
key q
expect "Goodbye"
expect_exit 0
# The greeting of a program that stays running says so, then welcomes, with a pause between.
set_option StartWithComputer 1
start
hear 0 "Ferlane* Ferlane stays running in the background. Welcome."
# Q would go into the tray; the emergency exit ends it.
xdotool key ctrl+shift+q
expect_exit 0
