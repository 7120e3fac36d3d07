#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/CMakeLists.txt (the `fuzz` preset: Clang, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for FUZZ_SECONDS (default 20); fails when one
# of them crashes, leaving the crashing input beside its log.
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

# The fuzzers run side by side, one a core (at most four: each may take 2 GB), each for its full
# time: the same fuzzing in a fraction of the wall time.
parallel="${FISHERY_JOBS:-$(nproc)}"
[ "$parallel" -gt 4 ] && parallel=4
[ "$parallel" -lt 1 ] && parallel=1
run_one() {  # run_one NAME SEEDS...: its exit status goes to WORK/NAME.status
  local name="$1"
  shift
  local corpus="$work/$name.corpus"
  mkdir -p "$corpus"
  local code=0
  "build-fuzz/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/$name-" "$corpus" "$@" >"$work/$name.log" 2>&1 || code=$?
  echo "$code" >"$work/$name.status"
}
names=()
for src in fuzz/fuzz_*.cpp; do
  [ -e "$src" ] || continue
  name="$(basename "$src" .cpp)"
  seeds=()
  for dir in $(sed -n '1,3s|^// seeds:||p' "$src"); do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  echo "fuzz: running $name for ${seconds}s"
  rm -f "$work/$name.status"
  run_one "$name" "${seeds[@]}" &
  names+=("$name")
done
wait

status=0
for name in "${names[@]}"; do
  if [ "$(cat "$work/$name.status" 2>/dev/null)" != 0 ]; then
    echo "fuzz: $name FAILED; log: $work/$name.log" >&2
    tail -n 40 "$work/$name.log" >&2
    status=1
  else
    echo "fuzz: $name: $(grep -E '^Done|DONE' "$work/$name.log" | tail -n 1 || true)"
  fi
done
exit "$status"
