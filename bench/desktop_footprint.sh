#!/usr/bin/env bash
# Footprint of the real desktop binary under a virtual X server, once per present path: idle CPU
# on the main screen over 10 s, then a whole game played with synthetic keys (every window opened
# and closed, fifteen years, the final assessment, Esc), and the peak resident memory of it all.
#   bench/desktop_footprint.sh BUILD_DIR [RENDER_DRIVER...]
# RENDER_DRIVER is a value of SDL_RENDER_DRIVER ("default" leaves it unset); without any, the
# default choice, "software" and "opengl" are measured. PIN="taskset -c 4,5" (say) pins the game.
set -u
PIN=${PIN:-}
BUILD=$(cd "${1:?usage: desktop_footprint.sh BUILD_DIR [RENDER_DRIVER...]}" && pwd)
shift
DRIVERS=("$@")
[ ${#DRIVERS[@]} -gt 0 ] || DRIVERS=(default software opengl)
for tool in xdotool /usr/bin/time; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 1; }
done
[ -x "$BUILD/fishery" ] && [ -f "$BUILD/data/karta.pic" ] || { echo "build $BUILD first"; exit 1; }

OUT="$BUILD/Testing/desktop_footprint"
rm -rf "$OUT"
mkdir -p "$OUT"
. "$(dirname "$0")/../scripts/xvfb.sh"
trap stop_game_and_xvfb EXIT
start_xvfb "$OUT" || { echo "Xvfb cannot start (see $OUT/xvfb.log)"; exit 1; }
export SDL_AUDIODRIVER=dummy
xdotool mousemove 0 0 >/dev/null 2>&1

# Context switches so far, every thread of process $1 and then its main thread alone: each
# wake-up from a sleep is one.
wakeups() {
  local all=0 t
  for t in /proc/"$1"/task/*/status; do
    all=$((all + $(awk '/ctxt_switches/ {s += $2} END {print s + 0}' "$t" 2>/dev/null)))
  done
  echo "$all $(awk '/ctxt_switches/ {s += $2} END {print s + 0}' "/proc/$1/status")"
}

HWM=0
press() {  # press KEY...: each key, then time for its animation and presents
  for k in "$@"; do
    # The game's own peak so far, read while it runs: /usr/bin/time's figure also counts the
    # short-lived child that probes OpenGL at start-up.
    local now
    now=$(awk '/^VmHWM/ {print $2}' "/proc/$GAME/status" 2>/dev/null)
    [ -n "$now" ] && [ "$now" -gt "$HWM" ] && HWM=$now
    xdotool key --clearmodifiers "$k"
    sleep 0.25
  done
}

for driver in "${DRIVERS[@]}"; do
  if [ "$driver" = default ]; then unset SDL_RENDER_DRIVER; else export SDL_RENDER_DRIVER=$driver; fi
  (cd "$BUILD/data" && exec $PIN /usr/bin/time -f "%M" -o "$OUT/$driver.time" "$BUILD/fishery") \
    >"$OUT/$driver.out" 2>"$OUT/$driver.err" &
  GAME_PID=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --class fishery 2>/dev/null | head -1)
  [ -n "$WID" ] || { echo "$driver: no window (see $OUT/$driver.err)"; exit 1; }
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
  GAME=$(pgrep -P "$GAME_PID" -x fishery | head -1)
  HWM=0
  sleep 0.5
  press x
  sleep 1
  t0=$(awk '{print $14 + $15}' "/proc/$GAME/stat")
  w0=$(wakeups "$GAME")
  sleep 10
  t1=$(awk '{print $14 + $15}' "/proc/$GAME/stat")
  w1=$(wakeups "$GAME")
  idle=$(awk -v a="$t0" -v b="$t1" -v hz="$(getconf CLK_TCK)" 'BEGIN{printf "%.2f", (b-a)*100/hz/10}')
  wakes=$(awk -v a="$w0" -v b="$w1" 'BEGIN{printf "%.1f", (b-a)/10}')
  main_wakes=$(awk -v a="${w0#* }" -v b="${w1#* }" 'BEGIN{printf "%.1f", (b-a)/10}')
  press F1 Escape F2 Escape F3 Escape F4 Up Escape F5 Escape F6 Escape F7 Escape
  for _ in $(seq 15); do press F8 Escape; done
  for _ in $(seq 50); do
    kill -0 "$GAME" 2>/dev/null || break
    press Escape
  done
  wait "$GAME_PID"
  code=$?
  GAME_PID=""
  [ "$code" -eq 0 ] || { echo "$driver: exit code $code (see $OUT/$driver.err)"; exit 1; }
  echo "$driver: peak resident memory of the game $(awk -v k="$HWM" 'BEGIN{printf "%.1f", k/1024}') MB" \
    "(with its children $(awk '{printf "%.1f", $1/1024}' "$OUT/$driver.time") MB)," \
    "idle CPU on the main screen $idle % of a core," \
    "wake-ups $wakes a second ($main_wakes on the main thread)"
done
