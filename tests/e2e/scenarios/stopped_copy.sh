# A second start while the running copy is stopped (SIGSTOP) waits for it instead of running as
# a second program: once the first goes on, it comes forward and the second ends. Only one
# copy ever speaks.
first_start
start
expect "Ferlane Welcome"
first=$PID
kill -STOP "$first"
"$FERLANE" > "$WORK/second.txt" 2>&1 &
second=$!
# The second start says on its standard error that it waits for the stopped copy.
round=0
until grep -q "does not answer yet" "$WORK/second.txt"; do
  [ $((round++)) -lt $ROUNDS ] || { kill -CONT "$first"; fail "the second start did not wait: $(cat "$WORK/second.txt")"; }
  kill -0 "$second" 2>/dev/null || { kill -CONT "$first"; fail "the second start ended at once: $(cat "$WORK/second.txt")"; }
  sleep 0.05
done
kill -CONT "$first"
round=0
while kill -0 "$second" 2>/dev/null; do
  [ $((round++)) -lt $ROUNDS ] || fail "the second start did not end"
  sleep 0.05
done
wait "$second" || fail "the second start did not end cleanly: $(cat "$WORK/second.txt")"
# The first copy has come forward, as hot key 1 brings it.
expect "Search sites."
[ "$(grep -c "Welcome" "$LOG")" -eq 1 ] || fail "a second copy spoke its welcome"
key q
expect_exit 0
