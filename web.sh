#!/usr/bin/env bash
# Builds the game as one self-contained web page, build-web/fishery.html (installing what it
# needs). The native build in build/ provides the glyph tables and the data files.
# FISHERY_WERROR=ON in the environment makes a warning fail the build, as the tests want.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh --web
jobs="${JOBS:-$(nproc)}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target data glyphs
# Debian's emcc wants Debian's python3 and finds acorn through NODE_PATH.
export PATH="/usr/bin:/bin:$PATH"
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
  -DFISHERY_NATIVE_BUILD="$PWD/build" -DFISHERY_WERROR="${FISHERY_WERROR:-OFF}" >/dev/null
cmake --build build-web -j"$jobs"
echo "Built $PWD/build-web/fishery.html ($(stat -c %s build-web/fishery.html) bytes)"
