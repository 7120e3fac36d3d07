#!/usr/bin/env python3
"""A lesson to look at: a server on loopback with one sea of 8 scripted companies in its sixth
year and one finished, for the console's screenshots. Prints the console's addresses, then
keeps the server until its lifetime ends.
usage: console_demo.py BUILD_DIR [SECONDS]"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from seaclient import Pupil, drain, pupil_address, start_server, teacher, write_key  # noqa: E402

NAMES = ["Аня", "Борис", "<b>Вика</b>", "Глеб", "Дина", "Егор", "Жанна", "Зоя"]


def play(t, port, game, years):
    t.send({"t": "create", "game": game})
    code = t.until({"created"})["sea"]["code"]
    pupils = [Pupil("127.0.0.1", port, code, n, k, pupil_address(k)) for k, n in enumerate(NAMES)]
    t.send({"t": "start", "code": code})
    for p in pupils:
        p.take(p.ws.until({"year"}))
    for year in range(1, years + 1):
        decided = sum(1 for p in pupils if p.decide())
        if decided < len(pupils):
            t.send({"t": "close_now", "code": code})
        for p in pupils:
            p.wait_year()
        drain(t)
    time.sleep(0.06)
    for p in pupils[:5]:  # the current year: five have decided
        if p.final is None:
            p.decide()
    return code, pupils


def main():
    build = sys.argv[1]
    lifetime = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    tmp = tempfile.mkdtemp()
    key = write_key(os.path.join(tmp, "key"))
    proc, port = start_server(os.path.join(build, "fishery-server"), os.path.join(tmp, "s.db"),
                              os.path.join(tmp, "key"), lifetime=lifetime)
    t = teacher("127.0.0.1", port, key)
    done, _a = play(t, port, 417, 15)
    running, _b = play(t, port, 70036, 5)
    for code in (running, done):
        print(f"http://127.0.0.1:{port}/teacher#key={key}&sea={code}", flush=True)
    proc.wait()


if __name__ == "__main__":
    main()
