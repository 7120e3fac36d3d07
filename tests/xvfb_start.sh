#!/usr/bin/env bash
# The desktop's start page in the real window: a name typed over the account's (selected) and a
# number start that game (the title says so) and a closed year keeps it with the name; the next
# start offers to continue it, a click on that button does (the title says so); a number typed
# and "Новая игра" ask first, a second click starts the typed game; Esc and the window's close
# button end the program with code 0, the
# window settings written, no card and the kept game untouched. Last, a typed name and number
# played to the end make the card of that game and that pupil; and a sea with computer companies
# played to the end from its button writes its card and its debrief and keeps nothing.
#   xvfb_start.sh BUILD_DIR    (exit 77 = skipped: no virtual X server)
set -u
BUILD=$(cd "${1:?usage: xvfb_start.sh BUILD_DIR}" && pwd)
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
OUT=$BUILD/Testing/desktop_start
rm -rf "$OUT"
mkdir -p "$OUT/docs"
. "$(dirname "$0")/../scripts/xvfb.sh"
XPROBE="$(cd "$(dirname "$0")" && pwd)/xvfb_e2e.py"
export FISHERY_PROBE_LAYOUT=start  # the probes look at the start page, which has no line
trap stop_game_and_xvfb EXIT
start_xvfb "$OUT" || skip "Xvfb cannot start (see $OUT/xvfb.log)"
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$OUT/config" XDG_STATE_HOME="$OUT/state"
export XDG_DOCUMENTS_DIR="$OUT/docs"
if ldd "$BUILD/fishery" 2>/dev/null | grep -q libasan; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # as in xvfb_e2e.sh
fi
KEPT="$XDG_STATE_HOME/fishery/game.kept"
SETTINGS="$XDG_CONFIG_HOME/fishery/window.conf"
mkdir -p "$XDG_CONFIG_HOME/fishery"
printf 'fishery-window 1\nsize 960 720\nposition 20 20\nfullscreen 0\n' >"$SETTINGS"

# The page's layout (page pixels of the 640 x 350 picture): the number field's middle, and the
# buttons' middles with and without a kept game of a 27-character label.
NUMBER_FIELD="132 197"
CONTINUE_BUTTON="252 243"
NEW_GAME_BESIDE="456 243"
SEA_BUTTON="488 293"
GREY=aaaaaa  # the page's window, at page pixel 300, 260

start_game() {  # start_game NAME [ARGS]: runs the game, waits for its window, sets WID and GEOM
  local name="$1"
  shift
  (cd "$OUT" && exec "$BUILD/fishery" "$@") >"$OUT/$name.out" 2>"$OUT/$name.err" &
  GAME_PID=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --class fishery 2>/dev/null | head -1)
  [ -n "$WID" ] || fail "no window appeared (see $OUT/$name.err)"
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  GEOM="$X,$Y,$WIDTH,$HEIGHT"
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
}
on_start_page() {
  python3 "$XPROBE" color "$GEOM" 300 260 "$GREY" 10 || fail "no start page: $1"
  [ "$(xdotool getwindowname "$WID")" = "Рыбный промысел" ] ||
    fail "on the start page the window is titled '$(xdotool getwindowname "$WID")'"
}
click() {  # click X Y: the left button at page pixel (X, Y)
  read -r SX SY <<<"$(python3 "$XPROBE" point "$GEOM" "$1" "$2")"
  xdotool mousemove "$SX" "$SY" sleep 0.1 click 1
}
press() {
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep 0.15
  done
}
title() {
  for _ in $(seq 50); do
    t="$(xdotool getwindowname "$WID")"
    [ "$t" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the window is titled '$t', not '$1'"
}
end_game() {  # end_game NAME: the game must end by itself with exit code 0
  for _ in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "the game '$1' did not end"
  wait "$GAME_PID"
  local code=$?
  GAME_PID=""
  [ "$code" -eq 0 ] || fail "'$1' ended with $code (see $OUT/$1.err)"
}
kill_game() {
  kill -9 "$GAME_PID"
  wait "$GAME_PID" 2>/dev/null
  GAME_PID=""
}

# ---- typed on the keyboard: the account's name, selected, replaced; game 417; a year closed ----
start_game typed
on_start_page "a start without options"
xdotool type --delay 120 "Тестова Аня, 5А"
press Tab
xdotool type --delay 30 "0417"
sleep 0.3
python3 "$XPROBE" shot "$GEOM" "$OUT/typed.png"
press Return
title "Рыбный промысел - игра 417"
press x F8
for _ in $(seq 100); do
  grep -q '^year1=' "$KEPT" 2>/dev/null && break
  sleep 0.05
done
[ "$(sed -n 's/^game=//p' "$KEPT" 2>/dev/null)" = 417 ] || fail "game 417 was not kept"
grep -qx 'name=Тестова Аня, 5А' "$KEPT" || fail "the kept game is not the typed pupil's"
press Escape F9 Return
end_game typed

# ---- the kept game offered and continued by a click ----
start_game continued
on_start_page "with a kept game"
python3 "$XPROBE" shot "$GEOM" "$OUT/start.png"
# shellcheck disable=SC2086
click $CONTINUE_BUTTON
sleep 0.3
press x  # a continued game's number is shown once the title picture is passed
title "Рыбный промысел - игра 417, продолжение, год 2"
press F9 Return
end_game continued

# ---- a click in the number field, a number, "Новая игра": asked first, clicked again ----
start_game clicked
on_start_page "with a kept game again"
# shellcheck disable=SC2086
click $NUMBER_FIELD
xdotool type --delay 30 "7"
# shellcheck disable=SC2086
click $NEW_GAME_BESIDE
sleep 0.5
on_start_page "asking before game 7 replaces the kept game"
python3 "$XPROBE" shot "$GEOM" "$OUT/ask.png"
# shellcheck disable=SC2086
click $NEW_GAME_BESIDE
title "Рыбный промысел - игра 7"
kill_game

# ---- Esc, then the window's close button: nothing played, nothing written but the settings ----
cp "$KEPT" "$OUT/kept.before"
for how in esc close; do
  rm -f "$SETTINGS"
  start_game "$how"
  on_start_page "before $how"
  if [ "$how" = esc ]; then press Escape; else python3 "$XPROBE" close "$WID"; fi
  end_game "$how"
  [ -s "$SETTINGS" ] || fail "$how on the start page did not keep the window settings"
  [ -s "$OUT/$how.out" ] && fail "$how on the start page printed: $(cat "$OUT/$how.out")"
  [ -s "$OUT/$how.err" ] && fail "$how on the start page wrote to stderr: $(cat "$OUT/$how.err")"
done
cmp -s "$KEPT" "$OUT/kept.before" || fail "the kept game changed"
[ -z "$(ls -A "$OUT/docs")" ] || fail "a card was written: $(ls "$OUT/docs")"

# ---- a name and a number typed there, Enter, the game played to its end: the card is theirs ----
# Letters of the keyboard map: xdotool types others through a keycode it remaps for the moment,
# and a program slow to read its keys (a sanitized build) may see the map already put back.
start_game card
on_start_page "for a whole game"
xdotool type --delay 60 "Testova Anya, 5A"  # over the kept game's name, selected
press Tab
xdotool type --delay 30 "0418"
sleep 0.3
press Return Return  # a typed number asks before it replaces the kept game; Enter says yes
title "Рыбный промысел - игра 418"
press x
for _ in $(seq 14); do press F8 Escape; done
press F8
card="$OUT/docs/fishery-00418-$(date +%Y-%m-%d)-Testova_Anya_5A"
for _ in $(seq 100); do
  [ -s "$card.png" ] && break
  sleep 0.1
done
press Escape
end_game card
[ -s "$card.csv" ] && [ -s "$card.png" ] || fail "no card $card.csv, .png: $(ls "$OUT/docs")"
grep -qx $'"Имя","Testova Anya, 5A"\r' "$card.csv" || fail "$card.csv does not name the typed pupil"
grep -q '^"Номер игры",418' "$card.csv" || fail "$card.csv does not name game 418"

# ---- the sea with computer companies: its button, the others' average in the title, the card
# naming the sea and the sea's debrief beside it; the kept game left as it was ----
kept_before="$(cat "$KEPT" 2>/dev/null || echo none)"
start_game sea
on_start_page "for a sea"
xdotool type --delay 60 "Sea Pupil"
press Tab
xdotool type --delay 30 "419"
sleep 0.3
# shellcheck disable=SC2086
click $SEA_BUTTON
title "Рыбный промысел - игра 419 - 4 компьютерные компании"
python3 "$XPROBE" shot "$GEOM" "$OUT/sea.png"
press x F8
sea_title() {  # sea_title YEAR: the title names the others' average of that year
  for _ in $(seq 50); do
    t="$(xdotool getwindowname "$WID")"
    [[ "$t" =~ ^"Рыбный промысел - игра 419 - у других в $1-м году: А "[0-9,]+", Б "[0-9,]+( - .*)?$ ]] && return 0
    sleep 0.1
  done
  fail "after year $1 the window is titled '$t'"
}
sea_title 1
for _ in $(seq 14); do press Escape F8; done
card="$OUT/docs/fishery-00419-$(date +%Y-%m-%d)-Sea_Pupil"
for _ in $(seq 100); do
  [ -s "$card-sea.html" ] && break
  sleep 0.1
done
sea_title 15
press Escape
end_game sea
[ -s "$card.csv" ] && [ -s "$card.png" ] && [ -s "$card-sea.html" ] ||
  fail "no card and debrief $card.csv, .png, -sea.html: $(ls "$OUT/docs")"
grep -qx $'"Море","4 компьютерные компании: Осторожная, Жадная, Жадная, Подражатель"\r' "$card.csv" ||
  fail "$card.csv does not name the sea"
grep -q 'если бы все жадничали' "$card-sea.html" || fail "$card-sea.html is no debrief"
[ "$(cat "$KEPT" 2>/dev/null || echo none)" = "$kept_before" ] || fail "the sea changed the kept game"
echo "PASS: screenshot of the start page in $OUT/start.png"
