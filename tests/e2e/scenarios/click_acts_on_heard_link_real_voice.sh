# With the program's own voice at its real pace: Enter, pressed while Tab's link is said on a
# page that reads itself, follows exactly that link, although reading moves on to the next link
# (said in about a second) before the click wait after Enter ends.
real_voice
first_start
serve_fixtures
start_again
open_address /doc/tides.html
may_be_cut expect "Web page, "
# A listener presses Enter as the link's name ends, about 0.7 s after Tab.
mark; xdotool key --delay 700 Tab Return
may_be_cut expect "<Spring tides>"
expect_request /doc/spring.html
never_requested /doc/neap.html
key q
expect_exit 0
