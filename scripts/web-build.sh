#!/usr/bin/env bash
# The browser build from a configured native build, which provides the glyph tables and the data
# files: WEB_BUILD/fishery.html, one self-contained page, and WEB_BUILD/fishery-scorm.zip.
#   web-build.sh NATIVE_BUILD WEB_BUILD
# FISHERY_WERROR=ON in the environment makes a warning fail the build; JOBS sets its jobs.
set -euo pipefail
native=$(cd "${1:?usage: web-build.sh NATIVE_BUILD WEB_BUILD}" && pwd)
mkdir -p "${2:?usage: web-build.sh NATIVE_BUILD WEB_BUILD}"
web=$(cd "$2" && pwd)
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
cmake --build "$native" -j"$jobs" --target data glyphs
# Debian's emcc wants Debian's python3 and finds acorn through NODE_PATH.
export PATH="/usr/bin:/bin:$PATH"
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B "$web" -DCMAKE_BUILD_TYPE=Release \
  -DFISHERY_NATIVE_BUILD="$native" -DFISHERY_WERROR="${FISHERY_WERROR:-OFF}" >/dev/null
cmake --build "$web" -j"$jobs"
size=$(stat -c %s "$web/fishery.html")
echo "Built $web/fishery.html ($size bytes) and $web/fishery-scorm.zip"
# A page a school network still loads at once.
if [ "$size" -ge 1048576 ]; then
  echo "fishery.html is $size bytes: more than 1 MB" >&2
  exit 1
fi
