#!/usr/bin/env bash
# The release's Debian package, as a school gets it: scripts/release.sh builds it in a clean clone
# of this source tree (its committed state); its control data and file list are checked and
# lintian (pedantic) finds no error, warning or pedantic remark in it.
# dpkg installs it into a scratch root: the host's system under an overlay, in mount and network
# namespaces of its own, so nothing reaches the host and the only network is loopback. There the
# service is installed but disabled, systemd-analyze verifies its unit and scores its hardening,
# the installed fishery-server, started as the service starts it, serves the installed page
# marked as the sea's, and purging leaves no file behind. Unpacked (dpkg -x), the package's
# launcher plays the desktop end-to-end test under Xvfb, started from another working directory.
#   deb_e2e.sh BUILD_DIR    BUILD_DIR: the tested build, whose runner makes the reference shots
# Exit 77 = skipped: a tool is missing, or (after every other check) not root, which installing
# into the scratch root needs.
set -u
BUILD=$(cd "${1:?usage: deb_e2e.sh BUILD_DIR}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

for tool in git cpack emcmake dpkg-deb dpkg-shlibdeps file lintian systemd-analyze systemctl \
            unshare python3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
SRC=$(git -C "$HERE" rev-parse --show-toplevel 2>/dev/null) || skip "the source tree is not a git checkout"
OUT="$BUILD/Testing/deb_e2e"
rm -rf "$OUT"
mkdir -p "$OUT/root"

git clone -q --no-hardlinks "$SRC" "$OUT/src" || fail "git clone of $SRC failed"
echo "release of $(git -C "$OUT/src" log -1 --format='%h %s')"
FISHERY_WERROR=ON "$OUT/src/scripts/release.sh" "$OUT/pkg" >"$OUT/release.log" 2>&1 ||
  fail "scripts/release.sh failed (see $OUT/release.log): $(tail -n 5 "$OUT/release.log")"
debs=("$OUT"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "release.sh made no single .deb in $OUT/pkg"
DEB=${debs[0]}
echo "package: $DEB"

# Informational tags are shown; an error, a warning or a pedantic remark fails the test.
lintian --pedantic --fail-on error,warning,pedantic --display-info "$DEB" >"$OUT/lintian.log" 2>&1
lint=$?
grep -v 'running with root privileges' "$OUT/lintian.log"
[ "$lint" -eq 0 ] || fail "lintian found errors, warnings or pedantic remarks (see $OUT/lintian.log)"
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
for lib in libsdl2-2.0-0 libsqlite3-0 libqrencode4; do
  echo "$depends" | grep -q "$lib" || fail "no dependency on the run-time library $lib"
done
for lib in libgtest libgmock libbenchmark nlohmann -dev; do
  case "$depends" in *"$lib"*) fail "the game does not need $lib at run time: $depends" ;; esac
done

# The files: the release installs into /usr, its settings into /etc.
files=$(dpkg-deb -c "$DEB" | awk '{print $NF}')
mapfile -t data_files < <(sed 's|^|usr/share/fishery/|' "$BUILD/data_files.txt")
[ ${#data_files[@]} -gt 0 ] || fail "$BUILD/data_files.txt names no data files"
for f in usr/bin/fishery usr/bin/fishery-results usr/bin/fishery-server \
         usr/libexec/fishery/fishery "${data_files[@]}" \
         usr/share/fishery/web/fishery.html usr/share/fishery/web/fishery-scorm.zip \
         usr/lib/systemd/system/fishery-server.service etc/fishery/server.conf \
         usr/share/doc/fishery/examples/nginx-fishery.conf \
         usr/share/doc/fishery/changelog.gz usr/share/doc/fishery/copyright \
         usr/share/man/man1/fishery.1.gz usr/share/man/man1/fishery-results.1.gz \
         usr/share/man/man1/fishery-server.1.gz \
         usr/share/applications/fishery.desktop usr/share/icons/hicolor/scalable/apps/fishery.svg; do
  echo "$files" | grep -qxF "./$f" || fail "the package lacks /$f"
done
grep -qx 'License: GPL-3.0-or-later' <(dpkg-deb --fsys-tarfile "$DEB" |
  tar -xO ./usr/share/doc/fishery/copyright) || fail "the copyright file names no GPL-3.0-or-later"

dpkg -x "$DEB" "$OUT/root" || fail "dpkg -x failed"
entry="$OUT/root/usr/share/applications/fishery.desktop"
grep -qxF "Exec=/usr/bin/fishery" "$entry" || fail "the desktop entry does not run /usr/bin/fishery"
grep -qxF "Name=Рыбный промысел" "$entry" || fail "the desktop entry does not use the game's name"
if command -v desktop-file-validate >/dev/null 2>&1; then
  # Its hints (two main categories, say) leave the exit code 0: any remark fails.
  remarks=$(desktop-file-validate "$entry" 2>&1) && [ -z "$remarks" ] ||
    fail "desktop-file-validate: ${remarks:-exit code not 0}"
else
  echo "desktop-file-validate is not installed: the entry is not validated"
fi

# The launcher hands its arguments on, and the package's version is the programs'.
version=$("$OUT/root/usr/bin/fishery" --version) || fail "the installed fishery --version failed"
[ "$version" = "fishery $(field Version)" ] || fail "--version says '$version', the package $(field Version)"

# The installed launcher with the installed data, started outside the data directory.
FISHERY_E2E_GAME="$OUT/root/usr/bin/fishery" FISHERY_E2E_OUT="$OUT/xvfb" "$HERE/xvfb_e2e.sh" "$BUILD" ||
  exit $?

# Installed by dpkg, in the scratch root. Run inside it, as root, with nothing but loopback.
in_root() {
  set -u
  fail() { echo "FAIL: $*"; exit 1; }
  cd /
  # A host that has the package installed gives a root without it first.
  if dpkg-query -W -f='${Status}' fishery 2>/dev/null | grep -q 'ok installed'; then
    dpkg --purge fishery >/dev/null || fail "could not purge the host's own fishery in the root"
  fi
  # Every path a package may touch, but the bookkeeping of dpkg and of its triggers.
  paths() {
    { find / -mindepth 1 -maxdepth 1
      find /etc /opt /srv /usr /var -xdev \( -path /var/cache -o -path /var/log \
        -o -path /var/lib/dpkg -o -path /var/tmp \) -prune -o -print; } 2>/dev/null |
      LC_ALL=C grep -av -e '/mimeinfo\.cache$' -e '/icon-theme\.cache$' | LC_ALL=C sort
  }
  paths >/tmp/deb-test/before
  dpkg -i /tmp/deb-test/fishery.deb >/tmp/deb-test/dpkg.log 2>&1 ||
    fail "dpkg -i failed: $(tail -n 5 /tmp/deb-test/dpkg.log)"
  dpkg-query -W -f='${Conffiles}\n' fishery | grep -q '^ /etc/fishery/server\.conf ' ||
    fail "/etc/fishery/server.conf is not a conffile"
  # Left for the admin to enable.
  enabled=$(systemctl --root=/ is-enabled fishery-server.service 2>&1)
  [ "$enabled" = disabled ] || fail "the service is '$enabled' after installing, not disabled"
  unit=/usr/lib/systemd/system/fishery-server.service
  remarks=$(systemd-analyze verify "$unit" 2>&1) && [ -z "$remarks" ] ||
    fail "systemd-analyze verify: ${remarks:-exit code not 0}"
  # The README states this exposure (1.3, "OK"); weaker hardening fails here.
  systemd-analyze security --offline=yes --threshold=13 fishery-server.service \
    >/tmp/deb-test/security.log 2>&1 ||
    fail "the service's exposure is above 1.3: $(grep 'Overall exposure' /tmp/deb-test/security.log)"
  grep 'Overall exposure' /tmp/deb-test/security.log

  # Started as systemd starts it: its settings, and its state directory for a dynamic user.
  version=$(fishery-server --version) || fail "fishery-server --version failed"
  [ "$version" = "fishery-server $1" ] || fail "fishery-server --version says '$version', not $1"
  mkdir -p -m 0700 /var/lib/private/fishery
  ln -s private/fishery /var/lib/fishery
  ip link set lo up
  STATE_DIRECTORY=/var/lib/fishery fishery-server --config /etc/fishery/server.conf \
    --listen 127.0.0.1:8417 --exit-after 60 >/tmp/deb-test/server.log 2>&1 &
  server=$!
  for _ in $(seq 100); do
    grep -q 'listening on' /tmp/deb-test/server.log && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  python3 - <<'EOF'
import sys, urllib.request
body = urllib.request.urlopen("http://127.0.0.1:8417/", timeout=10).read()
page = open("/usr/share/fishery/web/fishery.html", "rb").read()
mark = b'<meta name="fishery-sea" content="1">'
if mark not in body:
    sys.exit("FAIL: the served page has no sea mark: " + body[:200].decode(errors="replace"))
if body.replace(mark, b"", 1) != page:
    sys.exit("FAIL: the server does not serve the installed page")
print("the installed server serves the installed page, marked as the sea's")
EOF
  served=$?
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  [ "$served" -eq 0 ] || fail "(server log: $(tail -n 5 /tmp/deb-test/server.log))"
  [ -f /var/lib/private/fishery/server.db ] ||
    fail "the server kept no database in its state directory: $(ls -A /var/lib/private/fishery)"

  # Enabled by the admin, then purged: nothing is left, neither the database nor the link.
  systemctl --root=/ enable fishery-server.service >/dev/null 2>&1 ||
    fail "systemctl enable failed"
  dpkg --purge fishery >>/tmp/deb-test/dpkg.log 2>&1 ||
    fail "dpkg --purge failed: $(tail -n 5 /tmp/deb-test/dpkg.log)"
  # /var/lib/private is systemd's, made above as it makes it.
  left=$(paths | LC_ALL=C comm -13 /tmp/deb-test/before - | grep -vx /var/lib/private)
  [ -z "$left" ] || fail "purging left: $left"
  echo "installed, served, purged: nothing left"
}

if [ "$(id -u)" -ne 0 ]; then
  skip "installing into a scratch root needs root (the other checks passed)"
fi
mkdir -p "$OUT/overlay/upper" "$OUT/overlay/work" "$OUT/overlay/merged"
# shellcheck disable=SC2016
unshare --mount --net --fork bash -c '
  set -u
  o=$1
  r=$o/overlay/merged
  mount -t overlay overlay -o "lowerdir=/,upperdir=$o/overlay/upper,workdir=$o/overlay/work" "$r" ||
    { echo "FAIL: no overlay of / on $o/overlay"; exit 1; }
  mount -t proc proc "$r/proc" && mount --rbind /dev "$r/dev" || { echo "FAIL: /proc, /dev"; exit 1; }
  mkdir -p "$r/tmp/deb-test"
  cp "$2" "$r/tmp/deb-test/fishery.deb"
  exec chroot "$r" /bin/bash -c "$3; in_root \"\$1\"" in_root "$4"
' deb_e2e "$OUT" "$DEB" "$(declare -f in_root)" "$(field Version)"
