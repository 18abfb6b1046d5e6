# On a program folder that cannot be written, a scrap and a setting are each said to be unsaved;
# the files keep what they held, and the next start lists what was kept.
# Limit: 240 s
first_start
serve_fixtures
open_harbour_guide
key ctrl+s; hear 0 "1 scraps added."
key q
expect_exit 0
before=$(md5sum < "$FERLANE_HOME/scrapbook.ini")
options=$(md5sum < "$FERLANE_HOME/option.ini")
chmod a-w "$FERLANE_HOME"
trap 'chmod u+w "$FERLANE_HOME"; cleanup' EXIT
search_fixture_site harbour start_unprivileged
expect "3 items Search results."
key End;    hear 0 "3  Harbour guide"
key ctrl+s; hear 0 "The scrapbook could not be saved."
key q
expect_exit 0
open_item_numbers_setting start_unprivileged
expect "Always"
key 4;      expect "When the list wraps"
key Return; hear 0 "The setting is used now but could not be saved."
key q
expect_exit 0
chmod u+w "$FERLANE_HOME"
[ "$(md5sum < "$FERLANE_HOME/scrapbook.ini")" = "$before" ] || fail "scrapbook.ini changed"
[ "$(md5sum < "$FERLANE_HOME/option.ini")" = "$options" ] || fail "option.ini changed"
start
expect "Welcome"
key f;      expect "Scrapbook."
key End;    hear 0 "1  Harbour guide Lighthouse search 20*"
key q
expect_exit 0
