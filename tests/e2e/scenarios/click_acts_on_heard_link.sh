# Enter acts on the link the user just heard, also while the page reads itself on: Tab speaks
# the next link, reading would move on once it has been said, and Enter, pressed while the link
# is said, waits out the click wait before it acts. At this pace the link is said well within
# the click wait, so reading would have moved on to the next link when the click acts.
pace 20
first_start
serve_fixtures
start_again
open_address /doc/tides.html
may_be_cut expect "Web page, "
# Tab and, a moment later, Enter while the page reads its first lines.
mark; xdotool key --delay 150 Tab Return
may_be_cut expect "<Spring tides>"
expect_request /doc/spring.html
expect "come with the full and the new moon."
never_requested /doc/neap.html
key q
expect_exit 0
