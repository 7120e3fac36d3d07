#!/usr/bin/env bash
# The decoder in the browser build against StormLib on the same streams, from one run:
#   bench/implode_web.sh [BUILD] [BUILD_WEB] [ROUNDS]
# BUILD is a native Release build with implode_stormlib, BUILD_WEB the web build (./web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-rel}"
web="${2:-build-web}"
rounds="${3:-15}"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cmake --build "$build" --target implode_stormlib >/dev/null
"$build/implode_stormlib" "$rounds" --streams "$dir" | sed -n '/^Decoding/,/^least/p'
echo
# Debian's emcc wants Debian's python3 and finds acorn through NODE_PATH.
export PATH="/usr/bin:/bin:$PATH" NODE_PATH=/usr/share/nodejs
cmake "$web" >/dev/null
cmake --build "$web" --target implode_wasm >/dev/null
node "$web/implode_wasm.js" "$dir" "$rounds"
