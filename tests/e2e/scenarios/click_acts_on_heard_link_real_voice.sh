# Limit: 240 s
# With the program's own voice at its real pace: Enter, pressed while Tab's link is said on a
# page that reads itself, follows exactly that link, although reading moves on to the next link
# (said in about a second) before the click wait after Enter ends.
real_voice
first_start
serve_fixtures
start_again
enter_on_tab_link "Web page, " --delay 700 Tab Return
key q
expect_exit 0
