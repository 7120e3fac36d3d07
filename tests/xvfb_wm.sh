#!/usr/bin/env bash
# The real desktop binary under a virtual X server with a window manager that decorates
# (openbox): ten runs, each ended by a signal (SIGTERM, SIGINT, SIGHUP in turn), keep the
# window's position to the pixel; each signal ends the game with exit code 0 and its window
# settings saved; stale temporary settings files are removed at start, a live writer's kept;
# both title properties read the game's name; and the software renderer leaves no Mesa shader
# cache in the home or cache directory.
#   xvfb_wm.sh BUILD_DIR    (exit 77 = skipped: no virtual X server or no window manager)
set -u
BUILD=$(cd "${1:?usage: xvfb_wm.sh BUILD_DIR}" && pwd)
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

for tool in Xvfb openbox xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x "$BUILD/fishery" ] || fail "$BUILD/fishery is not built"
OUT="$BUILD/Testing/desktop_wm"
rm -rf "$OUT"
mkdir -p "$OUT/home" "$OUT/cache"
. "$(dirname "$0")/../scripts/xvfb.sh"
WM_PID=""
stop_all() {
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
  stop_game_and_xvfb
}
trap stop_all EXIT
start_xvfb "$OUT" || skip "Xvfb cannot start (see $OUT/xvfb.log)"

# The window manager and the game see only the test's own home and cache directories.
export HOME="$OUT/home" XDG_CACHE_HOME="$OUT/cache" XDG_CONFIG_HOME="$OUT/config"
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER MESA_SHADER_CACHE_DISABLE MESA_GLSL_CACHE_DISABLE
export SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8
if ldd "$BUILD/fishery" 2>/dev/null | grep -q libasan; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # as in xvfb_e2e.sh
fi
openbox >"$OUT/openbox.log" 2>&1 &
WM_PID=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

SETTINGS="$XDG_CONFIG_HOME/fishery/window.conf"
client_at() {  # the client area's top-left corner on the screen, as "X,Y"
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                           END {print x "," y}'
}
# A frame around the window (the manager has taken it) and a corner that holds still; with
# EXPECTED, a corner that has reached it (the game puts the window back in its place once the
# frame is known, which a loaded machine may take a while to do), else where it stopped.
settled_at() {  # settled_at WID [EXPECTED]
  local last="" now="" still=0
  for _ in $(seq 100); do
    if xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= '; then
      now=$(client_at "$1")
      [ -n "${2:-}" ] && [ "$now" = "$2" ] && { echo "$now"; return; }
      if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; fi
      [ -z "${2:-}" ] && [ "$still" -ge 1 ] && { echo "$now"; return; }
      last=$now
    fi
    sleep 0.1
  done
  echo "${now:-none}"
}

signals=(TERM INT HUP)
first=""
for run in $(seq 10); do
  sig=${signals[$(((run - 1) % 3))]}
  if [ "$run" -eq 2 ]; then
    # Left by runs that died mid-write (their process gone), under this version's names and
    # earlier ones', and those a live writer is writing.
    true &
    dead=$!
    wait "$dead"
    CONF_DIR=$(dirname "$SETTINGS")
    stale=("$SETTINGS.tmp$dead" "$SETTINGS.tmp" "$CONF_DIR/.window.conf.$dead-0-1f.tmp")
    live=("$SETTINGS.tmp$$" "$CONF_DIR/.window.conf.$$-3-2e.tmp" "$CONF_DIR/.window.conf.notes")
    for f in "${stale[@]}" "${live[@]}"; do : >"$f"; done
  fi
  "$BUILD/fishery" >"$OUT/run$run.out" 2>"$OUT/run$run.err" &
  GAME_PID=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --class fishery 2>/dev/null | head -1)
  [ -n "$WID" ] || fail "run $run: no window appeared (see $OUT/run$run.err)"
  at=$(settled_at "$WID" "$first")
  if [ -z "$first" ]; then
    first=$at
    # The old-style title property as well as the new one: both in UTF-8, both the game's name.
    for prop in WM_NAME _NET_WM_NAME; do
      value=$(xprop -id "$WID" "$prop")
      [ "$value" = "$prop(UTF8_STRING) = \"Рыбный промысел\"" ] || fail "xprop reads $value"
    done
    xdotool search --name 'Рыбный промысел' | grep -qx "$WID" ||
      fail "xdotool search --name does not find the window by its title"
  fi
  echo "run $run: the client area at $at, ended by SIG$sig"
  [ "$at" = "$first" ] || fail "run $run: the window is at $at, the first run's was at $first"
  kill -s "$sig" "$GAME_PID"
  for _ in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "run $run: SIG$sig did not end the game"
  wait "$GAME_PID"
  code=$?
  GAME_PID=""
  [ "$code" -eq 0 ] || fail "run $run: SIG$sig ended the game with exit code $code, not 0"
  grep -qx "position ${first/,/ }" "$SETTINGS" ||
    fail "run $run: SIG$sig did not keep the position ${first/,/ } (see $SETTINGS)"
  if [ "$run" -eq 2 ]; then
    for f in "${stale[@]}"; do
      [ ! -e "$f" ] || fail "the stale temporary $f was left: $(ls -A "$CONF_DIR")"
    done
    for f in "${live[@]}"; do
      [ -e "$f" ] || fail "$f (a live process's, or no temporary at all) was removed"
    done
    rm -f "${live[@]}"
  fi
done

# A position kept in the settings is the client area's own, under the frame as without one.
printf 'fishery-window 1\nsize 700 420\nposition 200 150\nfullscreen 0\n' >"$SETTINGS"
"$BUILD/fishery" >"$OUT/placed.out" 2>"$OUT/placed.err" &
GAME_PID=$!
WID=$(timeout 20 xdotool search --sync --onlyvisible --class fishery 2>/dev/null | head -1)
[ -n "$WID" ] || fail "no window appeared (see $OUT/placed.err)"
for _ in $(seq 30); do
  at=$(settled_at "$WID")
  [ "$at" = "200,150" ] && break
  sleep 0.1
done
[ "$at" = "200,150" ] || fail "the settings place the window at 200,150, it is at $at"
kill -TERM "$GAME_PID"
wait "$GAME_PID"
GAME_PID=""
grep -qx "position 200 150" "$SETTINGS" || fail "the placed window's position was not kept"

caches=$(find "$HOME" "$XDG_CACHE_HOME" -name 'mesa_shader_cache*')
[ -z "$caches" ] || fail "a Mesa shader cache was written: $caches"
echo "PASS: ten runs at $first under openbox, each ended by a signal with exit code 0 and the settings kept; stale temporary files removed; both titles UTF-8; no shader cache"
