#!/usr/bin/env bash
# The release: from this source tree, the desktop game, the class server, the web
# page and its SCORM package, and one Debian package holding them all.
#   scripts/release.sh [OUT_DIR]    writes OUT_DIR/fishery_VERSION_ARCH.deb (OUT_DIR: dist/)
#   scripts/release.sh --windows    the Windows programs, fishery-windows.zip and the installer
#                                   (scripts/windows.sh, into build-windows/out)
# Builds in build-release/ (the programs) and build-release-web/ (the page). What it needs is
# installed by ./scripts/deps.sh --tests. FISHERY_WERROR=ON makes a warning fail the build;
# JOBS sets the build's parallel jobs.
set -euo pipefail
if [ "${1:-}" = "--windows" ]; then
  shift
  exec "$(dirname "$0")/windows.sh" "$@"
fi
cd "$(dirname "$0")/.."
out=${1:-dist}
for tool in cmake cpack emcmake dpkg-buildflags dpkg-deb dpkg-shlibdeps file; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "release.sh: $tool is not installed (./scripts/deps.sh --tests installs it)" >&2
    exit 1
  fi
done
native=$PWD/build-release
web=$PWD/build-release-web
jobs="${JOBS:-$(nproc)}"

# Built with the flags Debian builds its packages with (optimised, the stack protector, checked
# buffer functions, relocations read-only and bound at start, the build's path mapped away), as
# debhelper passes them to CMake. The package installs into /usr, so the programs are configured
# for it (the server's page, the unit's paths); the page's directory is named now and built
# below, before anything installs.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DFISHERY_TESTS=OFF -DFISHERY_BENCH=OFF -DFISHERY_WERROR="${FISHERY_WERROR:-OFF}" \
  -DFISHERY_WEB_DIR="$web" >/dev/null
cmake --build "$native" -j"$jobs"
if [ ! -x "$native/fishery-server" ]; then
  echo "release.sh: fishery-server was not built: Boost, SQLite or libqrencode is missing" \
       "(./scripts/deps.sh --tests installs them)" >&2
  exit 1
fi
JOBS=$jobs ./scripts/web-build.sh "$native" "$web"

rm -rf "$native/package"
(cd "$native" && cpack -G DEB -B "$native/package" >"$native/cpack.log" 2>&1) || {
  echo "release.sh: cpack failed (see $native/cpack.log)" >&2
  exit 1
}
debs=("$native"/package/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "release.sh: cpack made no single .deb in $native/package" >&2
  exit 1
fi
mkdir -p "$out"
mv -f "${debs[0]}" "$out/"
echo "Package: $(cd "$out" && pwd)/$(basename "${debs[0]}")"
