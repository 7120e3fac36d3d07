#!/usr/bin/env bash
# Builds the game (installing what it needs) and plays it; the game finds build/data itself.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(fishery fishery-results fishery-script data)
# Where its libraries are installed the class server is configured, and installed with the rest:
# it is built too, so that `cmake --install build` finds everything it installs.
# (grep reads the whole list: one that stopped early would break the pipe under pipefail)
if cmake --build build --target help | grep -E '(^| )fishery-server(:|$)' >/dev/null; then
  targets+=(fishery-server)
fi
cmake --build build -j"$(nproc)" --target "${targets[@]}"
exec build/fishery "$@"
