# A in the result list reads every unread result's text in list order, each after its number and
# how many are left, and each to its end, until nothing more is left to read.
first_start
serve_fixtures
search_fixture_site harbour
expect "3 items Search results."
key a; hear 0 "Continuous reading starts."
hear 0 "1, Items left: 2. "
hear 0 "Lighthouses of the north"
hear 0 "The first lighthouse was lit in 1820.*It still stands on the cliff."
hear 0 "2, Items left: 1. "
expect "High water at noon."
hear 0 "3, This is the last item. "
hear 0 "Harbour guide"
expect "The keeper lights the lamp at dusk."
hear 0 "Nothing more to read."
key q
expect_exit 0
