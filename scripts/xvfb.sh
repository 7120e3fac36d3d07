# Sourced by the desktop test and bench scripts: start_xvfb OUT_DIR starts a virtual X server
# (on a free display number of its own) and exports DISPLAY; it returns 1 when the server
# cannot start (OUT_DIR/xvfb.log says why), leaving the reaction to the caller. stop_xvfb ends it;
# stop_game_and_xvfb, for an EXIT trap, also kills the game in GAME_PID if one still runs.
XVFB_PID=""
GAME_PID=""
stop_xvfb() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}
stop_game_and_xvfb() {
  [ -n "$GAME_PID" ] && kill -9 "$GAME_PID" 2>/dev/null
  stop_xvfb
  wait 2>/dev/null
}
start_xvfb() {
  command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed" >"$1/xvfb.log"; return 1; }
  # A display number of its own, drawn from many: with the lowest free one (-displayfd alone)
  # tests run side by side take a number another server has just given up, whose leaving can
  # take the new server's socket with it.
  local n attempt
  for attempt in 1 2 3 4 5 6 7 8; do
    n=$((100 + RANDOM % 800))
    [ -e "/tmp/.X$n-lock" ] && continue
    : >"$1/display"
    exec 3>"$1/display"
    Xvfb ":$n" -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -s 0 >"$1/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec 3>&-
    for _ in $(seq 100); do
      [ -s "$1/display" ] && break
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    if [ -s "$1/display" ]; then
      export DISPLAY=":$(head -1 "$1/display")"
      return 0
    fi
    stop_xvfb
  done
  return 1
}
