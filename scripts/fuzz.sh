#!/usr/bin/env bash
# Builds every fuzz/fuzz_*.cpp as a libFuzzer program with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for FUZZ_SECONDS (default 20); fails on the first
# crash, leaving the crashing input beside the log.
#
# The first line of a fuzz file names the project sources it needs:
#   // sources: src/a.cpp src/b.cpp
# an optional second line names directories of seed inputs (used when they exist):
#   // seeds: ../shared/fixtures/x
# Work files go to FUZZ_DIR (default build/fuzz); its corpora grow from run to run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-20}"
work="${FUZZ_DIR:-build/fuzz}"
cxx="${FUZZ_CXX:-clang++}"
mkdir -p "$work"

status=0
for src in fuzz/fuzz_*.cpp; do
  [ -e "$src" ] || continue
  name="$(basename "$src" .cpp)"
  sources="$(sed -n '1s|^// sources:||p' "$src")"
  seeds=()
  for dir in $(sed -n '2s|^// seeds:||p' "$src"); do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  echo "fuzz: building $name"
  # shellcheck disable=SC2086  # the sources are a word list
  "$cxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I src "$src" $sources -o "$work/$name"
  corpus="$work/$name.corpus"
  mkdir -p "$corpus"
  echo "fuzz: running $name for ${seconds}s"
  if ! "$work/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/$name-" "$corpus" "${seeds[@]}" >"$work/$name.log" 2>&1; then
    echo "fuzz: $name FAILED; log: $work/$name.log" >&2
    tail -n 40 "$work/$name.log" >&2
    status=1
  else
    grep -E '^Done|DONE' "$work/$name.log" | tail -n 1 || true
  fi
done
exit "$status"
