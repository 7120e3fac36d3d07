#!/usr/bin/env python3
"""A class on its own network: the server in one network namespace, the teacher in another and
30 pupils in 30 more, joined by a bridge in a namespace of its own (nothing of the machine's own
network is touched), with 200 ms ± 50 ms on every pupil's link (netem, or where the kernel has
none a delaying proxy in each pupil's namespace). Every year closes and every pupil ends with
the figures of the model's run of the accepted decisions.
  hostile  the links undelayed and the pupils thinking a while each year and rejoining once
           in year 8, while one more
           pupil's address opens every socket and half-open request it can, guesses codes and
           keys, and takes up the first pupil's token: the class plays on, the attacker's
           counts show what was refused, and the database keeps one decision a company-year.
Needs root and network namespaces; exits 77 (skipped) without them.
usage: sea_class_network.py BUILD_DIR [hostile]"""
import json
import os
import random
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from seaclient import WS, Closed, model_figures, start_server, teacher, write_key  # noqa: E402

PUPILS = 30
PORT = 8417
SERVER_IP = "10.77.0.1"
TEACHER_IP = "10.77.0.2"
ATTACKER_IP = "10.77.0.3"


def ip(*args, check=True):
    return subprocess.run(["ip", *args], capture_output=True, text=True, check=check)


def teacher_main(key, pupils):
    """The teacher's console, scripted: creates the sea, starts it when the class has joined,
    closes the odd years for the pupils who think only in even ones, prints the class table."""
    t = teacher(SERVER_IP, PORT, key)
    t.send({"t": "create", "game": 0})
    code = t.until({"created"})["sea"]["code"]
    print(code, flush=True)
    started, closing = False, set()
    deadline = time.monotonic() + 240
    while time.monotonic() < deadline:
        m = t.recv(timeout=120)
        if m["t"] != "sea":
            continue
        sea, companies = m["sea"], m["companies"]
        if not sea["started"]:
            if len(companies) == pupils and not started:
                t.send({"t": "start", "code": code})
                started = True
            continue
        if sea["finished"]:
            print(json.dumps({"game": sea["game"], "table": companies}, ensure_ascii=False),
                  flush=True)
            return
        waiting = [c for c in companies if not c["closed"]]
        thinkers = all(c["name"].endswith("(6)") for c in waiting)
        if sea["year"] % 2 == 1 and waiting and thinkers and sea["year"] not in closing:
            closing.add(sea["year"])
            t.send({"t": "close_now", "code": code})
    sys.exit("the sea did not finish")


def closed_within(sock, seconds):
    """Whether the server closes `sock` within `seconds` (whatever it sent before)."""
    deadline = time.monotonic() + seconds
    try:
        while time.monotonic() < deadline:
            sock.settimeout(max(0.01, deadline - time.monotonic()))
            try:
                if not sock.recv(65536):
                    return True
            except socket.timeout:
                return False
    except OSError:
        return True
    return False


def refused_at_once(make):
    """Opens one connection with `make`; None when it is refused, else the connection."""
    try:
        conn = make()
    except (OSError, Closed):
        return None
    sock = conn.sock if isinstance(conn, WS) else conn
    if closed_within(sock, 0.3):
        sock.close()
        return None
    return conn


def attacker_main(code):
    """One pupil's machine up to no good; prints what it was allowed and refused."""
    n = {}
    add = lambda k, v=1: n.__setitem__(k, n.get(k, 0) + v)  # noqa: E731
    # The first pupil's token, as if read over its shoulder: it works, and the owner is told.
    stolen = json.loads(sys.stdin.readline())
    ws = WS(SERVER_IP, PORT, timeout=5)
    ws.send({"t": "rejoin", "token": stolen["token"]})
    add("token_joined", int(ws.until({"joined"})["company"] == stolen["company"]))
    ws.close()
    # Every socket it can hold, left idle: its share, then nothing; the idle ones closed.
    socks = [refused_at_once(lambda: WS(SERVER_IP, PORT, timeout=5)) for _ in range(40)]
    held = [s for s in socks if s is not None]
    add("sockets_held", len(held))
    add("sockets_refused", 40 - len(held))
    add("idle_closed", sum(closed_within(s.sock, 12) for s in held))
    # Requests begun and never finished.
    def half_open():
        s = socket.create_connection((SERVER_IP, PORT), timeout=5)
        s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")
        return s
    socks = [refused_at_once(half_open) for _ in range(40)]
    held = [s for s in socks if s is not None]
    add("requests_held", len(held))
    add("requests_refused", 40 - len(held))
    add("slow_requests_closed", sum(closed_within(s, 12) for s in held))
    # Codes, as fast as the connection's own rate allows; never the real one, which would
    # only add a company to the class.
    rng = random.Random(31)
    ws = WS(SERVER_IP, PORT, timeout=5)
    for _ in range(40):
        guess = code
        while guess == code:
            guess = "".join(rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ") for _ in range(4))
        ws.send({"t": "join", "code": guess, "name": "бот"})
        add({"нет такого моря": "codes_wrong",
             "слишком много попыток, подождите": "codes_limited"}[ws.recv(5)["reason"]])
        time.sleep(0.07)
    ws.close()
    # Teachers' keys, a connection each (a wrong key closes it).
    for _ in range(15):
        try:
            ws = WS(SERVER_IP, PORT, timeout=5)
            ws.send({"t": "teacher", "key": os.urandom(16).hex()})
            add({"неверный ключ учителя": "keys_wrong",
                 "слишком много попыток, подождите": "keys_limited"}[ws.recv(5)["reason"]])
            ws.close()
        except (OSError, Closed):
            add("keys_connection_refused")
    print(json.dumps(n), flush=True)


def main():
    build = sys.argv[1]
    hostile = len(sys.argv) > 2 and sys.argv[2] == "hostile"
    if os.geteuid() != 0 or shutil.which("ip") is None:
        print("skipped: needs root and iproute2 for network namespaces")
        sys.exit(77)
    tag = f"fsh{os.getpid() % 100000}"
    hub, server_ns, teacher_ns, attacker_ns = tag + "h", tag + "s", tag + "t", tag + "a"
    pupil_ns = [f"{tag}p{i}" for i in range(PUPILS)]
    made = []
    procs = []
    try:
        if ip("netns", "add", hub, check=False).returncode != 0:
            print("skipped: network namespaces are not possible here")
            sys.exit(77)
        made.append(hub)
        ip("-n", hub, "link", "set", "lo", "up")
        ip("-n", hub, "link", "add", "br0", "type", "bridge")
        ip("-n", hub, "link", "set", "br0", "up")
        netem = not hostile
        hosts = [(server_ns, SERVER_IP), (teacher_ns, TEACHER_IP)]
        if hostile:
            hosts.append((attacker_ns, ATTACKER_IP))
        for n, (ns, addr) in enumerate(hosts + [(p, f"10.77.0.{10 + i}")
                                                for i, p in enumerate(pupil_ns)]):
            ip("netns", "add", ns)
            made.append(ns)
            ip("-n", ns, "link", "set", "lo", "up")
            ip("-n", hub, "link", "add", f"v{n}", "type", "veth", "peer", "name", "eth0",
               "netns", ns)
            ip("-n", hub, "link", "set", f"v{n}", "master", "br0", "up")
            ip("-n", ns, "addr", "add", addr + "/24", "dev", "eth0")
            ip("-n", ns, "link", "set", "eth0", "up")
            if netem and ns != teacher_ns and not hostile:
                for where, dev in ((ns, "eth0"), (hub, f"v{n}")):
                    r = subprocess.run(["ip", "netns", "exec", where, "tc", "qdisc", "add", "dev",
                                        dev, "root", "netem", "delay", "200ms", "50ms"],
                                       capture_output=True, text=True)
                    if r.returncode != 0:
                        print("netem not available (sch_netem): each pupil's link is delayed "
                              "by a proxy in its namespace instead:", r.stderr.strip())
                        netem = False
                        break
        tmp = tempfile.mkdtemp()
        key = write_key(os.path.join(tmp, "key"))
        # Started only once it says it listens: a sanitized build takes a while to get there.
        server, _ = start_server(os.path.join(build, "fishery-server"),
                                 os.path.join(tmp, "server.db"), os.path.join(tmp, "key"),
                                 listen=f"{SERVER_IP}:{PORT}",
                                 lifetime=240, prefix=["ip", "netns", "exec", server_ns])
        procs.append(server)
        t = subprocess.Popen(["ip", "netns", "exec", teacher_ns, sys.executable, __file__,
                              "--teacher", key, str(PUPILS)], stdout=subprocess.PIPE, text=True)
        procs.append(t)
        code = t.stdout.readline().strip()
        assert len(code) == 4, code
        if hostile:
            attacker = subprocess.Popen(["ip", "netns", "exec", attacker_ns, sys.executable,
                                         __file__, "--attacker", code], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
            procs.append(attacker)
        pupils = []
        for i, ns in enumerate(pupil_ns):
            kind = i % 8
            pupils.append(subprocess.Popen(
                ["ip", "netns", "exec", ns, sys.executable, os.path.join(HERE, "seaclient.py"),
                 "play", SERVER_IP, str(PORT), code, f"Ученик {i} ({kind})", str(kind)] +
                (["think"] if hostile else [] if netem else ["slow"]),
                stdout=subprocess.PIPE, text=True))
        procs.extend(pupils)
        if hostile:
            stolen = pupils[0].stdout.readline()  # its token
            attacker.stdin.write(stolen)
            attacker.stdin.flush()
        results = []
        for p in pupils:
            out, _ = p.communicate(timeout=240)
            assert p.returncode == 0, out
            results.append(json.loads(out.splitlines()[-1]))
        table = json.loads(t.communicate(timeout=60)[0])
        results.sort(key=lambda r: r["company"])
        assert [r["company"] for r in results] == list(range(PUPILS))

        class Played:  # what model_input reads of a pupil
            def __init__(self, r):
                self.company = r["company"]
                self.accepted = {int(y): d for y, d in r["accepted"].items()}

        expected = model_figures(os.path.join(build, "sea_model_run"), table["game"],
                                 [Played(r) for r in results])
        finals = [r["final"] for r in results]
        assert finals == expected, f"pupils {finals}\nmodel {expected}"
        assert [c["figures"] for c in table["table"]] == finals
        if hostile:
            counts = json.loads(attacker.communicate(timeout=60)[0])
            print("the attacker's counts:", counts)
            # The address's eight places and its two kept for consoles, and no more.
            assert counts["sockets_held"] <= 10 and counts["requests_held"] <= 10, counts
            assert counts["sockets_refused"] >= 30 and counts["requests_refused"] >= 30, counts
            assert counts["idle_closed"] == counts["sockets_held"], counts
            assert counts["slow_requests_closed"] == counts["requests_held"], counts
            # Ten wrong codes a minute, then nothing, the keys too.
            assert counts["codes_wrong"] == 10 and counts["codes_limited"] == 30, counts
            assert counts.get("keys_wrong", 0) == 0 and counts["keys_limited"] == 15, counts
            assert counts["token_joined"] == 1, counts
            robbed = results[json.loads(stolen)["company"]]
            assert robbed["taken_back"] >= 1, robbed
            with sqlite3.connect(f"file:{os.path.join(tmp, 'server.db')}?mode=ro", uri=True) as c:
                rows = c.execute("SELECT k, year, count(*) FROM decisions GROUP BY k, year")
                rows = rows.fetchall()
            assert all(n == 1 for _, _, n in rows), rows
            assert len(rows) == sum(len(r["accepted"]) for r in results), len(rows)
            print(f"{PUPILS} pupils beside one hostile address: every figure the model's")
        else:
            print(f"{PUPILS} pupils over 200 ms ± 50 ms links ({'netem' if netem else 'proxies'}): "
                  "every year closed, every figure the model's")
    finally:
        for p in procs:
            if p.poll() is None:
                p.kill()
            p.wait()
        for ns in made:
            ip("netns", "del", ns, check=False)


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--teacher":
        teacher_main(sys.argv[2], int(sys.argv[3]))
    elif len(sys.argv) > 1 and sys.argv[1] == "--attacker":
        attacker_main(sys.argv[2])
    else:
        main()
