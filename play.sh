#!/usr/bin/env bash
# Builds the game (installing what it needs) and plays it; the game finds build/data itself.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target fishery fishery-results fishery-script data
exec build/fishery "$@"
