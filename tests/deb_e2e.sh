#!/usr/bin/env bash
# The Debian package: cpack builds it from BUILD_DIR, its control data and file list are checked,
# lintian finds no error or warning in it,
# it is unpacked into a scratch root (dpkg -x) and the launcher found there plays the desktop
# end-to-end test under Xvfb, started from another working directory.
#   deb_e2e.sh BUILD_DIR    (exit 77 = skipped: no dpkg tools, or no virtual X server)
set -u
BUILD=$(cd "${1:?usage: deb_e2e.sh BUILD_DIR}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

for tool in cpack dpkg-deb dpkg-shlibdeps file lintian; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
OUT="$BUILD/Testing/deb_e2e"
rm -rf "$OUT"
mkdir -p "$OUT/root"

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$OUT/pkg" >"$OUT/cpack.log" 2>&1 ||
  fail "cpack failed (see $OUT/cpack.log)"
debs=("$OUT"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb in $OUT/pkg"
DEB=${debs[0]}
echo "package: $DEB"

# Informational tags are shown; an error or a warning fails the test.
lintian --fail-on error,warning --display-info "$DEB" >"$OUT/lintian.log" 2>&1
lint=$?
grep -v 'running with root privileges' "$OUT/lintian.log"
[ "$lint" -eq 0 ] || fail "lintian found errors or warnings (see $OUT/lintian.log)"
# An informational tag all the same: every program is stripped of the compiler's notes.
if grep -q 'binary-has-unneeded-section' "$OUT/lintian.log"; then
  fail "a program keeps a section it does not need (see $OUT/lintian.log)"
fi

field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Section)" = education ] || fail "section '$(field Section)', not education"
[ "$(field Package)" = fishery ] || fail "package name '$(field Package)'"
[ -n "$(field Version)" ] || fail "no version"
field Description | grep -q "Рыбный промысел" || fail "the description does not name the game"
depends=$(field Depends)
echo "Depends: $depends"
echo "$depends" | grep -q "libsdl2-2.0-0" || fail "no dependency on the SDL runtime library"
for lib in libgtest libgmock libbenchmark nlohmann -dev; do
  case "$depends" in *"$lib"*) fail "the game does not need $lib at run time: $depends" ;; esac
done

# The files under the package's prefix (/usr), which the launcher's place tells.
files=$(dpkg-deb -c "$DEB" | awk '{print $NF}')
prefix=$(echo "$files" | grep -m1 '/bin/fishery$')
prefix=${prefix%/bin/fishery}
prefix=${prefix#.}
[ -n "$prefix" ] || fail "no launcher bin/fishery in the package"
# The data files as the build names them (data_files.txt, from CMakeLists.txt).
mapfile -t data_files < <(sed 's|^|share/fishery/|' "$BUILD/data_files.txt")
[ ${#data_files[@]} -gt 0 ] || fail "$BUILD/data_files.txt names no data files"
for f in bin/fishery bin/fishery-results libexec/fishery/fishery "${data_files[@]}" \
         share/doc/fishery/changelog.gz share/doc/fishery/copyright \
         share/man/man1/fishery.1.gz share/man/man1/fishery-results.1.gz share/man/ru/man1/fishery.1.gz \
         share/applications/fishery.desktop share/icons/hicolor/scalable/apps/fishery.svg; do
  echo "$files" | grep -qxF ".$prefix/$f" || fail "the package lacks $prefix/$f"
done

dpkg -x "$DEB" "$OUT/root" || fail "dpkg -x failed"
entry="$OUT/root$prefix/share/applications/fishery.desktop"
grep -qxF "Exec=$prefix/bin/fishery" "$entry" || fail "the desktop entry does not run $prefix/bin/fishery"
grep -qxF "Name=Рыбный промысел" "$entry" || fail "the desktop entry does not use the game's name"
grep -q '^Categories=\(.*;\)\?Education;' "$entry" || fail "the desktop entry is not in the Education category"
if command -v desktop-file-validate >/dev/null 2>&1; then
  # Its hints (two main categories, say) leave the exit code 0: any remark fails.
  remarks=$(desktop-file-validate "$entry" 2>&1) && [ -z "$remarks" ] ||
    fail "desktop-file-validate: ${remarks:-exit code not 0}"
else
  echo "desktop-file-validate is not installed: the entry is not validated"
fi

# The launcher hands its arguments on, and the package's version is the program's.
version=$("$OUT/root$prefix/bin/fishery" --version) || fail "the installed fishery --version failed"
[ "$version" = "fishery $(field Version)" ] || fail "--version says '$version', the package $(field Version)"

# The installed launcher with the installed data, started outside the data directory.
FISHERY_E2E_GAME="$OUT/root$prefix/bin/fishery" FISHERY_E2E_OUT="$OUT/xvfb" "$HERE/xvfb_e2e.sh" "$BUILD"
