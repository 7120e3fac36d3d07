#!/usr/bin/env bash
# The desktop keeps the game after each closed year: game 417 is played to year 6 (a ship sent
# out each year), a decision of year 6 made, and the program killed with SIGKILL. `fishery` then
# continues year 6 (the window title says so) and the game is played to its end: its result
# card must be the card of the same game played without a break by the runner, and the kept
# game must be gone. `--game 417` continues the kept game 417 too; a second window beside it is
# told so and its game is not kept over the first's. A damaged kept game is ignored with one
# line and a new game starts; `fishery --new` drops the kept game.
#   xvfb_kept.sh BUILD_DIR    (exit 77 = skipped: no virtual X server)
set -u
BUILD=$(cd "${1:?usage: xvfb_kept.sh BUILD_DIR}" && pwd)
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
OUT=$BUILD/Testing/desktop_kept
rm -rf "$OUT"
mkdir -p "$OUT/docs" "$OUT/runner-cards"
. "$(dirname "$0")/../scripts/xvfb.sh"
trap stop_game_and_xvfb EXIT
start_xvfb "$OUT" || skip "Xvfb cannot start (see $OUT/xvfb.log)"
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$OUT/config" XDG_STATE_HOME="$OUT/state"
export XDG_DOCUMENTS_DIR="$OUT/docs"
if ldd "$BUILD/fishery" 2>/dev/null | grep -q libasan; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # as in xvfb_e2e.sh
fi
KEPT="$XDG_STATE_HOME/fishery/game.kept"

# ---- the runner's card of the game played without a break ----
{
  echo "game 417"
  echo "name Pupil"  # the name the game began under, kept with it
  echo "key x"
  for _ in 1 2 3 4 5; do printf 'key F4\nkey Up\nkey Esc\nkey F8\nkey Esc\n'; done
  for _ in $(seq 6 15); do printf 'key F8\nkey Esc\n'; done
} >"$OUT/whole.script"
(cd "$BUILD/data" && FISHERY_CARD_DIR="$OUT/runner-cards" "$BUILD/fishery-script" "$OUT/whole.script") \
  >"$OUT/whole.out" 2>&1 || fail "the runner's game failed (see $OUT/whole.out)"

start_game() {  # start_game NAME [ARGS]
  local name="$1"
  shift
  (cd "$OUT" && exec "$BUILD/fishery" "$@") >"$OUT/$name.out" 2>"$OUT/$name.err" &
  GAME_PID=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --class fishery 2>/dev/null | head -1)
  [ -n "$WID" ] || fail "no window appeared (see $OUT/$name.err)"
  # Keys typed before the window has the focus go nowhere: a slow (sanitized, loaded) start
  # may map the window well before it can take it.
  for _ in $(seq 100); do
    xdotool windowfocus --sync "$WID" 2>/dev/null
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WID" ] && break
    sleep 0.1
  done
  sleep 0.5  # and the program's own reading of the focus
}
press() {  # press KEY...: one at a time, each given time to be read
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep 0.15
  done
}
kept_year() {  # the year the kept game continues at: one after its closed years
  local n
  n=$(grep -c '^year[0-9]*=' "$KEPT" 2>/dev/null) && echo $((n + 1))
}
close_year() {  # close_year: F8 and Esc; waits until the kept game is of the next year
  local want=$(($(kept_year || echo 1) + 1))
  [ -f "$KEPT" ] || want=2
  press F8
  for _ in $(seq 100); do
    [ "$(kept_year)" = "$want" ] && break
    sleep 0.05
  done
  [ "$(kept_year)" = "$want" ] || fail "after F8 the kept game is of year '$(kept_year)', not $want"
  press Escape
}
title() {
  for _ in $(seq 50); do
    t="$(xdotool getwindowname "$WID")"
    [ "$t" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the window is titled '$t', not '$1'"
}

# ---- a new game to year 6, a decision in it, then SIGKILL ----
start_game first --game 417 --name Pupil
sleep 0.5
press x
title "Рыбный промысел - игра 417"
for _ in 1 2 3 4 5; do
  press F4 Up Escape
  close_year
done
press F4 Up Escape
sleep 0.3
kill -9 "$GAME_PID"
wait "$GAME_PID" 2>/dev/null
GAME_PID=""
[ "$(kept_year)" = 6 ] || fail "the killed game's kept year is '$(kept_year)', not 6"
ls "$XDG_STATE_HOME/fishery" | grep -v -e '^game.kept$' -e '^game.kept.lock$' && fail "a temporary file was left"

grep -qx 'name=Pupil' "$KEPT" || fail "the kept game lost its name: $(head -3 "$KEPT")"

# ---- --game of the kept game continues it; a second window may not keep over it ----
start_game asked --game 417
FIRST=$WID
press x
title "Рыбный промысел - игра 417, продолжение, год 6"
cp "$KEPT" "$OUT/kept.before"
(cd "$OUT" && exec "$BUILD/fishery") >"$OUT/beside.out" 2>"$OUT/beside.err" &
BESIDE_PID=$!
WID=""
for _ in $(seq 200); do
  WID=$(xdotool search --onlyvisible --class fishery 2>/dev/null | grep -vx "$FIRST" | head -1)
  [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "$WID" ] || fail "no second window appeared (see $OUT/beside.err)"
xdotool windowfocus --sync "$WID" 2>/dev/null
sleep 0.5
press Return x F8  # the page offers a new game only: Enter starts one
sleep 1
cmp -s "$KEPT" "$OUT/kept.before" || fail "the second window's game was kept over the first's"
kill -9 "$BESIDE_PID" "$GAME_PID"
wait "$BESIDE_PID" "$GAME_PID" 2>/dev/null
GAME_PID=""

# ---- continued from the start page: year 6 as it began, under its own name, to the end ----
start_game second
sleep 0.5
press Return  # the start page: continuing is what Enter chooses; the card stays Pupil's
press x
title "Рыбный промысел - игра 417, продолжение, год 6"
for _ in $(seq 6 14); do close_year; done
press F8
for _ in $(seq 100); do
  ls "$OUT/docs"/*.csv >/dev/null 2>&1 && break
  sleep 0.1
done
press Escape
for _ in $(seq 100); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.1
done
wait "$GAME_PID"
code=$?
GAME_PID=""
[ "$code" -eq 0 ] || fail "the continued game ended with $code (see $OUT/second.err)"
[ -e "$KEPT" ] && fail "the finished game is still kept"
[ -s "$OUT/second.err" ] && fail "the continued game wrote to standard error: $(cat "$OUT/second.err")"
cmp "$OUT"/docs/*.csv "$OUT"/runner-cards/*.csv ||
  fail "the continued game's card differs from the uninterrupted game's"
echo "continued card = uninterrupted card: $(basename "$OUT"/docs/*.csv)"

# ---- a damaged kept game is named and ignored; --new drops a kept game ----
mkdir -p "$XDG_STATE_HOME/fishery"
printf 'fishery-kept 1\ngame=417\nYear=9\n' >"$KEPT"
start_game damaged --name Pupil
sleep 0.5
press x
t="$(xdotool getwindowname "$WID")"
[[ "$t" =~ ^"Рыбный промысел - игра "[0-9]+$ ]] || fail "a damaged kept game was continued: '$t'"
kill -9 "$GAME_PID"
wait "$GAME_PID" 2>/dev/null
GAME_PID=""
[ "$(wc -l <"$OUT/damaged.err")" -eq 1 ] && grep -q "ignored, a new game starts" "$OUT/damaged.err" ||
  fail "a damaged kept game did not give one line: $(cat "$OUT/damaged.err")"
start_game new --new
kill -9 "$GAME_PID"
wait "$GAME_PID" 2>/dev/null
GAME_PID=""
[ -e "$KEPT" ] && fail "--new left the kept game"
echo "PASS"
