# A search module whose input page is a file of this computer never reads it: the search stops
# at once, the user hears why, and nothing of the file reaches the server.
first_start
serve_fixtures
secret=$WORK/secret.txt
printf 'secret-of-the-user-4711\n' > "$secret"
sed -e "s/@PORT@/$PORT/g" -e "s#@SECRET@#$secret#g" "$FIXTURES/fl_leak.pr1" > "$FERLANE_HOME/fl_e2e.pr1"
start
expect "Welcome"
key Down;   expect "Search sites"
key Return; expect "Search sites."
key End;    expect "Lighthouse search"
key Return; expect "The search site asked to read a file on this computer. The search was stopped."
grep -qF "Keyword" "$LOG" && fail "the search went on to its input page"
key q
expect_exit 0
served_requests | grep -qF "secret" && fail "the file reached the server: $(served_requests)"
grep -qF "secret" "$WORK/web.err" && fail "the file reached the server"
true
