# The screen reader of the machine's user is never touched: where an Orca of the user runs, a
# scenario that needs Orca skips in one line and leaves that Orca running. A stand-in named orca
# plays the user's screen reader.
command -v orca >/dev/null 2>&1 || skip "Orca is not installed (scripts/install-deps installs it)"
mkdir -p "$WORK/users-own"
cp "$(command -v sleep)" "$WORK/users-own/orca"
"$WORK/users-own/orca" 600 &
USERS_ORCA=$!
trap 'kill $USERS_ORCA 2>/dev/null; cleanup' EXIT
said=$( (orca_session) 2>&1 )
status=$?
kill -0 "$USERS_ORCA" 2>/dev/null || fail "the user's Orca was ended"
[ "$status" -eq 77 ] || fail "a scenario beside the user's Orca ended with status $status, not as skipped: $said"
[ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] && [[ $said == "SKIP: Orca already runs for this user"* ]] ||
  fail "the skip was not one clear line: $said"
