#!/usr/bin/env python3
"""The desktop test's helper (tests/xvfb_e2e.sh): window captures through Xlib, PNG in and out,
probes and key injection, and the small checks of the test's files.

    xvfb_e2e.py point|match|latency GEOMETRY ...   probes of the game's window
    xvfb_e2e.py shot GEOMETRY FILE                 the window's picture as a PNG
    xvfb_e2e.py line GEOMETRY RRGGBB               the line under the picture: ink, other, crc
    xvfb_e2e.py color GEOMETRY X Y RRGGBB SECONDS  waits for a page pixel's colour
    xvfb_e2e.py close WINDOW_ID                    asks the window to close
    xvfb_e2e.py window-at DUMP N X Y               window N of a state dump has its corner at X, Y
    xvfb_e2e.py cpu-percent TICKS HZ SECONDS       CPU use as a percentage of one core
    xvfb_e2e.py png-size FILE WIDTH HEIGHT[+]      the file is a PNG of that size (+: at least)
"""
import ctypes, ctypes.util, json, os, struct, sys, time, zlib

# The checks of files, which need no display.
cmd = sys.argv[1]
if cmd == "window-at":  # window N of a state dump has its corner at (X1, Y1)
    w = json.load(open(sys.argv[2]))["Windows"][sys.argv[3]]
    want = (int(sys.argv[4]), int(sys.argv[5]))
    sys.exit(0 if (w["X1"], w["Y1"]) == want else "window %s at %d, %d" % (sys.argv[3], w["X1"], w["Y1"]))
if cmd == "cpu-percent":  # clock ticks used over seconds, as a percentage of one core
    ticks, hz, seconds = (float(v) for v in sys.argv[2:5])
    print("%.2f %%" % (ticks * 100.0 / hz / seconds))
    sys.exit(0)
if cmd == "png-size":  # the file is a PNG of width x height, or at least that high
    head = open(sys.argv[2], "rb").read(24)
    w, h = struct.unpack(">II", head[16:24]) if len(head) == 24 else (0, 0)
    want_h = int(sys.argv[4].rstrip("+"))
    ok = head[:8] == b"\x89PNG\r\n\x1a\n" and w == int(sys.argv[3]) and (
        h >= want_h if sys.argv[4].endswith("+") else h == want_h)
    sys.exit(0 if ok else 1)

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

def letterbox(w, h):
    # The same 4:3 letterbox as the backend.
    if w * 3 >= h * 4:
        pw = min(w, (h * 4 + 1) // 3); ph = h
    else:
        pw = w; ph = min(h, (w * 3 + 2) // 4)
    return (w - pw) // 2, (h - ph) // 2, pw, ph

def line_strip(h):
    # The notice's line under the game's picture: 18 rows to the picture's 350, at least 16.
    return min(h, max(16, (h * 18 + 367) // 368))

def layout(w, h):
    """The picture and the line under it, as the backend lays out the game's window. The start
    page (FISHERY_PROBE_LAYOUT=start) has no line."""
    if os.environ.get("FISHERY_PROBE_LAYOUT") == "start":
        return letterbox(w, h), None
    s = line_strip(h)
    x, _, pw, ph = letterbox(w, h - s)
    top = (h - ph - s) // 2
    return (x, top, pw, ph), (0, top + ph, w, s)

def picture_rect(w, h):
    return layout(w, h)[0]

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

if cmd == "close":  # asks the window to close, as a window manager's close button does
    wid = int(sys.argv[2])
    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5)]
    X.XInternAtom.restype = ctypes.c_ulong
    X.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    X.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.c_void_p]
    ev = (ctypes.c_char * 192)()  # the size of an XEvent
    msg = ctypes.cast(ev, ctypes.POINTER(ClientMessage)).contents
    msg.type, msg.window, msg.format = 33, wid, 32  # ClientMessage
    msg.message_type = X.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    msg.data[0] = X.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    X.XSendEvent(dpy, wid, 0, 0, ev)
    X.XFlush(dpy)
    sys.exit(0)

geom = tuple(int(v) for v in sys.argv[2].split(","))
if cmd == "point":  # the screen point of page pixel (x, y)
    x, y = window_point(geom, int(sys.argv[3]), int(sys.argv[4]))
    print(geom[0] + x, geom[1] + y)
    sys.exit(0)
if cmd == "color":  # waits up to SECONDS for page pixel (x, y) to show colour RRGGBB
    x, y = window_point(geom, int(sys.argv[3]), int(sys.argv[4]))
    want = bytes.fromhex(sys.argv[5])
    deadline = time.time() + float(sys.argv[6])
    while capture(geom[0] + x, geom[1] + y, 1, 1)[0] != want:
        if time.time() > deadline:
            sys.exit("page pixel %s, %s is %s, not %s" % (sys.argv[3], sys.argv[4],
                     capture(geom[0] + x, geom[1] + y, 1, 1)[0].hex(), sys.argv[5]))
        time.sleep(0.05)
    sys.exit(0)
if cmd == "shot":  # the window's picture as a PNG
    write_png(sys.argv[3], capture(*geom))
    sys.exit(0)
if cmd == "line":  # the notice's line under the picture: its ink pixels (RRGGBB) and a checksum
    rows = capture(*geom)
    _, (lx, ly, lw, lh) = layout(geom[2], geom[3])
    ink = bytes.fromhex(sys.argv[3])
    strip = [rows[y][3 * lx:3 * (lx + lw)] for y in range(ly, ly + lh)]
    count = sum(1 for r in strip for i in range(0, len(r), 3) if r[i:i + 3] == ink)
    other = sum(1 for r in strip for i in range(0, len(r), 3) if r[i:i + 3] not in (ink, b"\0\0\0"))
    print(count, other, zlib.crc32(b"".join(strip)))
    sys.exit(0)
if cmd == "match":
    sys.exit(0 if wait_match(geom, sys.argv[3], sys.argv[4], float(sys.argv[5])) else 1)
if cmd == "latency":
    sys.exit(0 if key_latency(geom, sys.argv[3], sys.argv[4], sys.argv[5], None) else 1)
sys.exit("unknown command " + cmd)
