#!/usr/bin/env bash
# Installs the Debian packages that are missing:
#   deps.sh          what building and playing the game need (./play.sh)
#   deps.sh --tests  that and what the tests, the fuzzing and the package test need (./test.sh),
#                    with the class server's libraries (fishery-server is not built by ./play.sh)
#   deps.sh --web    that and the browser build and its test: Debian's emscripten and chromium,
#                    poppler-utils for the printed class page (Node.js and npm come with the
#                    machine; Debian's nodejs/npm would conflict)
set -euo pipefail
PKGS=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev nlohmann-json3-dev
      console-setup-linux)
TEST_PKGS=(ninja-build libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
           xvfb xdotool xautomation x11-utils openbox desktop-file-utils file lintian libstorm-dev
           libboost-dev libqrencode-dev libsqlite3-dev sqlite3 python3 iproute2
           libreoffice-calc-nogui poppler-utils)
# The class server's hashes and its test behind an HTTPS proxy.
TEST_PKGS+=(nettle-dev nginx openssl zbar-tools)
# The release (scripts/release.sh) and its package test, which checks the unit with the manual.
TEST_PKGS+=(git emscripten dpkg-dev systemd systemd-container man-db)
# The Windows programs (scripts/windows.sh): the cross compiler, Wine to test them, NSIS for the
# installer, and what building the libraries from Debian's sources takes.
WINDOWS_PKGS=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 nsis
              zip unzip dpkg-dev tcl)
case "${1:-}" in
  "") ;;
  --tests) PKGS+=("${TEST_PKGS[@]}" "${WINDOWS_PKGS[@]}") ;;
  --web) PKGS+=(emscripten chromium poppler-utils) ;;
  *) echo "usage: deps.sh [--tests|--web]" >&2; exit 2 ;;
esac
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
# The sources of the libraries the Windows programs link statically (apt-get source).
if [ "${1:-}" = "--tests" ] && ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
  src_list=/etc/apt/sources.list.d/fishery-deb-src.sources
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" "$codename" | $SUDO tee "$src_list" >/dev/null
  $SUDO apt-get update -qq
fi
