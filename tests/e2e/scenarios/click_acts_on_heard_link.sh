# Limit: 240 s
# Enter acts on the link the user hears, also while the page reads itself on: Tab speaks the
# next link, reading would move on once it has been said, and Enter, pressed while the link is
# said (0.25 s after Tab; the voice takes about 0.55 s for " less-than Spring tides greater-than"),
# waits out the click wait (0.5 s) before it acts, when reading would have moved on.
pace 15
first_start
serve_fixtures
start_again
enter_on_tab_link "Web page, " --delay 250 Tab Return
key q
expect_exit 0
