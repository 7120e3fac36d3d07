#!/usr/bin/env bash
# The builds besides the tested ones, all with warnings as errors:
#   build-gameonly  GCC Release as packagers build it: the programs and the data, with GoogleTest
#                   and Google Benchmark hidden (the tests and benchmarks compile and run in the
#                   other builds; `cmake --preset release` builds everything in Release);
#   build-clang     Clang, the core and the tests, which run (but the package test: build/ runs it).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${FISHERY_JOBS:-$(nproc)}"
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
configure() {  # configure PRESET: its directory, made by another generator, starts afresh
  local dir=build-$1
  if [ -f "$dir/CMakeCache.txt" ] && [ ${#generator[@]} -gt 0 ] && ! [ -f "$dir/build.ninja" ]; then
    rm -rf "$dir"
  fi
  cmake --preset "$1" "${generator[@]}" >/dev/null
}

echo "== GCC Release build of the game alone, without the test libraries"
configure gameonly
cmake --build build-gameonly -j"$jobs"
mapfile -t data_files < <(sed 's|^|data/|' build-gameonly/data_files.txt)
for f in fishery fishery-script makedata "${data_files[@]}"; do
  [ -e "build-gameonly/$f" ] || { echo "the game-only build lacks $f" >&2; exit 1; }
done
if compgen -G "build-gameonly/test_*" >/dev/null || compgen -G "build-gameonly/bench_*" >/dev/null; then
  echo "the game-only build made test or benchmark programs" >&2
  exit 1
fi

echo "== Clang build of the core and the tests"
configure clang
cmake --build build-clang -j"$jobs"
# The package test is left to build/: its install rules do not depend on the compiler.
(cd build-clang && ctest --output-on-failure -j"$jobs" -E package_deb_e2e)
