# A search against a site that refuses the connection or answers with an error status says
# what happened, never that nothing was found.
# Limit: 240 s
first_start
serve_stall
stall_module fl_f1.pr1 "Closed harbour" "http://127.0.0.1:1/results.html?q="
stall_module fl_f2.pr1 "Broken harbour" "http://127.0.0.1:$STALL_PORT/status/503?q="
stall_module fl_f3.pr1 "Missing harbour" "http://127.0.0.1:$STALL_PORT/status/404?q="
start
expect "Welcome"
key Down;   expect "Search sites"
key Return; expect "Search sites."
for site in "Closed harbour:Could not connect to the site." \
            "Broken harbour:The site answered with error 503." \
            "Missing harbour:The site answered with error 404."; do
  choose_site "${site%%:*}" harbour
  # What happened, then where the user is: back in the search sites.
  expect "${site#*:}"
done
grep -qF "Nothing was found" "$LOG" && fail "a failed search was reported as finding nothing"
grep -qF "The search failed" "$LOG" && fail "a failed search did not say why"
key q
expect_exit 0
