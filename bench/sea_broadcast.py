#!/usr/bin/env python3
"""What a decision costs the class server, beside what a message costs a plain Boost.Beast
server that only broadcasts it (bench/beast_broadcast_peer.cpp): a sea of 40 companies through
its 15 years on fishery-server (the console watching, the database on tmpfs where there is one,
so that the disk is not what is measured), and the same 600 messages, each sent to all 40
clients, on the peer. Both by the server's own CPU time (/proc/PID/schedstat) from the first
decision to the last, per decision and per message; runs alternate, and the ratio's median and
range are printed.
usage: bench/sea_broadcast.py BUILD_DIR [RUNS]"""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "server"))
from seaclient import WS, drain, pupil_address, start_server, teacher, write_key  # noqa: E402

COMPANIES, YEARS = 40, 15


def cpu_ns(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def ours(build, tmp):
    key = write_key(os.path.join(tmp, "key"))
    db = os.path.join(tmp, "bench.db")
    for f in (db, db + "-wal", db + "-shm"):
        if os.path.exists(f):
            os.remove(f)
    proc, port = start_server(os.path.join(build, "fishery-server"), db, os.path.join(tmp, "key"),
                              lifetime=300)
    try:
        t = teacher("127.0.0.1", port, key)
        t.send({"t": "create", "game": 417})
        code = t.until({"created"})["sea"]["code"]
        pupils = []
        for k in range(COMPANIES):
            ws = WS("127.0.0.1", port, source=pupil_address(k))
            ws.send({"t": "join", "code": code, "name": f"Компания {k + 1}"})
            ws.until({"joined"})
            pupils.append(ws)
        t.send({"t": "start", "code": code})
        for ws in pupils:
            ws.until({"year"})
        drain(t)
        start = cpu_ns(proc.pid)
        for year in range(1, YEARS + 1):
            for ws in pupils:
                ws.send({"t": "decide", "year": year, "a": 1, "b": 1, "bought": 0, "sold": 0})
                assert ws.until({"accepted"})["year"] == year
                drain(t)
            for ws in pupils:
                ws.until({"year", "final"}, timeout=30)
            drain(t)
        used = cpu_ns(proc.pid) - start
        return used / (COMPANIES * YEARS)
    finally:
        proc.kill()
        proc.wait()


def peer(build):
    p = subprocess.Popen([os.path.join(build, "beast_broadcast_peer"), "300"],
                         stdout=subprocess.PIPE, text=True)
    try:
        port = int(re.search(r":(\d+)", p.stdout.readline()).group(1))
        clients = [WS("127.0.0.1", port, source=pupil_address(k)) for k in range(COMPANIES)]
        # Every client known to the peer before the first message.
        clients[0].send_text("{}")
        clients[0].recv_raw(10)
        for c in clients[1:]:
            drain(c)
        start = cpu_ns(p.pid)
        for year in range(1, YEARS + 1):
            for c in clients:
                text = json.dumps({"t": "decide", "year": year, "a": 1, "b": 1, "bought": 0,
                                   "sold": 0})
                c.send_text(text)
                while c.recv_raw(10) != text:
                    pass
            for c in clients:
                drain(c)
        used = cpu_ns(p.pid) - start
        return used / (COMPANIES * YEARS)
    finally:
        p.kill()
        p.wait()


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    tmp = tempfile.mkdtemp(dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    rows = []
    for r in range(runs):
        if r % 2 == 0:
            a, b = ours(build, tmp), peer(build)
        else:
            b, a = peer(build), ours(build, tmp)
        rows.append((a, b))
        print(f"run {r + 1}: fishery-server {a / 1000:.1f} µs a decision, "
              f"Beast broadcast {b / 1000:.1f} µs a message, ratio {a / b:.2f}", flush=True)
    ratios = sorted(a / b for a, b in rows)
    print(f"fishery-server {statistics.median(a for a, _ in rows) / 1000:.1f} µs a decision, "
          f"Beast broadcast to {COMPANIES} {statistics.median(b for _, b in rows) / 1000:.1f} µs "
          f"a message: ratio {statistics.median(ratios):.2f} "
          f"(runs {ratios[0]:.2f}-{ratios[-1]:.2f}, {runs} runs)")


if __name__ == "__main__":
    main()
