#!/usr/bin/env bash
# bench_sdl_present in a real window on a virtual X server, once with the game's default
# renderer and once with SDL_RENDER_DRIVER=opengl (the GPU path; Mesa's software OpenGL here);
# after the first, the game's figures beside their plain peers with the ratios (present_ratios.py).
#   bench/sdl_present.sh BUILD_DIR [benchmark options...]
set -u
BUILD=$(cd "${1:?usage: sdl_present.sh BUILD_DIR [benchmark options...]}" && pwd)
shift
[ -x "$BUILD/bench_sdl_present" ] || { echo "build bench_sdl_present in $BUILD first"; exit 1; }
OUT="$BUILD/Testing/sdl_present"
rm -rf "$OUT"
mkdir -p "$OUT"
. "$(dirname "$0")/../scripts/xvfb.sh"
trap stop_xvfb EXIT
start_xvfb "$OUT" || { echo "Xvfb cannot start (see $OUT/xvfb.log)"; exit 1; }
export SDL_AUDIODRIVER=dummy
# PIN="taskset -c 4,5" (say) pins the benchmark alone; the X server runs where it likes.
PIN=${PIN:-}
echo "== default renderer"
$PIN "$BUILD/bench_sdl_present" --benchmark_out="$OUT/default.json" --benchmark_out_format=json "$@"
python3 "$(dirname "$0")/present_ratios.py" "$OUT/default.json"
echo "== SDL_RENDER_DRIVER=opengl"
SDL_RENDER_DRIVER=opengl $PIN "$BUILD/bench_sdl_present" --benchmark_filter='GamePresent|OpenAnimation' "$@"
