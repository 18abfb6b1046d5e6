# A page that arrives slowly is never long silent: its progress is said in whole percent as the
# body trickles in, again and again while it stalls, never falling and never a fraction; Esc
# stops the load as before. A page of unknown length says how much of it has come.
pace 10
first_start
serve_stall
start_again
open_url "http://127.0.0.1:$STALL_PORT/slow/page.html"
expect_stall "open /slow/page.html"
expect "3 percent"
# Said again while the body stalls at the same share, not only once the share changes.
expect "3 percent"
key Escape
expect "Loading stopped."
expect_stall "closed /slow/page.html"
grep -qP '^0\t\d+\.\d+ percent' "$LOG" && fail "a fraction of a percent was said"
# A page that gives no length says how much has come instead, again while it trickles.
open_url "http://127.0.0.1:$STALL_PORT/trickle/page.html"
expect_stall "open /trickle/page.html"
expect "0 kilobytes"
expect "0 kilobytes"
key Escape
expect "Loading stopped."
expect_stall "closed /trickle/page.html"
key q
expect_exit 0
