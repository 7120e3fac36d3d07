#!/usr/bin/env bash
# The real desktop binary under a virtual X server, played with synthetic key presses:
# a key on the title, F2, F3, a mouse drag of window 2 from behind window 3 begun 50 ms after the
# press, Esc, Esc, Scroll Lock on and off (the window title says so meanwhile), F4, Up, Esc, F9,
# Enter; the program must end with exit code 0. After each
# step the window's picture is compared with the scripted runner's shot of the same moment, so
# the screenshot taken after F4 must show the allocation window as the runner draws it. The game
# is started outside its data directory, and a second run must take the window size and place
# from the settings file and keep them; a third, with a FIFO for the rules text, must stop with
# the loader's message and exit code 1.
#   xvfb_e2e.sh BUILD_DIR             the test (exit 77 = skipped: no virtual X server)
#   xvfb_e2e.sh BUILD_DIR --measure   also idle CPU over 10 s and key-to-frame latency
# FISHERY_E2E_GAME plays another copy of the game (an installed launcher) instead, writing to
# FISHERY_E2E_OUT; the runner's reference shots still come from BUILD_DIR.
set -u
BUILD=$(cd "${1:?usage: xvfb_e2e.sh BUILD_DIR [--measure]}" && pwd)
MODE=${2:-}
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x "$BUILD/fishery" ] || fail "$BUILD/fishery is not built"
[ -x "$BUILD/fishery-script" ] || fail "$BUILD/fishery-script is not built"
[ -f "$BUILD/data/karta.pic" ] || fail "$BUILD/data holds no data files"

GAME=${FISHERY_E2E_GAME:-$BUILD/fishery}
OUT=${FISHERY_E2E_OUT:-$BUILD/Testing/desktop_e2e}
rm -rf "$OUT"
mkdir -p "$OUT"
. "$(dirname "$0")/../scripts/xvfb.sh"
trap stop_game_and_xvfb EXIT

# ---- reference shots from the scripted runner, one per step ----
cat >"$OUT/reference.script" <<EOF
shot $OUT/ref_title.png
key x
shot $OUT/ref_main.png
key F2
key F3
mouse 100 25
down
wait 50
mouse 150 35
wait 200
up
shot $OUT/ref_dragged.png
dump $OUT/ref_dragged.json
key Esc
key Esc
key F4
shot $OUT/ref_alloc.png
key Up
shot $OUT/ref_up.png
key Esc
key F9
shot $OUT/ref_confirm.png
key Enter
EOF
(cd "$BUILD/data" && "$BUILD/fishery-script" "$OUT/reference.script") >"$OUT/reference.out" 2>&1
for s in title main dragged alloc up confirm; do
  [ -f "$OUT/ref_$s.png" ] || fail "the runner did not reach the '$s' step (see $OUT/reference.out)"
done
# The drag's picture must show window 2 moved, not only raised.
python3 -c 'import json, sys; w = json.load(open(sys.argv[1]))["Windows"]["2"]
sys.exit(0 if (w["X1"], w["Y1"]) == (72, 30) else "window 2 at %d, %d" % (w["X1"], w["Y1"]))' \
  "$OUT/ref_dragged.json" || fail "the runner's drag did not move window 2"

# ---- the helper: window captures through Xlib, PNG in and out, probes and key injection ----
cat >"$OUT/xprobe.py" <<'PYEOF'
import ctypes, ctypes.util, struct, sys, time, zlib

X = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
X.XOpenDisplay.restype = ctypes.c_void_p
X.XOpenDisplay.argtypes = [ctypes.c_char_p]
X.XGetImage.restype = ctypes.c_void_p
X.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
X.XDefaultRootWindow.restype = ctypes.c_ulong
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XKeysymToKeycode.restype = ctypes.c_ubyte
X.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X.XStringToKeysym.restype = ctypes.c_ulong
X.XStringToKeysym.argtypes = [ctypes.c_char_p]
X.XFlush.argtypes = [ctypes.c_void_p]
X.XFree.argtypes = [ctypes.c_void_p]

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]

dpy = X.XOpenDisplay(None)
if not dpy:
    sys.exit("cannot open the X display")
root = X.XDefaultRootWindow(dpy)

def capture(x, y, w, h):
    """RGB rows of a screen area."""
    p = X.XGetImage(dpy, root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
    img = ctypes.cast(p, ctypes.POINTER(XImage)).contents
    assert img.bits_per_pixel == 32
    raw = ctypes.string_at(img.data, img.bytes_per_line * h)
    bpl = img.bytes_per_line
    X.XFree(img.data)
    X.XFree(p)
    rows = []
    for r in range(h):
        line = raw[r * bpl: r * bpl + 4 * w]
        out = bytearray(3 * w)
        out[0::3] = line[2::4]
        out[1::3] = line[1::4]
        out[2::3] = line[0::4]
        rows.append(bytes(out))
    return rows

def write_png(path, rows):
    h, w = len(rows), len(rows[0]) // 3
    def chunk(t, b):
        return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b) & 0xFFFFFFFF)
    data = zlib.compress(b"".join(b"\0" + r for r in rows), 6)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", data) + chunk(b"IEND", b""))

def read_png(path):
    """RGB rows of an 8-bit RGB, RGBA or palette PNG."""
    blob = open(path, "rb").read()
    pos, idat, palette = 8, b"", None
    while pos < len(blob):
        n, t = struct.unpack(">I4s", blob[pos:pos + 8])
        body = blob[pos + 8:pos + 8 + n]
        pos += 12 + n
        if t == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif t == b"PLTE":
            palette = body
        elif t == b"IDAT":
            idat += body
    assert depth == 8 and ctype in (2, 3, 6)
    bpp = {2: 3, 3: 1, 6: 4}[ctype]
    raw = zlib.decompress(idat)
    stride = w * bpp
    prev = bytearray(stride)
    rows = []
    for r in range(h):
        f = raw[r * (stride + 1)]
        line = bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pr) & 255
        prev = line
        if ctype == 2:
            rows.append(bytes(line))
        elif ctype == 6:
            out = bytearray(3 * w)
            out[0::3] = line[0::4]; out[1::3] = line[1::4]; out[2::3] = line[2::4]
            rows.append(bytes(out))
        else:
            rows.append(b"".join(palette[3 * i:3 * i + 3] for i in line))
    return rows

def picture_rect(w, h):
    # The same 4:3 letterbox as the backend.
    if w * 3 >= h * 4:
        pw = min(w, (h * 4 + 1) // 3); ph = h
    else:
        pw = w; ph = min(h, (w * 3 + 2) // 4)
    return (w - pw) // 2, (h - ph) // 2, pw, ph

def probes(ref):
    """Page pixels whose 3x3 neighbourhood is one colour: their colour survives any scaling."""
    out = []
    for py in range(1, 349, 2):
        for px in range(1, 639, 2):
            c = ref[py][3 * px:3 * px + 3]
            if all(ref[py + dy][3 * (px + dx):3 * (px + dx) + 3] == c
                   for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                out.append((px, py, c))
    return out

def window_point(geom, px, py):
    wx, wy, ww, wh = geom
    rx, ry, rw, rh = picture_rect(ww, wh)
    return rx + int((px + 0.5) * rw / 640), ry + int((py + 0.5) * rh / 350)

def mismatches(geom, rows, pts):
    bad = 0
    for px, py, c in pts:
        x, y = window_point(geom, px, py)
        if rows[y][3 * x:3 * x + 3] != c:
            bad += 1
    return bad

# The game's own pointer is drawn over the picture (the runner's shots have none): allow it.
POINTER_ALLOWANCE = 60

def wait_match(geom, ref_path, shot_path, timeout_s):
    pts = probes(read_png(ref_path))
    deadline = time.time() + timeout_s
    while True:
        rows = capture(*geom)
        bad = mismatches(geom, rows, pts)
        if bad <= POINTER_ALLOWANCE or time.time() > deadline:
            write_png(shot_path, rows)
            print("%s: %d of %d probes differ" % (ref_path.split("/")[-1], bad, len(pts)))
            return bad <= POINTER_ALLOWANCE
        time.sleep(0.05)

def key_latency(geom, before_path, after_path, keyname, rounds_path):
    """Presses a key through XTest and times the first presented change at a probe pixel."""
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    before, after = read_png(before_path), read_png(after_path)
    pts = [p for p in probes(after) if before[p[1]][3 * p[0]:3 * p[0] + 3] != p[2]]
    if not pts:
        sys.exit("no pixel tells the two pictures apart")
    px, py, c = pts[len(pts) // 2]
    x, y = window_point(geom, px, py)
    code = X.XKeysymToKeycode(dpy, X.XStringToKeysym(keyname.encode()))
    t0 = time.perf_counter()
    xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
    xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
    X.XFlush(dpy)
    while time.perf_counter() - t0 < 5:
        if capture(geom[0] + x, geom[1] + y, 1, 1)[0] == c:
            ms = (time.perf_counter() - t0) * 1000
            print("%.1f" % ms)
            return True
    print("timeout")
    return False

cmd = sys.argv[1]
geom = tuple(int(v) for v in sys.argv[2].split(","))
if cmd == "point":  # the screen point of page pixel (x, y)
    x, y = window_point(geom, int(sys.argv[3]), int(sys.argv[4]))
    print(geom[0] + x, geom[1] + y)
    sys.exit(0)
if cmd == "match":
    sys.exit(0 if wait_match(geom, sys.argv[3], sys.argv[4], float(sys.argv[5])) else 1)
if cmd == "latency":
    sys.exit(0 if key_latency(geom, sys.argv[3], sys.argv[4], sys.argv[5], None) else 1)
sys.exit("unknown command " + cmd)
PYEOF

# ---- the virtual X server ----
start_xvfb "$OUT" || skip "Xvfb cannot start (see $OUT/xvfb.log)"
xdotool mousemove 0 0 >/dev/null 2>&1  # the X pointer off the window

# ---- the game ----
export SDL_AUDIODRIVER=dummy
if ldd "$BUILD/fishery" 2>/dev/null | grep -q libasan; then
  # SDL unloads the X and GL libraries before the leak report, so what they keep to the end
  # cannot be told from a leak of ours; the backend's own leaks are checked by test_sdl_host.
  # Appended: of repeated options the last one counts.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fi
# Started outside its data directory, it must find build/data itself; its window settings go
# to a configuration directory of the test's own.
export XDG_CONFIG_HOME="$OUT/config"
export XDG_STATE_HOME="$OUT/state"  # no kept game of the user is continued, none is left
SETTINGS="$XDG_CONFIG_HOME/fishery/window.conf"
start_game() {  # start_game NAME [ARGS]: runs the game, waits for its window, sets WID and GEOM
  local name="$1"
  shift
  (cd "$OUT" && exec "$GAME" "$@") >"$OUT/$name.out" 2>"$OUT/$name.err" &
  GAME_PID=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --class fishery 2>/dev/null | head -1)
  [ -n "$WID" ] || fail "no window appeared (see $OUT/$name.err)"
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  GEOM="$X,$Y,$WIDTH,$HEIGHT"
  echo "window $WID at $GEOM on $DISPLAY"
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
}
end_game() {  # end_game NAME [CODE]: waits for the game to end and checks its exit code
  for _ in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$GAME_PID" 2>/dev/null; then fail "the game '$1' did not end"; fi
  wait "$GAME_PID"
  local code=$?
  GAME_PID=""
  [ "$code" -eq "${2:-0}" ] || fail "exit code $code, not ${2:-0} (see $OUT/$1.err)"
}
start_game game
[ "$(xdotool getwindowname "$WID")" = "Рыбный промысел" ] ||
  fail "the window is titled '$(xdotool getwindowname "$WID")'"

step() {  # step KEY REFERENCE: press KEY (unless -), then wait for the picture of REFERENCE
  if [ "$1" != "-" ]; then xdotool key --clearmodifiers "$1"; fi
  python3 "$OUT/xprobe.py" match "$GEOM" "$OUT/ref_$2.png" "$OUT/shot_$2.png" 10 ||
    fail "after '$1' the window does not show the runner's '$2' picture (see $OUT/shot_$2.png)"
}

step - title
step x main
# Without a number the clock gives one, and the title shows it (the map may be seen just before).
for _ in $(seq 50); do
  title="$(xdotool getwindowname "$WID")"
  [ "$title" != "Рыбный промысел" ] && break
  sleep 0.1
done
[[ "$title" =~ ^"Рыбный промысел - игра "[1-9][0-9]{0,4}$ ]] ||
  fail "after the start-up the window is titled '$title'"
if [ "$MODE" = "--measure" ]; then
  sleep 1
  t0=$(awk '{print $14 + $15}' "/proc/$GAME_PID/stat")
  sleep 10
  t1=$(awk '{print $14 + $15}' "/proc/$GAME_PID/stat")
  hz=$(getconf CLK_TCK)
  echo "idle CPU in the main loop over 10 s: $(python3 -c "print('%.2f %%' % (($t1 - $t0) * 100.0 / $hz / 10))") of one core"
fi
xdotool key F2
xdotool key F3
read -r PX PY <<<"$(python3 "$OUT/xprobe.py" point "$GEOM" 100 25)"
read -r QX QY <<<"$(python3 "$OUT/xprobe.py" point "$GEOM" 150 35)"
sleep 0.5
# Pressed on the title bar of window 2, behind window 3, and moved 50 ms later: raised and moved.
xdotool mousemove "$PX" "$PY" mousedown 1 sleep 0.05 mousemove "$QX" "$QY" sleep 0.2 mouseup 1
step - dragged
xdotool key Escape
xdotool key Escape
title_says() {  # title_says yes|no: waits up to 5 s for the title to show Scroll Lock or not
  for _ in $(seq 50); do
    title=$(xdotool getwindowname "$WID")
    case "$title" in *"Scroll Lock"*) [ "$1" = yes ] && return 0 ;; *) [ "$1" = no ] && return 0 ;; esac
    sleep 0.1
  done
  return 1
}
xdotool key Scroll_Lock
title_says yes || fail "Scroll Lock on, but the window title is '$title'"
xdotool key Scroll_Lock
title_says no || fail "Scroll Lock off, but the window title is '$title'"
step F4 alloc
if [ "$MODE" = "--measure" ]; then
  sleep 1
  lat=$(python3 "$OUT/xprobe.py" latency "$GEOM" "$OUT/ref_alloc.png" "$OUT/ref_up.png" Up) ||
    fail "no frame after the injected Up"
  echo "key to presented frame (Up in the allocation window, XTest to the changed pixel): $lat ms"
  step - up
else
  step Up up
fi
xdotool key Escape
step F9 confirm
xdotool key Return
end_game game
grep -qx "size $WIDTH $HEIGHT" "$SETTINGS" 2>/dev/null ||
  fail "the window's size $WIDTH x $HEIGHT was not kept in $SETTINGS"

# ---- the next run takes its window from the settings, and keeps them ----
printf 'fishery-window 1\nsize 700 420\nposition 33 44\nfullscreen 0\n' >"$SETTINGS"
start_game again
[ "$WIDTH,$HEIGHT,$X,$Y" = "700,420,33,44" ] ||
  fail "the window is $WIDTH x $HEIGHT at $X,$Y, not 700 x 420 at 33,44 as the settings say"
step - title
step x main
step F9 confirm
xdotool key Return
end_game again
grep -qx "size 700 420" "$SETTINGS" && grep -qx "position 33 44" "$SETTINGS" ||
  fail "the second run did not keep its window (see $SETTINGS)"

# ---- a numbered game played to its end writes its result card into the documents directory ----
# Relative to the working directory the game was started in, not to its data directory.
export XDG_DOCUMENTS_DIR=docs
mkdir -p "$OUT/docs"
start_game card --game 4242
[ "$(xdotool getwindowname "$WID")" = "Рыбный промысел - игра 4242" ] ||
  fail "with --game 4242 the window is titled '$(xdotool getwindowname "$WID")'"
step - title
step x main
for _ in $(seq 14); do xdotool key --delay 150 F8 Escape; done
xdotool key F8
for _ in $(seq 100); do
  [ -s "$OUT/card.out" ] && break
  sleep 0.1
done
xdotool key Return
end_game card
unset XDG_DOCUMENTS_DIR
card="$(cd "$OUT" && pwd -P)/docs/fishery-04242-$(date +%Y-%m-%d)"
[ "$(cat "$OUT/card.out")" = "Карточка игры 4242 записана: $card.csv, $card.png" ] ||
  fail "the card run printed '$(cat "$OUT/card.out")'"
head -c 3 "$card.csv" | cmp -s - <(printf '\xEF\xBB\xBF') || fail "$card.csv has no byte-order mark"
grep -q '^Номер игры,4242' "$card.csv" || fail "$card.csv does not name game 4242"
python3 - "$card.png" <<'PY' || fail "$card.png is not a 640 x 480 PNG"
import struct, sys
head = open(sys.argv[1], "rb").read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", head[16:24]) == (640, 480)
PY

# ---- a FIFO for the rules text: the start-up stops with its message and exit code 1 ----
mkdir -p "$OUT/fifo-data"
cp "$BUILD"/data/* "$OUT/fifo-data/"
rm "$OUT/fifo-data/Thelp.cmp"
mkfifo "$OUT/fifo-data/Thelp.cmp"
export FISHERY_DATA_DIR="$OUT/fifo-data"
start_game fifo
unset FISHERY_DATA_DIR
step - title
xdotool key x
end_game fifo 1
[ "$(cat "$OUT/fifo.out")" = "Ошибка чтения файла Thelp.cmp" ] ||
  fail "the stop printed '$(cat "$OUT/fifo.out")'"
echo "PASS: exit code 0, settings kept, titles with the game number, a result card, a FIFO stops the start-up; screenshots in $OUT"
