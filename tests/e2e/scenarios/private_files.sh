# Under a umask of 077 every file and folder the program makes is the user's alone: the copies
# of the shipped data at the first start, and the files a later save replaces.
umask 077
first_start
serve_fixtures
open_harbour_guide
key ctrl+s; hear 0 "1 scraps added."
key q
expect_exit 0
[ -f "$FERLANE_HOME/scrapbook.ini" ] || fail "the scrap was not saved"
[ -f "$FERLANE_HOME/module.ini" ] || fail "the module list was not made"
# fl_e2e.pr1 is the scenario's own file; the rest are the program's.
open=$(find "$FERLANE_HOME" "$XDG_CONFIG_HOME" -perm /077 ! -name fl_e2e.pr1 -printf '%m %P\n' | head -5)
[ -z "$open" ] || fail "made readable by others: $open"
