#!/usr/bin/env bash
# The Windows programs, cross-built with Debian's mingw-w64 and linked statically:
#   windows.sh           fishery.exe, fishery-script.exe, fishery-results.exe and
#                        fishery-server.exe in build-windows/out, fishery-windows.zip and the
#                        installer fishery-setup.exe beside them
#   windows.sh --deps    only the libraries (SDL2, libpng, SQLite, libqrencode, Nettle), from
#                        the sources Debian ships (apt-get source), into build-windows/deps
# The libraries are built once and kept in build-windows; FISHERY_WINDOWS_BUILD names another
# place. scripts/deps.sh --tests installs the tools (mingw-w64, wine64, nsis).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${FISHERY_WINDOWS_BUILD:-$ROOT/build-windows}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
JOBS=$(nproc); [ "$JOBS" -gt 6 ] && JOBS=6
HOST=x86_64-w64-mingw32
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
PREFIX=$OUT/deps/prefix
SRC=$OUT/deps/src
ONLY_DEPS=0
case "${1:-}" in
  "") ;;
  --deps) ONLY_DEPS=1 ;;
  *) echo "usage: windows.sh [--deps]" >&2; exit 2 ;;
esac

for tool in $HOST-g++-posix cmake apt-get dpkg-source tclsh; do
  command -v "$tool" >/dev/null || { echo "windows.sh: $tool is missing (scripts/deps.sh --tests)" >&2; exit 1; }
done

# A package's sources as Debian ships them, patches applied; echoes the unpacked tree.
debian_source() {
  local pkg=$1 version dir
  version=$(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | head -1)
  [ -n "$version" ] || { echo "windows.sh: no source of $pkg (a deb-src entry: scripts/deps.sh --tests)" >&2; exit 1; }
  dir=$SRC/$pkg-$version
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$pkg=$version" >/dev/null 2>&1) ||
      { echo "windows.sh: apt-get source $pkg failed" >&2; exit 1; }
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

cross_cmake() {
  local src=$1 build=$2; shift 2
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DFISHERY_WINDOWS_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 &&
  cmake --build "$build" -j"$JOBS" >>"$build.log" 2>&1 &&
  cmake --install "$build" >>"$build.log" 2>&1 ||
    { tail -30 "$build.log" >&2; echo "windows.sh: building $(basename "$build") failed ($build.log)" >&2; exit 1; }
}

# A static library's pkg-config file naming its private libraries too, since nothing here is
# linked dynamically.
static_pc() {
  local pc=$1 private
  private=$(sed -n 's/^Libs.private: //p' "$pc")
  [ -n "$private" ] && sed -i "s|^Libs: \(.*\)|Libs: \1 $private|; /^Libs.private:/d" "$pc"
  return 0
}

build_deps() {
  mkdir -p "$PREFIX/include" "$PREFIX/lib/pkgconfig" "$SRC"
  local dir stamp
  # zlib is Debian's own mingw package; Boost and nlohmann-json are headers.
  ln -sfn /usr/include/boost "$PREFIX/include/boost"
  ln -sfn /usr/include/nlohmann "$PREFIX/include/nlohmann"
  if [ ! -d "$PREFIX/share/cmake/nlohmann_json" ]; then
    mkdir -p "$PREFIX/share/cmake" && cp -r /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/"
  fi

  dir=$(debian_source libpng1.6); stamp=$PREFIX/.$(basename "$(dirname "$dir")")
  if [ ! -f "$stamp" ]; then
    echo "windows.sh: libpng"
    cross_cmake "$dir" "$OUT/deps/libpng" -DPNG_SHARED=OFF -DPNG_TESTS=OFF
    touch "$stamp"
  fi

  dir=$(debian_source libsdl2); stamp=$PREFIX/.$(basename "$(dirname "$dir")")
  if [ ! -f "$stamp" ]; then
    echo "windows.sh: SDL2"
    # Only what the desktop game uses: video, events, audio, timers.
    cross_cmake "$dir" "$OUT/deps/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
      -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
      -DSDL_VULKAN=OFF -DSDL_RENDER_D3D=ON
    static_pc "$PREFIX/lib/pkgconfig/sdl2.pc"
    touch "$stamp"
  fi

  dir=$(debian_source qrencode); stamp=$PREFIX/.$(basename "$(dirname "$dir")")
  if [ ! -f "$stamp" ]; then
    echo "windows.sh: libqrencode"
    cross_cmake "$dir" "$OUT/deps/qrencode" -DWITH_TOOLS=OFF -DWITH_TESTS=OFF
    touch "$stamp"
  fi

  dir=$(debian_source nettle); stamp=$PREFIX/.$(basename "$(dirname "$dir")")
  if [ ! -f "$stamp" ]; then
    echo "windows.sh: Nettle"
    # The hashes alone: no public-key half, so no GMP.
    local nb=$OUT/deps/nettle
    rm -rf "$nb" && mkdir -p "$nb"
    # The unpacked files' times as the release made them: autoconf is not run again.
    touch "$dir/aclocal.m4" "$dir/configure" "$dir/config.h.in" && touch "$dir/stamp-h.in"
    (cd "$nb" && "$dir/configure" --host=$HOST --prefix="$PREFIX" --disable-shared --enable-static \
       --disable-public-key --disable-documentation --disable-openssl --disable-assembler \
       >"$nb.log" 2>&1 && make -j"$JOBS" libnettle.a >>"$nb.log" 2>&1 &&
       make install-headers install-static install-pkgconfig >>"$nb.log" 2>&1) ||
      { tail -20 "$nb.log" >&2; echo "windows.sh: building Nettle failed" >&2; exit 1; }
    touch "$stamp"
  fi

  dir=$(debian_source sqlite3); stamp=$PREFIX/.$(basename "$(dirname "$dir")")
  if [ ! -f "$stamp" ]; then
    echo "windows.sh: SQLite"
    # The one-file amalgamation is made by the source tree's own native tools, then compiled
    # alone for Windows.
    local amal=$OUT/deps/sqlite3-native
    rm -rf "$amal" && mkdir -p "$amal"
    (cd "$amal" && "$dir/configure" --disable-tcl >"$amal.log" 2>&1 && make sqlite3.c >>"$amal.log" 2>&1) ||
      { tail -20 "$amal.log" >&2; echo "windows.sh: making sqlite3.c failed" >&2; exit 1; }
    $HOST-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION=1 -DSQLITE_DQS=0 \
      -c "$amal/sqlite3.c" -o "$amal/sqlite3.o"
    rm -f "$PREFIX/lib/libsqlite3.a"
    $HOST-gcc-ar-posix rcs "$PREFIX/lib/libsqlite3.a" "$amal/sqlite3.o"
    cp "$amal/sqlite3.h" "$amal/sqlite3ext.h" "$PREFIX/include/"
    local version
    version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$amal/sqlite3.h")
    printf 'prefix=%s\nName: SQLite\nDescription: SQL database engine\nVersion: %s\nLibs: -L${prefix}/lib -lsqlite3\nCflags: -I${prefix}/include\n' \
      "$PREFIX" "$version" >"$PREFIX/lib/pkgconfig/sqlite3.pc"
    touch "$stamp"
  fi
}

build_deps
[ "$ONLY_DEPS" -eq 1 ] && exit 0

# The glyph tables and the data files come from a native build of the generators alone.
NATIVE=$OUT/native
cmake -S "$ROOT" -B "$NATIVE" -DCMAKE_BUILD_TYPE=Release -DFISHERY_TESTS=OFF -DFISHERY_BENCH=OFF \
      >"$OUT/native.log" 2>&1 || { tail -20 "$OUT/native.log" >&2; exit 1; }
cmake --build "$NATIVE" -j"$JOBS" --target glyphs data winicon >>"$OUT/native.log" 2>&1 ||
  { tail -20 "$OUT/native.log" >&2; echo "windows.sh: the native generators failed" >&2; exit 1; }
ICON=$OUT/fishery.ico
"$NATIVE/winicon" "$ICON"

CROSS=$OUT/cross
# The pupils' page goes inside fishery-server.exe where the web build has made it (./web.sh);
# without it the server serves its notice.
PAGE=${FISHERY_WEB_PAGE:-$ROOT/build-web/fishery.html}
[ -f "$PAGE" ] || { echo "windows.sh: no $PAGE (./web.sh): fishery-server.exe will serve a notice"; PAGE=""; }
cmake -S "$ROOT" -B "$CROSS" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
      -DFISHERY_WINDOWS_PREFIX="$PREFIX" -DFISHERY_NATIVE_BUILD="$NATIVE" \
      -DCMAKE_BUILD_TYPE=Release -DFISHERY_WERROR=ON -DFISHERY_SERVER_PAGE="$PAGE" \
      -DFISHERY_WINDOWS_ICON="$ICON" \
      >"$OUT/cross.log" 2>&1 ||
  { tail -30 "$OUT/cross.log" >&2; echo "windows.sh: configuring the Windows build failed" >&2; exit 1; }
PROGRAMS=(fishery fishery-script fishery-results fishery-server)
if ! cmake --build "$CROSS" -j"$JOBS" --target "${PROGRAMS[@]}" >>"$OUT/cross.log" 2>&1; then
  grep -E -A3 'error|warning' "$OUT/cross.log" | head -40 >&2
  echo "windows.sh: the Windows build failed ($OUT/cross.log)" >&2
  exit 1
fi

# Statically linked: each program may import only Windows' own DLLs.
BIN=$OUT/out
rm -rf "$BIN" && mkdir -p "$BIN"
for p in "${PROGRAMS[@]}"; do
  $HOST-strip -o "$BIN/$p.exe" "$CROSS/$p.exe"
  foreign=$($HOST-objdump -p "$BIN/$p.exe" | sed -n 's/^\s*DLL Name: //p' |
            grep -viE '^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|winmm|imm32|version|setupapi|msvcrt|ws2_32|mswsock|iphlpapi|bcrypt|crypt32|shlwapi|dwmapi|uxtheme|comdlg32|uuid|api-ms-win-.*)\.dll$' || true)
  if [ -n "$foreign" ]; then
    echo "windows.sh: $p.exe needs DLLs that Windows lacks: $foreign" >&2
    exit 1
  fi
done

# The folder that runs from anywhere (the data beside the programs), as a zip, and the installer.
command -v zip >/dev/null && command -v makensis >/dev/null ||
  { echo "windows.sh: zip or makensis is missing (scripts/deps.sh --tests)" >&2; exit 1; }
VERSION=$(sed -n 's/^project(fishery VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
PACK=$OUT/package/fishery
rm -rf "$OUT/package" && mkdir -p "$PACK/data"
cp "$BIN"/*.exe "$PACK/"
cp "$ROOT/packaging/windows/README.txt" "$PACK/"
[ -f "$ROOT/LICENSE" ] && cp "$ROOT/LICENSE" "$PACK/LICENSE.txt"
while read -r name; do
  [ -n "$name" ] && cp "$NATIVE/data/$name" "$PACK/data/"
done <"$NATIVE/data_files.txt"
rm -f "$BIN/fishery-windows.zip"
# Stable bytes for the same files: fixed times, no extra attributes.
find "$PACK" -exec touch -d "@${SOURCE_DATE_EPOCH:-1700000000}" {} +
(cd "$OUT/package" && zip -q -r -X -D "$BIN/fishery-windows.zip" fishery)
(cd "$PACK" && find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  !insertmacro ${DO} "&"|') \
  >"$OUT/package/files.nsh"
makensis -V2 -DSRC="$PACK" -DFILES="$OUT/package/files.nsh" -DOUT="$BIN/fishery-setup.exe" \
  -DVERSION="$VERSION" -DICON="$ICON" \
  "$ROOT/packaging/windows/fishery.nsi" >"$OUT/nsis.log" 2>&1 ||
  { tail -20 "$OUT/nsis.log" >&2; echo "windows.sh: makensis failed" >&2; exit 1; }
echo "windows.sh: $BIN/fishery-windows.zip, $BIN/fishery-setup.exe"
