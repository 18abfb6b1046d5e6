# Steps for waits on programs that are no part of Ferlane (a screen reader, an input method, a
# bus, a helper's window). Where one does not come up or stops answering, nothing of the program
# can be measured: the scenario ends as skipped, in one line, and never later than half its
# limit, however slow the machine.

# skip WHY: ends the scenario as skipped, saying why in one line.
skip() {
  echo "SKIP: $*"
  exit 77
}

# outside_patient ROUND MAX: whether a wait on an outside program goes on: it has had fewer than
# MAX rounds and the scenario has spent less than half its limit.
outside_patient() {
  [ "$1" -lt "$2" ] && [ $((EPOCHSECONDS - FERLANE_E2E_STARTED)) -lt $((LIMIT / 2)) ]
}

# outside_wait MAX WHY COMMAND...: runs COMMAND every round until it succeeds; skips with WHY
# when it has not within MAX rounds or half the limit.
outside_wait() {
  local max=$1 why=$2 round=0
  shift 2
  until "$@"; do
    outside_patient $((round++)) "$max" || skip "$why"
    sleep 0.05
  done
}
