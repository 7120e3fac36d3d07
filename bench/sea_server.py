#!/usr/bin/env python3
"""The class server under a school's load: 50 seas of 40 companies on one server (2000
WebSocket connections on loopback), all 15 years. Measures, for every sea and year, the time
from the last decision of the year leaving its pupil to every pupil of that sea holding the new
year (the other 49 seas' connections open meanwhile), and the server's memory per sea (the rise
of its resident set from start to 50 running seas, divided by 50). The other pupils' decisions
of the year are in before the last one is sent and timed, as in a class where the last pupil
is the last to finish.
usage: bench/sea_server.py BUILD_DIR [SEAS COMPANIES]"""
import json
import os
import re
import selectors
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "server"))
from seaclient import WS, pupil_address, start_server, strategy, teacher, write_key  # noqa: E402


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))


def frames(ws):
    """Whole text frames in the buffer (the server sends them unfragmented and unmasked)."""
    out = []
    b = ws.buf
    at = 0
    while len(b) - at >= 2:
        n, head = b[at + 1] & 0x7F, 2
        if n == 126:
            if len(b) - at < 4:
                break
            n, head = int.from_bytes(b[at + 2:at + 4], "big"), 4
        elif n == 127:
            if len(b) - at < 10:
                break
            n, head = int.from_bytes(b[at + 2:at + 10], "big"), 10
        if len(b) - at < head + n:
            break
        op = b[at] & 0x0F
        payload = b[at + head:at + head + n]
        at += head + n
        if op == 9:
            ws.send_frame(10, payload)
        elif op == 1:
            out.append(payload)
    ws.buf = b[at:]
    return out


def main():
    build = sys.argv[1]
    seas = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    companies = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    tmp = tempfile.mkdtemp()
    key = write_key(os.path.join(tmp, "key"))
    proc, port = start_server(os.path.join(build, "fishery-server"), os.path.join(tmp, "s.db"),
                              os.path.join(tmp, "key"), lifetime=900,
                              extra=("--max-connections", str(seas * companies + 100)))
    try:
        time.sleep(0.2)
        rss0 = rss_kib(proc.pid)
        t = teacher("127.0.0.1", port, key)
        codes = []
        for _ in range(seas):
            t.send({"t": "create", "game": 417})
            codes.append(t.until({"created"})["sea"]["code"])
            time.sleep(0.055)  # the console's 20 messages a second
        pupils = []  # (sea index, ws, company, state, year)
        for s, code in enumerate(codes):
            for k in range(companies):
                ws = WS("127.0.0.1", port, source=pupil_address(s * companies + k))
                ws.send({"t": "join", "code": code, "name": f"Компания {k + 1}"})
                joined = ws.until({"joined"})
                pupils.append({"sea": s, "ws": ws, "k": joined["company"], "state": None})
        sel = selectors.DefaultSelector()
        for p in pupils:
            p["ws"].sock.setblocking(False)
            sel.register(p["ws"].sock, selectors.EVENT_READ, p)
        by_sea = [[p for p in pupils if p["sea"] == s] for s in range(seas)]

        def pump(until, deadline=120):
            end = time.monotonic() + deadline
            while not until():
                if time.monotonic() > end:
                    raise TimeoutError("no new year")
                for key_, _ in sel.select(timeout=1):
                    p = key_.data
                    try:
                        chunk = p["ws"].sock.recv(1 << 20)
                    except BlockingIOError:
                        continue
                    if not chunk:
                        raise RuntimeError("server closed a pupil")
                    p["ws"].buf += chunk
                    for f in frames(p["ws"]):
                        if b'"t":"year"' in f or b'"t":"final"' in f:
                            m = json.loads(f)
                            p["state"], p["at"] = m["state"], time.monotonic()
                            p["final"] = m["t"] == "final"
                        elif p.get("last") and b'"t":"progress"' in f:
                            p["closed"] = json.loads(f)["closed"]

        for code in codes:
            t.send({"t": "start", "code": code})
            time.sleep(0.055)
        pump(lambda: all(p["state"] is not None for p in pupils))
        rss1 = rss_kib(proc.pid)

        latencies = []
        for year in range(1, 16):
            for s in range(seas):
                for p in by_sea[s]:
                    p["at"] = None
                last_pupil = by_sea[s][-1]
                last_pupil["last"], last_pupil["closed"] = True, 0
                last = 0.0
                for p in by_sea[s]:
                    if p is last_pupil:
                        # The others' decisions are in before the last one is timed.
                        pump(lambda: last_pupil["closed"] == companies - 1)
                    d = strategy(p["k"] % 4, p["state"], year)
                    p["ws"].sock.setblocking(True)
                    p["ws"].send({"t": "decide", "year": year, **d})
                    p["ws"].sock.setblocking(False)
                    last = time.monotonic()
                pump(lambda: all(p["at"] is not None for p in by_sea[s]))
                latencies.append(max(p["at"] for p in by_sea[s]) - last)
        assert all(p.get("final") for p in pupils)
        rss2 = rss_kib(proc.pid)
        latencies.sort()
        p50 = latencies[len(latencies) // 2]
        p99 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.99))]
        print(f"{seas} seas × {companies} companies, {len(latencies)} year closes")
        print(f"last decision → every pupil in the new year: p50 {p50 * 1000:.1f} ms, "
              f"p99 {p99 * 1000:.1f} ms, max {latencies[-1] * 1000:.1f} ms (target p99 < 100 ms)")
        print(f"server RSS: {rss0} KiB at start, {rss1} KiB with the seas running, "
              f"{rss2} KiB at the end; per sea {(rss1 - rss0) / seas:.0f} KiB running, "
              f"{(rss2 - rss0) / seas:.0f} KiB finished")
    finally:
        proc.kill()
        proc.wait()


if __name__ == "__main__":
    main()
