#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs the tests: normal build, then
# AddressSanitizer + UndefinedBehaviorSanitizer build; warnings are errors in every build.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh --tests
jobs="$(nproc)"
cmake --preset default >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")
cmake --preset asan >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs")
./scripts/build-variants.sh
./scripts/web-test.sh
./scripts/windows-test.sh
if [ -x scripts/fuzz.sh ]; then
  FUZZ_SECONDS="${FUZZ_SECONDS:-20}" ./scripts/fuzz.sh
fi
echo "All tests passed (normal, sanitizer and Clang builds; the GCC Release build of the game alone clean)."
