#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/CMakeLists.txt (the `fuzz` preset: Clang, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for FUZZ_SECONDS (default 20); fails on the first
# crash, leaving the crashing input beside the log.
#
# A line "// seeds: DIR..." at the top of a fuzz file names directories of seed inputs (used
# when they exist). Work files go to FUZZ_DIR (default build-fuzz/work); its corpora grow from
# run to run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-20}"
work="${FUZZ_DIR:-build-fuzz/work}"
generator=()
if command -v ninja >/dev/null 2>&1 && ! [ -f build-fuzz/Makefile ]; then generator=(-G Ninja); fi
cmake --preset fuzz "${generator[@]}" >/dev/null
cmake --build build-fuzz -j"${FISHERY_JOBS:-$(nproc)}" --target fuzzers
mkdir -p "$work"

status=0
for src in fuzz/fuzz_*.cpp; do
  [ -e "$src" ] || continue
  name="$(basename "$src" .cpp)"
  seeds=()
  for dir in $(sed -n '1,3s|^// seeds:||p' "$src"); do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  corpus="$work/$name.corpus"
  mkdir -p "$corpus"
  echo "fuzz: running $name for ${seconds}s"
  if ! "build-fuzz/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/$name-" "$corpus" "${seeds[@]}" >"$work/$name.log" 2>&1; then
    echo "fuzz: $name FAILED; log: $work/$name.log" >&2
    tail -n 40 "$work/$name.log" >&2
    status=1
  else
    grep -E '^Done|DONE' "$work/$name.log" | tail -n 1 || true
  fi
done
exit "$status"
