#!/usr/bin/env bash
# desktop_frames under a virtual X server: at 640 x 480 and 1280 x 960, with SDL's software
# renderer and with SDL's default one (OpenGL, Mesa's on a machine without a graphics card),
# each the game's frames beside a bare SDL loop's in the same process, and the animation's and
# the held arrow's timings.
#   PIN="taskset -c 4,5" bench/desktop_frames.sh BUILD_DIR [ROUNDS]
set -u
BUILD=$(cd "${1:?usage: desktop_frames.sh BUILD_DIR [ROUNDS]}" && pwd)
ROUNDS=${2:-9}
[ -x "$BUILD/desktop_frames" ] && [ -f "$BUILD/data/karta.pic" ] ||
  { echo "build desktop_frames and data in $BUILD first"; exit 1; }
OUT="$BUILD/Testing/desktop_frames"
rm -rf "$OUT"
mkdir -p "$OUT"
. "$(dirname "$0")/../scripts/xvfb.sh"
trap stop_xvfb EXIT
start_xvfb "$OUT" || { echo "Xvfb cannot start (see $OUT/xvfb.log)"; exit 1; }
export SDL_AUDIODRIVER=dummy
PIN=${PIN:-}
status=0
for driver in software opengl; do
  for size in "640 480" "1280 960"; do
    echo "== SDL_RENDER_DRIVER=$driver"
    # shellcheck disable=SC2086
    SDL_RENDER_DRIVER=$driver $PIN "$BUILD/desktop_frames" $size "$ROUNDS" || status=1
  done
done
exit $status
