#!/usr/bin/env bash
# The line that says why, on the desktop in full screen under a virtual X server: keys the game
# refuses (a table of them) each put their words in the window's title and draw a line of text
# under the picture, on the screen's own rows outside the picture, while the picture stays the
# scripted runner's picture of the same moment.
#   xvfb_notice.sh BUILD_DIR   (exit 77 = skipped: no virtual X server)
set -u
BUILD=$(cd "${1:?usage: xvfb_notice.sh BUILD_DIR}" && pwd)
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for tool in Xvfb openbox xdotool xprop python3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x "$BUILD/fishery" ] && [ -x "$BUILD/fishery-script" ] || fail "the programs are not built"
OUT="$BUILD/Testing/desktop_notice"
rm -rf "$OUT"
mkdir -p "$OUT"
. "$(dirname "$0")/../scripts/xvfb.sh"
XPROBE="$(cd "$(dirname "$0")" && pwd)/xvfb_e2e.py"
trap stop_game_and_xvfb EXIT
INK=ffff55

# The refusals: the keys before, the refused key, the words told (as the title shows them).
KEYS=("F5 Up" "Down Down" "Escape F4 Left Down" "Escape F8")
REFUSED=(Up Down Down F8)
WORDS=("Не хватает денег: судно стоит 15000 тыс. руб."
       "Отменять нечего: в этом году суда не куплены"
       "В зоне А нет судов"
       'Год уже закрыт: закройте окно "Прошел год!" (Esc)')

# The runner's pictures after each refused key.
{
  echo "game 417"
  echo "name Pupil"
  echo "key x"
  for i in "${!KEYS[@]}"; do
    for k in ${KEYS[$i]} ${REFUSED[$i]}; do
      case "$k" in Escape) k=Esc ;; esac
      echo "key $k"
    done
    echo "shot $OUT/ref_$i.png"
  done
  echo "key Esc"
} >"$OUT/reference.script"
(cd "$BUILD/data" && "$BUILD/fishery-script" "$OUT/reference.script") >"$OUT/reference.out" 2>&1 ||
  fail "the runner failed (see $OUT/reference.out)"

start_xvfb "$OUT" || skip "Xvfb cannot start (see $OUT/xvfb.log)"
xdotool mousemove 0 0 >/dev/null 2>&1
export HOME="$OUT/home" XDG_CACHE_HOME="$OUT/cache" XDG_CONFIG_HOME="$OUT/config"
export SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$OUT/state"
# Full screen is the window manager's to give.
openbox >"$OUT/openbox.log" 2>&1 &
WM_PID=$!
stop_all() {
  kill "$WM_PID" 2>/dev/null
  stop_game_and_xvfb
}
trap stop_all EXIT
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"
ldd "$BUILD/fishery" 2>/dev/null | grep -q libasan &&
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir -p "$XDG_CONFIG_HOME/fishery"
printf 'fishery-window 1\nsize 700 420\nposition 33 44\nfullscreen 1\n' \
  >"$XDG_CONFIG_HOME/fishery/window.conf"
(cd "$OUT" && exec "$BUILD/fishery" --game 417 --name Pupil) >"$OUT/game.out" 2>"$OUT/game.err" &
GAME_PID=$!
WID=$(timeout 20 xdotool search --sync --onlyvisible --class fishery 2>/dev/null | head -1)
[ -n "$WID" ] || fail "no window appeared (see $OUT/game.err)"
for _ in $(seq 50); do
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  [ "$WIDTH" = 1600 ] && break
  sleep 0.1
done
GEOM="$X,$Y,$WIDTH,$HEIGHT"
[ "$WIDTH,$HEIGHT" = "1600,1200" ] || fail "not in full screen: the window is $WIDTH x $HEIGHT"
xdotool windowfocus --sync "$WID" 2>/dev/null || true
sleep 1
xdotool key --clearmodifiers x
sleep 1
read -r ink other _ <<<"$(python3 "$XPROBE" line "$GEOM" "$INK")"
[ "$ink" -eq 0 ] && [ "$other" -eq 0 ] || fail "the line shows $ink ink and $other other pixels before anything was told"

last=""
for i in "${!KEYS[@]}"; do
  for k in ${KEYS[$i]} ${REFUSED[$i]}; do xdotool key --clearmodifiers --delay 150 "$k"; done
  python3 "$XPROBE" match "$GEOM" "$OUT/ref_$i.png" "$OUT/shot_$i.png" 10 ||
    fail "after ${REFUSED[$i]} the picture is not the runner's (see $OUT/shot_$i.png)"
  title="$(xdotool getwindowname "$WID")"
  [ "${title%" - ${WORDS[$i]}"}" != "$title" ] || fail "after ${REFUSED[$i]} the title is '$title'"
  read -r ink other sum <<<"$(python3 "$XPROBE" line "$GEOM" "$INK")"
  [ "$ink" -gt 200 ] && [ "$other" -eq 0 ] ||
    fail "after ${REFUSED[$i]} the line under the picture shows $ink ink and $other other pixels (see $OUT/shot_$i.png)"
  [ "$sum" != "$last" ] || fail "after ${REFUSED[$i]} the line shows the words before it"
  last=$sum
  echo "ok   ${REFUSED[$i]}: '${WORDS[$i]}' under the picture ($ink pixels of ink)"
done
kill "$GAME_PID" 2>/dev/null
wait "$GAME_PID" 2>/dev/null
GAME_PID=""
echo "PASS: in full screen every refused key's words stand in the title and on the line under the unchanged picture"
