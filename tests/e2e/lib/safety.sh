# Steps of the scenarios on what outside input and a failing disk can do.

# start_unprivileged ARGS: starts the program as start does, but unable to write where its user
# may not: when the suite runs as root, without root's right to pass over file permissions.
start_unprivileged() {
  : > "$LOG"
  MARK=0
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --bounding-set=-dac_override,-dac_read_search --inh-caps=-all "$FERLANE" "$@" > "$WORK/out.txt" 2>&1 &
  else
    "$FERLANE" "$@" > "$WORK/out.txt" 2>&1 &
  fi
  PID=$!
}

# The requests the fixture server has seen, one target a line.
served_requests() { grep -a '^[A-Z]* /' "$WORK/web.err" 2>/dev/null; }

