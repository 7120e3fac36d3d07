#!/usr/bin/env python3
"""A class on its own network: the server in one network namespace, the teacher in another and
30 pupils in 30 more, joined by a bridge in a namespace of its own (nothing of the machine's own
network is touched), with 200 ms ± 50 ms on every pupil's link (netem, or where the kernel has
none a delaying proxy in each pupil's namespace). Every year closes and every pupil ends with
the figures of the model's run of the accepted decisions.
Needs root and network namespaces; exits 77 (skipped) without them.
usage: sea_class_network.py BUILD_DIR"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from seaclient import model_figures, start_server, teacher, write_key  # noqa: E402

PUPILS = 30
PORT = 8417
SERVER_IP = "10.77.0.1"
TEACHER_IP = "10.77.0.2"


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


def main():
    build = sys.argv[1]
    if os.geteuid() != 0 or shutil.which("ip") is None:
        print("skipped: needs root and iproute2 for network namespaces")
        sys.exit(77)
    tag = f"fsh{os.getpid() % 100000}"
    hub, server_ns, teacher_ns = tag + "h", tag + "s", tag + "t"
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
        netem = True
        for n, (ns, addr) in enumerate([(server_ns, SERVER_IP), (teacher_ns, TEACHER_IP)] +
                                       [(p, f"10.77.0.{10 + i}") for i, p in enumerate(pupil_ns)]):
            ip("netns", "add", ns)
            made.append(ns)
            ip("-n", ns, "link", "set", "lo", "up")
            ip("-n", hub, "link", "add", f"v{n}", "type", "veth", "peer", "name", "eth0",
               "netns", ns)
            ip("-n", hub, "link", "set", f"v{n}", "master", "br0", "up")
            ip("-n", ns, "addr", "add", addr + "/24", "dev", "eth0")
            ip("-n", ns, "link", "set", "eth0", "up")
            if netem and ns != teacher_ns:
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
        pupils = []
        for i, ns in enumerate(pupil_ns):
            kind = i % 8
            pupils.append(subprocess.Popen(
                ["ip", "netns", "exec", ns, sys.executable, os.path.join(HERE, "seaclient.py"),
                 "play", SERVER_IP, str(PORT), code, f"Ученик {i} ({kind})", str(kind)] +
                ([] if netem else ["slow"]),
                stdout=subprocess.PIPE, text=True))
        procs.extend(pupils)
        results = []
        for p in pupils:
            out, _ = p.communicate(timeout=240)
            assert p.returncode == 0, out
            results.append(json.loads(out))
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
    else:
        main()
