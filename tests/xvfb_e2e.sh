#!/usr/bin/env bash
# The real desktop binary under a virtual X server, played with synthetic key presses: the start
# page left with a name and Enter, a key on the title, F2, F3, a mouse drag of window 2 from
# behind window 3 begun 50 ms after the press, Esc, Esc, Scroll Lock on and off (the window title
# says so meanwhile), F4, Up, F5 (refused: the title says why), Esc, F9, Enter; the program must
# end with exit code 0. After each
# step the window's picture is compared with the scripted runner's shot of the same moment, so
# the screenshot taken after F4 must show the allocation window as the runner draws it. The game
# is started outside its data directory, and a second run must take the window size and place
# from the settings file and keep them; a third, with a FIFO for the rules text, must stop with
# the loader's message and exit code 1. The numbered game's first year is played by quick
# clicks (xdotool's press and release come together) on arrows of windows 6, 5 and 4.
#   xvfb_e2e.sh BUILD_DIR             the test (exit 77 = skipped: no virtual X server)
#   xvfb_e2e.sh BUILD_DIR --measure   also idle CPU over 10 s and key-to-frame latency
# FISHERY_E2E_GAME plays another copy of the game (an installed launcher) instead, writing to
# FISHERY_E2E_OUT; the runner's reference shots still come from BUILD_DIR.
set -u
BUILD=$(cd "${1:?usage: xvfb_e2e.sh BUILD_DIR [--measure]}" && pwd)
MODE=${2:-}
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x "$BUILD/fishery" ] || fail "$BUILD/fishery is not built"
[ -x "$BUILD/fishery-script" ] || fail "$BUILD/fishery-script is not built"
[ -f "$BUILD/data/karta.pic" ] || fail "$BUILD/data holds no data files"

GAME=${FISHERY_E2E_GAME:-$BUILD/fishery}
OUT=${FISHERY_E2E_OUT:-$BUILD/Testing/desktop_e2e}
rm -rf "$OUT"
mkdir -p "$OUT"
. "$(dirname "$0")/../scripts/xvfb.sh"
# The helper: window captures through Xlib, PNG in and out, probes and key injection.
XPROBE="$(cd "$(dirname "$0")" && pwd)/xvfb_e2e.py"
trap stop_game_and_xvfb EXIT

# ---- reference shots from the scripted runner, one per step ----
cat >"$OUT/reference.script" <<EOF
shot $OUT/ref_title.png
key x
shot $OUT/ref_main.png
key F2
key F3
mouse 100 25
down
wait 50
mouse 150 35
wait 200
up
shot $OUT/ref_dragged.png
dump $OUT/ref_dragged.json
key Esc
key Esc
key F4
shot $OUT/ref_alloc.png
key Up
shot $OUT/ref_up.png
key Esc
key F9
shot $OUT/ref_confirm.png
key Enter
EOF
(cd "$BUILD/data" && "$BUILD/fishery-script" "$OUT/reference.script") >"$OUT/reference.out" 2>&1
for s in title main dragged alloc up confirm; do
  [ -f "$OUT/ref_$s.png" ] || fail "the runner did not reach the '$s' step (see $OUT/reference.out)"
done
# The drag's picture must show window 2 moved, not only raised.
python3 "$XPROBE" window-at "$OUT/ref_dragged.json" 2 72 30 || fail "the runner's drag did not move window 2"

# ---- the virtual X server ----
start_xvfb "$OUT" || skip "Xvfb cannot start (see $OUT/xvfb.log)"
xdotool mousemove 0 0 >/dev/null 2>&1  # the X pointer off the window

# ---- the game ----
export SDL_AUDIODRIVER=dummy
if ldd "$BUILD/fishery" 2>/dev/null | grep -q libasan; then
  # SDL unloads the X and GL libraries before the leak report, so what they keep to the end
  # cannot be told from a leak of ours; the backend's own leaks are checked by test_sdl_host.
  # Appended: of repeated options the last one counts.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fi
# Started outside its data directory, it must find build/data itself; its window settings go
# to a configuration directory of the test's own.
export XDG_CONFIG_HOME="$OUT/config"
export XDG_STATE_HOME="$OUT/state"  # no kept game of the user is continued, none is left
SETTINGS="$XDG_CONFIG_HOME/fishery/window.conf"
start_game() {  # start_game NAME [ARGS]: runs the game, waits for its window, sets WID and GEOM
  local name="$1"
  shift
  (cd "$OUT" && exec "$GAME" "$@") >"$OUT/$name.out" 2>"$OUT/$name.err" &
  GAME_PID=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --class fishery 2>/dev/null | head -1)
  [ -n "$WID" ] || fail "no window appeared (see $OUT/$name.err)"
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  GEOM="$X,$Y,$WIDTH,$HEIGHT"
  echo "window $WID at $GEOM on $DISPLAY"
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
}
end_game() {  # end_game NAME [CODE]: waits for the game to end and checks its exit code
  for _ in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$GAME_PID" 2>/dev/null; then fail "the game '$1' did not end"; fi
  wait "$GAME_PID"
  local code=$?
  GAME_PID=""
  if [ "$code" -ne "${2:-0}" ]; then
    # The log goes with the run's output: a clean clone's run keeps nothing else.
    tail -n 20 "$OUT/$1.err" | sed 's/^/  stderr: /'
    fail "exit code $code, not ${2:-0} (see $OUT/$1.err)"
  fi
}
start_game game
[ "$(xdotool getwindowname "$WID")" = "Рыбный промысел" ] ||
  fail "the window is titled '$(xdotool getwindowname "$WID")'"
# Started without options: the start page first, left with a name and Enter for a drawn game.
sleep 0.5
xdotool type --delay 50 "Pupil"
xdotool key --clearmodifiers Return

step() {  # step KEY REFERENCE: press KEY (unless -), then wait for the picture of REFERENCE
  if [ "$1" != "-" ]; then xdotool key --clearmodifiers "$1"; fi
  python3 "$XPROBE" match "$GEOM" "$OUT/ref_$2.png" "$OUT/shot_$2.png" 10 ||
    fail "after '$1' the window does not show the runner's '$2' picture (see $OUT/shot_$2.png)"
}

step - title
step x main
# Without a number the clock gives one, and the title shows it (the map may be seen just before).
for _ in $(seq 50); do
  title="$(xdotool getwindowname "$WID")"
  [ "$title" != "Рыбный промысел" ] && break
  sleep 0.1
done
[[ "$title" =~ ^"Рыбный промысел - игра "[1-9][0-9]{0,4}$ ]] ||
  fail "after the start-up the window is titled '$title'"
if [ "$MODE" = "--measure" ]; then
  sleep 1
  t0=$(awk '{print $14 + $15}' "/proc/$GAME_PID/stat")
  sleep 10
  t1=$(awk '{print $14 + $15}' "/proc/$GAME_PID/stat")
  hz=$(getconf CLK_TCK)
  echo "idle CPU in the main loop over 10 s: $(python3 "$XPROBE" cpu-percent "$((t1 - t0))" "$hz" 10) of one core"
fi
xdotool key F2
xdotool key F3
read -r PX PY <<<"$(python3 "$XPROBE" point "$GEOM" 100 25)"
read -r QX QY <<<"$(python3 "$XPROBE" point "$GEOM" 150 35)"
sleep 0.5
# Pressed on the title bar of window 2, behind window 3, and moved 50 ms later: raised and moved.
xdotool mousemove "$PX" "$PY" mousedown 1 sleep 0.05 mousemove "$QX" "$QY" sleep 0.2 mouseup 1
step - dragged
xdotool key Escape
xdotool key Escape
title_says() {  # title_says yes|no: waits up to 5 s for the title to show Scroll Lock or not
  for _ in $(seq 50); do
    title=$(xdotool getwindowname "$WID")
    case "$title" in *"Scroll Lock"*) [ "$1" = yes ] && return 0 ;; *) [ "$1" = no ] && return 0 ;; esac
    sleep 0.1
  done
  return 1
}
xdotool key Scroll_Lock
title_says yes || fail "Scroll Lock on, but the window title is '$title'"
xdotool key Scroll_Lock
title_says no || fail "Scroll Lock off, but the window title is '$title'"
step F4 alloc
if [ "$MODE" = "--measure" ]; then
  sleep 1
  lat=$(python3 "$XPROBE" latency "$GEOM" "$OUT/ref_alloc.png" "$OUT/ref_up.png" Up) ||
    fail "no frame after the injected Up"
  echo "key to presented frame (Up in the allocation window, XTest to the changed pixel): $lat ms"
  step - up
else
  step Up up
fi
# A refused window says why in the title, after the game's number; the picture stays the same.
xdotool key F5
refused='Сначала закройте окно "Управление" (Esc)'
for _ in $(seq 50); do
  title=$(xdotool getwindowname "$WID")
  [[ "$title" =~ ^"Рыбный промысел - игра "[0-9]+" - $refused"$ ]] && break
  sleep 0.1
done
[[ "$title" =~ ^"Рыбный промысел - игра "[0-9]+" - $refused"$ ]] ||
  fail "F5 with the allocation window open, but the window title is '$title'"
step - up
xdotool key Escape
step F9 confirm
xdotool key Return
end_game game
grep -qx "size $WIDTH $HEIGHT" "$SETTINGS" 2>/dev/null ||
  fail "the window's size $WIDTH x $HEIGHT was not kept in $SETTINGS"

# ---- the next run takes its window from the settings, and keeps them ----
printf 'fishery-window 1\nsize 700 420\nposition 33 44\nfullscreen 0\n' >"$SETTINGS"
start_game again --name Pupil
[ "$WIDTH,$HEIGHT,$X,$Y" = "700,420,33,44" ] ||
  fail "the window is $WIDTH x $HEIGHT at $X,$Y, not 700 x 420 at 33,44 as the settings say"
step - title
step x main
step F9 confirm
xdotool key Return
end_game again
grep -qx "size 700 420" "$SETTINGS" && grep -qx "position 33 44" "$SETTINGS" ||
  fail "the second run did not keep its window (see $SETTINGS)"

# ---- a numbered game played to its end writes its result card into the documents directory ----
# Relative to the working directory the game was started in, not to its data directory. The
# player's name is hostile (a direction override, a spreadsheet formula, markup, a path, 10 KB):
# the card must be byte for byte the runner's card of the same game and name.
HOSTILE="$(printf '\xe2\x80\xae')=cmd|' /C calc'!A0 <script>alert(1)</script> ../../x $(head -c 10000 /dev/zero | tr '\0' Z)"
mkdir -p "$OUT/runner-cards"
# Its first year is played with quick clicks: xdotool's click sends its press and release
# together, and two of them 100 ms apart on an arrow of windows 6, 5 and 4 act twice each, as the
# runner's clicks do, or the card's fleet and money differ.
QUICK=("F6 356 190" "F5 356 170" "F4 296 130")
{
  echo "game 4242"
  echo "name $HOSTILE"
  echo "key x"
  for w in "${QUICK[@]}"; do
    read -r key x y <<<"$w"
    printf 'key %s\nshot %s\nclick %s %s\nwait 100\nclick %s %s\nwait 400\nkey Esc\n' \
      "$key" "$OUT/ref_q_$key.png" "$x" "$y" "$x" "$y"
  done
  for _ in $(seq 14); do printf 'key F8\nkey Esc\n'; done
  printf 'key F8\nkey Enter\n'
} >"$OUT/card.script"
(cd "$BUILD/data" && FISHERY_CARD_DIR="$OUT/runner-cards" "$BUILD/fishery-script" "$OUT/card.script") \
  >"$OUT/runner-card.out" 2>&1 || fail "the runner's named game failed (see $OUT/runner-card.out)"
runner_csv=$(ls "$OUT"/runner-cards/*.csv)
export XDG_DOCUMENTS_DIR=docs
mkdir -p "$OUT/docs"
start_game card --game 4242 --name "$HOSTILE"
[ "$(xdotool getwindowname "$WID")" = "Рыбный промысел - игра 4242" ] ||
  fail "with --game 4242 the window is titled '$(xdotool getwindowname "$WID")'"
step - title
step x main
for w in "${QUICK[@]}"; do
  read -r key x y <<<"$w"
  step "$key" "q_$key"
  read -r PX PY <<<"$(python3 "$XPROBE" point "$GEOM" "$x" "$y")"
  # The second click's handling (a double click's wait) is over well before the key.
  xdotool mousemove "$PX" "$PY" click 1 sleep 0.1 click 1 sleep 1.5 key Escape
done
for _ in $(seq 14); do xdotool key --delay 150 F8 Escape; done
xdotool key F8
for _ in $(seq 100); do
  [ -s "$OUT/card.out" ] && break
  sleep 0.1
done
xdotool key Return
end_game card
unset XDG_DOCUMENTS_DIR
card="$(cd "$OUT" && pwd -P)/docs/$(basename "$runner_csv" .csv)"
case "$card" in */fishery-04242-$(date +%Y-%m-%d)-cmd_C_calc_A0_script_alert_1_script_x_ZZ) ;;
  *) fail "the named card's file name is '$(basename "$card")'" ;;
esac
[ "$(cat "$OUT/card.out")" = "Карточка игры 4242 записана: $card.csv, $card.png" ] ||
  fail "the card run printed '$(cat "$OUT/card.out")'"
cmp "$card.csv" "$runner_csv" || fail "the desktop's named card differs from the runner's"
cmp "$card.png" "${runner_csv%.csv}.png" || fail "the desktop's card picture differs from the runner's"
grep -q "^\"Имя\",\"'=cmd|'' /C calc'!A0 <script>alert(1)</script> ../../x ZZZ" "$card.csv" ||
  fail "$card.csv lacks the quoted, defused name row"
head -c 3 "$card.csv" | cmp -s - <(printf '\xEF\xBB\xBF') || fail "$card.csv has no byte-order mark"
grep -q '^"Номер игры",4242' "$card.csv" || fail "$card.csv does not name game 4242"
# The page at 4:3 with the caption band below it.
python3 "$XPROBE" png-size "$card.png" 640 480+ || fail "$card.png is not a 640 x 480+ PNG"

# ---- a FIFO for the rules text: the start-up stops with its message and exit code 1 ----
mkdir -p "$OUT/fifo-data"
cp "$BUILD"/data/* "$OUT/fifo-data/"
rm "$OUT/fifo-data/Thelp.cmp"
mkfifo "$OUT/fifo-data/Thelp.cmp"
export FISHERY_DATA_DIR="$OUT/fifo-data"
start_game fifo --name Pupil
unset FISHERY_DATA_DIR
step - title
xdotool key x
end_game fifo 1
[ "$(cat "$OUT/fifo.out")" = "Не найден файл Thelp.cmp" ] ||
  fail "the stop printed '$(cat "$OUT/fifo.out")'"
echo "PASS: exit code 0, settings kept, titles with the game number, a result card, a FIFO stops the start-up; screenshots in $OUT"
