# A page opened through the address box (U) announces itself once, as a followed link does, and
# the announcement is heard to its end before the page reads itself.
pace 10
first_start
serve_fixtures
start_again
open_address /doc/tides.html
expect "Web page, "
hear 0 "Tide tables"
expect "High water comes twice a day."
n=$(grep -c $'^0\tWeb page, ' "$LOG")
[ "$n" -eq 1 ] || fail "the page announced itself $n times"
key q
expect_exit 0
