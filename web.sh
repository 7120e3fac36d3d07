#!/usr/bin/env bash
# Builds the game as one self-contained web page, build-web/fishery.html, and the page as a
# SCORM 1.2 package for a learning platform, build-web/fishery-scorm.zip (installing what it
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
size=$(stat -c %s build-web/fishery.html)
echo "Built $PWD/build-web/fishery.html ($size bytes) and $PWD/build-web/fishery-scorm.zip"
# A page a school network still loads at once.
if [ "$size" -ge 1048576 ]; then
  echo "fishery.html is $size bytes: more than 1 MB" >&2
  exit 1
fi
