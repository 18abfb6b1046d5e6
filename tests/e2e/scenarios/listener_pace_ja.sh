# In the Japanese interface, at a listener's pace: a page opened through the address box
# announces itself once and reads itself; Enter pressed while Tab's link is said follows that
# link; the action menu opens on its first real entry and Esc says where the user is back.
pace 20
first_start
serve_fixtures
japanese_interface
start_again
key Menu;   hear 0 "ヘルプ*"
key Escape; hear 0 "トップメニュー。"
open_address /doc/tides.html
may_be_cut expect "ウェブページ、"
mark; xdotool key --delay 150 Tab Return
may_be_cut expect "〈Spring tides〉"
expect_request /doc/spring.html
never_requested /doc/neap.html
n=$(grep -c $'^0\tウェブページ、10行' "$LOG")
[ "$n" -eq 1 ] || fail "the tide tables announced themselves $n times"
key q
expect_exit 0
