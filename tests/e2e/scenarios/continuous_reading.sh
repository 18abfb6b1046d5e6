# A in the result list reads every unread result's text in list order, each to its end, and then
# says that continuous reading has ended.
first_start
serve_fixtures
search_fixture_site harbour
expect "3 items Search results."
key a; expect "Continuous reading starts."
expect "The first lighthouse was lit in 1820."
expect "It still stands on the cliff."
expect "High water at noon."
expect "The harbour opens at dawn."
expect "The keeper lights the lamp at dusk."
expect "Continuous reading ends."
key q
expect_exit 0
