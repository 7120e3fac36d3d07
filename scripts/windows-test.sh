#!/usr/bin/env bash
# The Windows programs under Wine, against the Linux build (build/ unless named):
#   windows-test.sh [LINUX_BUILD]
# Cross-builds them (scripts/windows.sh), then: fishery-script.exe plays every script of
# tests/e2e to the same shots, dumps, cards and output as the Linux runner; fishery-results.exe
# reads the Linux runner's cards as fishery-results does; a user whose directories have a
# Cyrillic name plays, keeps, continues and gets the class table; fishery-server.exe serves its
# page and plays a sea as the Linux server does, killed and started again (tests/server/
# sea_wine.py); fishery.exe, started from a Cyrillic folder, plays a whole game into the
# user's %LOCALAPPDATA%, %APPDATA% and Documents.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
for tool in x86_64-w64-mingw32-g++-posix wine; do
  command -v "$tool" >/dev/null || { echo "windows-test.sh: $tool missing, skipped (scripts/deps.sh --tests)"; exit 0; }
done
for p in fishery-script fishery-results; do
  [ -x "$BUILD/$p" ] || { echo "windows-test.sh: no $BUILD/$p (build the Linux programs first)" >&2; exit 1; }
done
WIN_BUILD=${FISHERY_WINDOWS_BUILD:-$ROOT/build-windows}
FISHERY_WINDOWS_BUILD=$WIN_BUILD "$ROOT/scripts/windows.sh"
WIN=$WIN_BUILD/out

T=$(mktemp -d /tmp/fishery-wine.XXXXXX)
# A Windows user of a Cyrillic name, whose profile (AppData, Documents) lies in the test's own
# prefix; no link to the real home.
mkdir -p "$T/home"
export WINEPREFIX=$T/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
export HOME=$T/home USER=Пётр XDG_CONFIG_HOME=$T/home/.config
unset DISPLAY WAYLAND_DISPLAY
. "$ROOT/scripts/xvfb.sh"
cleanup() {
  stop_game_and_xvfb
  wineserver -k 2>/dev/null || true
  rm -rf "$T"
}
trap cleanup EXIT
# One server for the whole test rather than one per program.
wineboot -i >/dev/null 2>&1 || true
wineserver -p 60 2>/dev/null || true
failures=0
fail() { echo "windows-test.sh: FAIL: $*" >&2; failures=$((failures + 1)); }

# Each script in a directory of its own for each runner; $OUT is the directory's "out".
echo "windows-test.sh: tests/e2e under Wine"
for script in "$ROOT"/tests/e2e/*.script; do
  name=$(basename "$script" .script)
  sed 's|\$OUT|out|g' "$script" >"$T/$name.script"
  for side in linux windows; do
    mkdir -p "$T/$side/$name/out" "$T/$side/$name/cards"
  done
  (cd "$T/linux/$name" && FISHERY_CARD_DIR=cards "$BUILD/fishery-script" "../../$name.script" \
     "$BUILD/data" >stdout 2>stderr; echo $? >code)
  (cd "$T/windows/$name" && FISHERY_CARD_DIR=cards timeout 120 wine "$WIN/fishery-script.exe" \
     "../../$name.script" "$BUILD/data" >stdout 2>stderr; echo $? >code)
  # The card's line names its directory as each system writes it.
  sed -i "s|$T/linux/$name/cards/|CARDS|g" "$T/linux/$name/stdout"
  sed -i 's|Z:\\tmp\\fishery-wine\.[^\\]*\\windows\\[^\\]*\\cards\\|CARDS|g' "$T/windows/$name/stdout"
  diff -r "$T/linux/$name" "$T/windows/$name" >"$T/$name.diff" || fail "$name differs: $(head -c 600 "$T/$name.diff")"
done

echo "windows-test.sh: the Linux runner's cards read by fishery-results.exe"
cards=$(cd "$T/linux" && find . -path '*/cards/*.csv' | sort)
[ -n "$cards" ] || fail "no script wrote a card"
# Beside the cards, what is refused: a missing name and a directory.
cards="$cards ./nothing.csv ./whole_game_in_port/cards"
for args in "" "--csv"; do
  # shellcheck disable=SC2086
  (cd "$T/linux" && rc=0 && { "$BUILD/fishery-results" $args $cards || rc=$?; } >"$T/results$args.linux" 2>&1 &&
   echo "$rc" >>"$T/results$args.linux")
  # shellcheck disable=SC2086
  (cd "$T/linux" && rc=0 && { timeout 60 wine "$WIN/fishery-results.exe" $args $cards || rc=$?; } \
     >"$T/results$args.windows" 2>&1 && echo "$rc" >>"$T/results$args.windows")
  cmp -s "$T/results$args.linux" "$T/results$args.windows" ||
    fail "fishery-results $args: $(diff "$T/results$args.linux" "$T/results$args.windows" | head -20)"
done

echo "windows-test.sh: a user directory with a Cyrillic name"
U="$T/Пётр Иванов/Документы"
mkdir -p "$U/карточки" "$U/out"
{ echo "name Пётр"; echo "keep игра.kept"; grep -v '^#' "$T/whole_game_in_port.script" | head -8; } >"$U/год.script"
{ echo "name Пётр"; echo "continue игра.kept"; grep -v '^#' "$T/whole_game_in_port.script" | tail -n +8; } >"$U/дальше.script"
(cd "$U" && timeout 60 wine "$WIN/fishery-script.exe" "год.script" "$BUILD/data" >"$T/cyr1" 2>&1) ||
  fail "keeping in a Cyrillic directory: $(cat "$T/cyr1")"
[ -s "$U/игра.kept" ] || fail "no kept game under a Cyrillic name"
(cd "$U" && FISHERY_CARD_DIR="$U/карточки" timeout 60 wine "$WIN/fishery-script.exe" "дальше.script" \
   "$BUILD/data" >"$T/cyr2" 2>&1) || fail "continuing in a Cyrillic directory: $(cat "$T/cyr2")"
card=$(cd "$U/карточки" && ls ./*-Пётр.csv 2>/dev/null | head -1)
[ -n "$card" ] || fail "no card of the pupil's name in a Cyrillic directory: $(ls "$U/карточки")"
if [ -n "$card" ]; then
  (cd "$U/карточки" && timeout 60 wine "$WIN/fishery-results.exe" --html "класс.html" "$card" >"$T/cyr3" 2>&1) ||
    fail "the class page in a Cyrillic directory: $(cat "$T/cyr3")"
  grep -q "Пётр" "$U/карточки/класс.html" 2>/dev/null || fail "the class page lacks the pupil's name"
  # The same game's card again: published under the next free name, the first left as it was.
  sum=$(md5sum <"$U/карточки/$card")
  { echo "name Пётр"; cat "$T/whole_game_in_port.script"; } >"$U/снова.script"
  (cd "$U" && FISHERY_CARD_DIR="$U/карточки" timeout 60 wine "$WIN/fishery-script.exe" "снова.script" \
     "$BUILD/data" >"$T/cyr4" 2>&1) || fail "a second card: $(cat "$T/cyr4")"
  [ "$(cd "$U/карточки" && ls ./*Пётр*.csv | wc -l)" = 2 ] || fail "not two cards: $(ls "$U/карточки")"
  [ "$(md5sum <"$U/карточки/$card")" = "$sum" ] || fail "the first card was replaced"
fi

echo "windows-test.sh: fishery-server.exe against the Linux server"
PAGE=${FISHERY_WEB_PAGE:-$ROOT/build-web/fishery.html}
[ -f "$PAGE" ] || PAGE=""
if [ -x "$BUILD/fishery-server" ]; then
  timeout 300 python3 "$ROOT/tests/server/sea_wine.py" "$BUILD" "$WIN/fishery-server.exe" \
    "$WINEPREFIX/drive_c/users/Пётр" $PAGE >"$T/server.log" 2>&1 || fail "fishery-server.exe: $(tail -20 "$T/server.log")"
else
  fail "no Linux fishery-server in $BUILD to compare with"
fi

echo "windows-test.sh: fishery.exe of the zip in a Cyrillic folder, for a Cyrillic user"
PROFILE=$WINEPREFIX/drive_c/users/Пётр
# The zip as a teacher unpacks it, into a folder of a Cyrillic name.
mkdir -p "$T/Рыбный промысел"
unzip -q "$WIN/fishery-windows.zip" -d "$T/Рыбный промысел"
GAME_DIR="$T/Рыбный промысел/fishery"
# Wine's desktop process takes its display when it starts: a new one for a display.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
if ! command -v xdotool >/dev/null || ! start_xvfb "$T"; then
  echo "windows-test.sh: no Xvfb or xdotool, the desktop game is not tried (scripts/deps.sh --tests)"
else
  press() {
    for k in "$@"; do
      xdotool key --clearmodifiers "$k"
      sleep 0.2
    done
  }
  (cd "$T" && exec wine "$GAME_DIR/fishery.exe") >"$T/game.out" 2>"$T/game.err" &
  GAME_PID=$!
  # Wine's first window on a new display can take long on a loaded machine.
  WID=$(timeout 180 xdotool search --sync --onlyvisible --name '^Рыбный промысел$' 2>/dev/null | head -1 || true)
  if [ -z "$WID" ]; then
    fail "fishery.exe showed no window: $(tail -5 "$T/game.err")"
  else
    xdotool windowfocus --sync "$WID" 2>/dev/null || true
    sleep 1
    press Return x F8  # the start page offers the account's name; the first year closes
    KEPT=$PROFILE/AppData/Local/fishery/game.kept
    # The kept game holds each closed year's decisions.
    for _ in $(seq 100); do
      grep -q '^year1=' "$KEPT" 2>/dev/null && break
      sleep 0.1
    done
    grep -q '^year1=' "$KEPT" 2>/dev/null || fail "no kept game in %LOCALAPPDATA%: $(find "$PROFILE" -name '*.kept')"
    press Escape
    for _ in $(seq 13); do press F8 Escape; done
    press F8
    for _ in $(seq 100); do
      [ -n "$(find "$PROFILE/Documents/" -name 'fishery-*-Пётр.png' 2>/dev/null)" ] && break
      sleep 0.1
    done
    press Escape
    for _ in $(seq 100); do
      kill -0 "$GAME_PID" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$GAME_PID" 2>/dev/null; then
      fail "fishery.exe did not end after its last year"
    else
      wait "$GAME_PID" || fail "fishery.exe ended with code $?: $(tail -5 "$T/game.err")"
    fi
    GAME_PID=""
    [ -n "$(find "$PROFILE/Documents/" -name 'fishery-*-Пётр.csv' 2>/dev/null)" ] ||
      fail "no card of Пётр in Documents: $(find "$PROFILE" -name 'fishery-*')"
    [ -s "$PROFILE/AppData/Roaming/fishery/window.conf" ] || fail "no window settings in %APPDATA%"
    [ -e "$KEPT" ] && fail "a game played to its end is still kept"
  fi
  stop_xvfb
fi

echo "windows-test.sh: the installer, silent, in and out"
C=$WINEPREFIX/drive_c
PF="$C/Program Files/Fishery"
MENU="$C/ProgramData/Microsoft/Windows/Start Menu/Programs"
unset DISPLAY
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
(cd "$C" && find . | sort) >"$T/before.files"
timeout 120 wine "$WIN/fishery-setup.exe" /S >"$T/setup.log" 2>&1 || fail "setup /S: $(tail -5 "$T/setup.log")"
wineserver -w 2>/dev/null || true
for f in fishery.exe fishery-server.exe fishery-results.exe fishery-script.exe uninstall.exe \
         data/Message.txt data/karta.pic; do
  [ -s "$PF/$f" ] || fail "not installed: $f"
done
[ -s "$MENU/Рыбный промысел.lnk" ] || fail "no Start-menu entry «Рыбный промысел»"
[ -s "$MENU/Общее море (сервер учителя).lnk" ] || fail "no Start-menu entry «Общее море (сервер учителя)»"
grep -q 'Uninstall\\\\Fishery' "$WINEPREFIX/system.reg" || fail "no entry among the installed programs"
timeout 60 wine "$PF/fishery-results.exe" --help >"$T/installed.out" 2>&1 || fail "the installed fishery-results does not run"
timeout 120 wine "$PF/uninstall.exe" /S >"$T/uninstall.log" 2>&1 || fail "uninstall /S: $(tail -5 "$T/uninstall.log")"
for _ in $(seq 100); do
  [ -e "$PF" ] || break
  sleep 0.2
done
# NSIS's uninstaller runs from a copy in the user's Temp, which Windows removes at the next
# start: as Wine does when it starts again.
wineserver -w 2>/dev/null || true
wineboot -r >/dev/null 2>&1 || true
wineserver -w 2>/dev/null || true
(cd "$C" && find . | sort) >"$T/after.files"
# Every path is gone but, in the user's Temp, the empty folder that held the uninstaller's copy.
left=$(comm -13 "$T/before.files" "$T/after.files" | while read -r p; do
  case "$p" in ./users/*/Temp/*) [ -d "$C/$p" ] && [ -z "$(ls -A "$C/$p")" ] && continue ;; esac
  echo "$p"
done)
[ -z "$left" ] || fail "the uninstaller left: $left"
grep -q 'Uninstall\\\\Fishery' "$WINEPREFIX/system.reg" && fail "the uninstaller left its registry entry"


if [ "$failures" -ne 0 ]; then
  echo "windows-test.sh: $failures failed" >&2
  exit 1
fi
echo "windows-test.sh: all passed"
