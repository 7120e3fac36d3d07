#!/usr/bin/env bash
# The release's Debian package, as a school gets it: scripts/release.sh builds it in a clean clone
# of this source tree (its committed state); its control data and file list are checked and
# lintian (pedantic) finds no error, warning or pedantic remark in it. Unpacked (dpkg -x), its
# launcher plays the desktop end-to-end test under Xvfb, started from another working directory.
# dpkg installs it into a scratch root: the host's system under an overlay, in mount and network
# namespaces of its own, so nothing reaches the host and the only network is loopback. There the
# service is installed but disabled, systemd-analyze verifies its unit and scores its hardening,
# and the installed fishery-server, given no page, serves the installed page marked as the sea's.
# The root is then booted (systemd-nspawn): systemd starts the service with its settings and its
# hardening and it serves the page, a teacher is added in the service's context (systemd-run),
# the service is enabled. Removing the package keeps the settings and the database, purging it
# leaves no file behind.
#   deb_e2e.sh BUILD_DIR    BUILD_DIR: the tested build, whose runner makes the reference shots
# Exit 77 = skipped: a tool is missing, or (after every other check) not root, which installing
# into the scratch root needs.
set -u
BUILD=$(cd "${1:?usage: deb_e2e.sh BUILD_DIR}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

for tool in git cpack emcmake dpkg-buildflags dpkg-deb dpkg-shlibdeps file lintian \
            systemd-analyze systemctl unshare ip python3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
SRC=$(git -C "$HERE" rev-parse --show-toplevel 2>/dev/null) || skip "the source tree is not a git checkout"
OUT="$BUILD/Testing/deb_e2e"
rm -rf "$OUT"
mkdir -p "$OUT/root"

git clone -q --no-hardlinks "$SRC" "$OUT/src" || fail "git clone of $SRC failed"
echo "release of $(git -C "$OUT/src" log -1 --format='%h %s')"
if [ -n "$(git -C "$SRC" status --porcelain --untracked-files=no)" ]; then
  echo "note: $SRC has uncommitted changes, which this release leaves out"
fi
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
         usr/share/man/man1/fishery-server.1.gz usr/share/man/ru/man1/fishery.1.gz \
         usr/share/applications/fishery.desktop usr/share/icons/hicolor/scalable/apps/fishery.svg; do
  echo "$files" | grep -qxF "./$f" || fail "the package lacks /$f"
done
grep -qx 'License: GPL-3.0-or-later' <(dpkg-deb --fsys-tarfile "$DEB" |
  tar -xO ./usr/share/doc/fishery/copyright) || fail "the copyright file names no GPL-3.0-or-later"

dpkg -x "$DEB" "$OUT/root" || fail "dpkg -x failed"
entry="$OUT/root/usr/share/applications/fishery.desktop"
grep -qxF "Exec=/usr/bin/fishery" "$entry" || fail "the desktop entry does not run /usr/bin/fishery"
grep -qxF "Name=Рыбный промысел" "$entry" || fail "the desktop entry does not use the game's name"
grep -q '^Categories=\(.*;\)\?Education;' "$entry" || fail "the desktop entry is not in the Education category"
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

# The scratch root's stages, each run inside it as root with nothing but loopback; the test's
# own files are in /root/deb-test (a booted system's /tmp would hide them).
T=/root/deb-test

# page_check PORT: the server there serves the installed page, marked as the sea's.
page_check() {
  python3 - "$1" <<'EOF'
import sys, time, urllib.request
deadline = time.monotonic() + 15
while True:
    try:
        body = urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/", timeout=5).read()
        break
    except OSError as e:
        if time.monotonic() > deadline:
            sys.exit(f"FAIL: nothing served on 127.0.0.1:{sys.argv[1]}: {e}")
        time.sleep(0.1)
page = open("/usr/share/fishery/web/fishery.html", "rb").read()
mark = b'<meta name="fishery-sea" content="1">'
if mark not in body:
    sys.exit("FAIL: the served page has no sea mark: " + body[:200].decode(errors="replace"))
if body.replace(mark, b"", 1) != page:
    sys.exit("FAIL: the server does not serve the installed page")
print(f"127.0.0.1:{sys.argv[1]} serves the installed page, marked as the sea's")
EOF
}

# Every path a package may touch, but the bookkeeping of dpkg and of its triggers.
paths() {
  { find / -mindepth 1 -maxdepth 1
    find /etc /opt /srv /usr /var -xdev \( -path /var/cache -o -path /var/log \
      -o -path /var/lib/dpkg -o -path /var/tmp \) -prune -o -print; } 2>/dev/null |
    LC_ALL=C grep -av -e '/mimeinfo\.cache$' -e '/icon-theme\.cache$' | LC_ALL=C sort
}

# installed VERSION: the package installed, its service checked, its server started by hand.
installed() {
  set -u
  fail() { echo "FAIL: $*"; exit 1; }
  cd /
  # A host that has the package installed gives a root without it first.
  if dpkg-query -W -f='${Status}' fishery 2>/dev/null | grep -q 'ok installed'; then
    dpkg --purge fishery >/dev/null || fail "could not purge the host's own fishery in the root"
  fi
  paths >$T/before
  dpkg -i $T/fishery.deb >$T/dpkg.log 2>&1 || fail "dpkg -i failed: $(tail -n 5 $T/dpkg.log)"
  dpkg-query -W -f='${Conffiles}\n' fishery | grep -q '^ /etc/fishery/server\.conf ' ||
    fail "/etc/fishery/server.conf is not a conffile"
  # Left for the admin to enable.
  enabled=$(systemctl --root=/ is-enabled fishery-server.service 2>&1)
  [ "$enabled" = disabled ] || fail "the service is '$enabled' after installing, not disabled"
  remarks=$(systemd-analyze verify /usr/lib/systemd/system/fishery-server.service 2>&1) &&
    [ -z "$remarks" ] || fail "systemd-analyze verify: ${remarks:-exit code not 0}"
  # The README states this exposure (1.1, "OK"); weaker hardening fails here.
  systemd-analyze security --offline=yes --threshold=11 fishery-server.service >$T/security.log 2>&1 ||
    fail "the service's exposure is above 1.1: $(grep 'Overall exposure' $T/security.log)"
  grep 'Overall exposure' $T/security.log
  version=$(fishery-server --version) || fail "fishery-server --version failed"
  [ "$version" = "fishery-server $1" ] || fail "fishery-server --version says '$version', not $1"

  # As a teacher starts it on a laptop: no page named, no settings.
  ip link set lo up
  fishery-server --listen 127.0.0.1:8418 --db $T/laptop.db --exit-after 60 >$T/laptop.log 2>&1 &
  server=$!
  page_check 8418
  served=$?
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  [ "$served" -eq 0 ] || fail "(the server said: $(tail -n 5 $T/laptop.log))"

  # What the booted root runs: a target of its own with one unit, the check below.
  { echo "T=$T"; declare -f page_check booted; echo booted; } >$T/booted.sh
  printf '[Unit]\nDescription=Package test\n[Service]\nType=oneshot\nExecStart=/bin/bash %s\n' \
    $T/booted.sh >/etc/systemd/system/deb-test.service
  printf '[Unit]\nDescription=Package test\nRequires=basic.target deb-test.service\nAfter=%s\n' \
    'basic.target deb-test.service' >/etc/systemd/system/deb-test.target
}

# At the scratch root's boot, under systemd: the service started with its settings, a teacher
# added in its context, the admin's enabling. The verdict goes to $T/booted.rc.
booted() {
  exec >$T/booted.log 2>&1
  check() {
    systemctl start fishery-server.service || return 1
    page_check 8417 || return 1
    local teacher=(systemd-run --pipe --wait --quiet -p DynamicUser=yes -p User=fishery-server
                   -p StateDirectory=fishery -p UMask=0077 /usr/bin/fishery-server
                   --config /etc/fishery/server.conf teacher)
    "${teacher[@]}" add "Иванова М. П." | grep 'Ключ учителя' || return 1
    "${teacher[@]}" list | grep -F 'Иванова М. П.' || return 1
    # Still running after the pages and the teacher's command: nothing in it was refused.
    systemctl is-active fishery-server.service || return 1
    systemctl enable fishery-server.service || return 1
  }
  check
  echo $? >$T/booted.rc
  systemctl --no-block poweroff
}

# purged: the test's own units gone, the package removed, then purged, nothing left of it.
purged() {
  set -u
  fail() { echo "FAIL: $*"; exit 1; }
  cd /
  rm -f /etc/systemd/system/deb-test.service /etc/systemd/system/deb-test.target
  if [ ! -e $T/booted.rc ]; then
    # Enabled by the admin (as the booted root would have done).
    systemctl --root=/ enable fishery-server.service >/dev/null 2>&1 || fail "systemctl enable failed"
  fi
  # Removed, the school keeps its database and settings; purged, they go.
  dpkg --remove fishery >>$T/dpkg.log 2>&1 || fail "dpkg --remove failed: $(tail -n 5 $T/dpkg.log)"
  kept=(/etc/fishery/server.conf)
  [ -e $T/booted.rc ] && kept+=(/var/lib/private/fishery/server.db)
  for file in "${kept[@]}"; do
    [ -f "$file" ] || fail "removing the package (not purging it) deleted $file"
  done
  dpkg --purge fishery >>$T/dpkg.log 2>&1 || fail "dpkg --purge failed: $(tail -n 5 $T/dpkg.log)"
  # systemd's own: the parent of a dynamic user's state, and what booting records.
  left=$(paths | LC_ALL=C comm -13 $T/before - |
         grep -vx -e /var/lib/private -e /var/lib/systemd/linger -e '/var/lib/systemd/timers.*')
  [ -z "$left" ] || fail "purging left: $left"
  echo "installed, served, purged: nothing left"
}

# The stages in the root: an overlay on the host's /, in this process's mount namespace.
stages() {  # stages OUT DEB VERSION FUNCTIONS
  set -u
  local r=$1/overlay/merged
  mount -t overlay overlay -o "lowerdir=/,upperdir=$1/overlay/upper,workdir=$1/overlay/work" "$r" ||
    { echo "FAIL: no overlay of / on $1/overlay"; return 1; }
  mkdir -p "$r$T"
  cp "$2" "$r$T/fishery.deb"
  in_chroot() {
    mount -t proc proc "$r/proc" && mount --rbind /dev "$r/dev" || { echo "FAIL: /proc, /dev"; return 1; }
    chroot "$r" /bin/bash -c "T=$T; $FUNCTIONS; $*"
    local rc=$?
    umount -R "$r/dev" "$r/proc"
    return $rc
  }
  FUNCTIONS=$4
  in_chroot installed "$3" || return 1
  if command -v systemd-nspawn >/dev/null 2>&1; then
    timeout 180 systemd-nspawn -q --register=no --link-journal=no --keep-unit --private-network \
      -D "$r" --boot -- systemd.unit=deb-test.target >"$1/nspawn.log" 2>&1
    [ "$(cat "$r$T/booted.rc" 2>/dev/null)" = 0 ] ||
      { echo "FAIL: under systemd (see $1/nspawn.log): $(cat "$r$T/booted.log")"; return 1; }
    grep -h 'serves\|Учитель' "$r$T/booted.log"
    echo "under systemd: the service served, a teacher was added in its context, it was enabled"
  else
    echo "systemd-nspawn is not installed (systemd-container): the service is not started under systemd"
  fi
  in_chroot purged
}

if [ "$(id -u)" -ne 0 ]; then
  skip "installing into a scratch root needs root (the other checks passed)"
fi
mkdir -p "$OUT/overlay/upper" "$OUT/overlay/work" "$OUT/overlay/merged"
unshare --mount --net --fork bash -c \
  "T=$T; $(declare -f stages); stages \"\$@\"" deb_e2e "$OUT" "$DEB" "$(field Version)" \
  "$(declare -f page_check paths installed booted purged)"
