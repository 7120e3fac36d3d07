#!/usr/bin/env python3
"""The shared sea over WebSocket on loopback, with scripted pupils and a scripted teacher.

  whole    a 15-year sea of 8 companies with different strategies: every final figure as the
           model's own run of the accepted decisions; the class table and the cards
  fault    the same sea with the server killed (-9) in year 7 after half the class has decided:
           restarted, every pupil rejoins with its token and the figures are the whole run's
  hostile  10 000 malformed, unauthorised, stale and oversized messages: every one refused, the
           server alive and the database's rows unchanged; odd files; the command line, the
           settings file and the teachers of a school's server
usage: sea_protocol_test.py BUILD_DIR MODE"""
import json
import os
import random
import re
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from seaclient import (WS, Closed, Pupil, drain, model_figures, start_server, teacher,  # noqa
                       write_key)

HOST = "127.0.0.1"
GAME = 417
NAMES = ["Аня", "Борис", "<img src=x onerror=alert(1)>", "Вика \"Ё\" & Co", "Глеб", "Дина",
         "Егор", "Жанна"]


def run_sea(build, tmp, kill_year=None):
    server, model_run = os.path.join(build, "fishery-server"), os.path.join(build, "sea_model_run")
    db, key_file = os.path.join(tmp, "server.db"), os.path.join(tmp, "key")
    key = write_key(key_file)
    proc, port = start_server(server, db, key_file)
    try:
        t = teacher(HOST, port, key)
        t.send({"t": "create", "game": GAME})
        code = t.until({"created"})["sea"]["code"]
        pupils = [Pupil(HOST, port, code, name, k) for k, name in enumerate(NAMES)]
        assert [p.company for p in pupils] == list(range(len(NAMES)))
        t.send({"t": "start", "code": code})
        for p in pupils:
            p.take(p.ws.until({"year"}))
        for year in range(1, 16):
            decided = 0
            for i, p in enumerate(pupils):
                assert p.year == year and p.state["Year"] == year, (p.year, year)
                if year == kill_year and i == len(pupils) // 2:
                    proc.kill()
                    proc.wait()
                    proc, port = start_server(server, db, key_file, listen=f"{HOST}:{port}")
                    for q in pupils:
                        q.reconnect()
                        assert q.year == year
                    t.close()
                    t = teacher(HOST, port, key)
                    t.send({"t": "watch", "code": code})
                    seen = t.until({"sea"})
                    closed = [c["closed"] for c in seen["companies"]]
                    # What was acknowledged before the kill is there; nothing else is.
                    assert closed == [j < i and year in q.accepted
                                      for j, q in enumerate(pupils)], closed
                if p.decide():
                    decided += 1
            if decided < len(pupils):
                t.send({"t": "close_now", "code": code})
            for p in pupils:
                p.wait_year()
            drain(t)
        finals = [p.final for p in pupils]
        assert all(f is not None for f in finals)
        expected = model_figures(model_run, GAME, pupils)
        assert finals == expected, f"server {finals}\nmodel {expected}"

        t.send({"t": "watch", "code": code})
        table = t.until({"sea"})
        assert table["sea"]["finished"] is True
        assert [c["name"] for c in table["companies"]] == NAMES
        assert [c["figures"] for c in table["companies"]] == finals
        t.send({"t": "cards", "code": code})
        cards = t.until({"cards"}, timeout=60)["cards"]
        assert [c["name"] for c in cards] == NAMES
        for c in cards:
            assert c["csv"].startswith("\ufeff") and "Оценка" in c["csv"], c["csv"][:200]
            assert c["file"].startswith("fishery-") and c["file"].endswith(".csv"), c["file"]
        # A decision after the end is refused and the ended year's too.
        pupils[0].ws.send({"t": "decide", "year": 15, "a": 0, "b": 0, "bought": 0, "sold": 0})
        assert pupils[0].ws.until({"refused"})["reason"]
        return finals
    finally:
        proc.kill()
        proc.wait()


def row_counts(db):
    with sqlite3.connect(f"file:{db}?mode=ro", uri=True) as c:
        return {t: c.execute(f"SELECT count(*) FROM {t}").fetchone()[0]
                for t in ("seas", "companies", "decisions", "closed_years")} | {
            "started": c.execute("SELECT sum(started) FROM seas").fetchone()[0]}


def hostile_messages(rng, code, n):
    """Messages that must all be refused: (text or bytes, opcode, closes)."""
    long_name = "Я" * 201
    cases = [
        ('{"t":', 1, False), ("[]", 1, False), ("null", 1, False), ('"join"', 1, False),
        ("{}", 1, False), ('{"t":5}', 1, False), ('{"t":"nope"}', 1, False),
        ('{"t":null,"code":"ABCD"}', 1, False), ("[" * 2000 + "]" * 2000, 1, False),
        ('{"t":"join","code":1234,"name":"x"}', 1, False),
        ('{"t":"join","code":"abcd","name":"x"}', 1, False),
        ('{"t":"join","code":"ABCDE","name":"x"}', 1, False),
        (json.dumps({"t": "join", "code": code, "name": long_name}), 1, False),
        (json.dumps({"t": "join", "code": code, "name": ""}), 1, False),
        (json.dumps({"t": "join", "code": code, "name": "   "}), 1, False),
        (json.dumps({"t": "join", "code": code, "name": "a\nb"}), 1, False),
        (json.dumps({"t": "join", "code": code, "name": ["x"]}), 1, False),
        (json.dumps({"t": "join", "code": code}), 1, False),
        ('{"t":"rejoin","token":"00000000000000000000000000000000"}', 1, False),
        ('{"t":"rejoin","token":"XYZ"}', 1, False), ('{"t":"rejoin","token":17}', 1, False),
        ('{"t":"decide","year":1,"a":0,"b":0,"bought":0,"sold":0}', 1, False),
        ('{"t":"create","game":1}', 1, True), ('{"t":"seas"}', 1, True),
        (json.dumps({"t": "start", "code": code}), 1, True),
        (json.dumps({"t": "close_now", "code": code}), 1, True),
        (json.dumps({"t": "cards", "code": code}), 1, True),
        (json.dumps({"t": "watch", "code": code}), 1, True),
        ('{"t":"teacher","key":"wrong"}', 1, True), ('{"t":"teacher","key":5}', 1, True),
        ("x" * 5000, 1, True),  # too big: closed with 1009
        (b"\xff\xfe{}", 1, True),  # not UTF-8: closed
        (b'{"t":"seas"}', 2, False),  # binary
    ]
    out = []
    for _ in range(n):
        text, op, closes = rng.choice(cases)
        if rng.random() < 0.3 and isinstance(text, str) and not closes:
            # Random bytes spliced in, still text.
            pos = rng.randrange(len(text) + 1)
            text = text[:pos] + "".join(chr(rng.randrange(32, 0x450)) for _ in range(3)) + text[pos:]
        out.append((text, op, closes))
    return out


def decide_cases(year):
    bad = [{"year": year + 1}, {"year": year - 1 if year > 1 else 0}, {"year": "1"},
           {"year": 1.5}, {"a": -1}, {"a": 10 ** 6}, {"b": 10 ** 7}, {"bought": 10 ** 6},
           {"sold": 1000}, {"a": "3"}, {"a": None}, {"bought": 2 ** 64}, {"sold": -2 ** 63},
           {"a": 10 ** 400}, {"company": 1, "a": -5}, {"token": "0" * 32, "year": 16}]
    out = []
    for b in bad:
        m = {"t": "decide", "year": year, "a": 0, "b": 0, "bought": 0, "sold": 0}
        m.update(b)
        out.append(json.dumps(m))
    return out


def hostile(build, tmp):
    server = os.path.join(build, "fishery-server")
    db, key_file = os.path.join(tmp, "server.db"), os.path.join(tmp, "key")
    key = write_key(key_file)
    proc, port = start_server(server, db, key_file, lifetime=120)
    try:
        t = teacher(HOST, port, key)
        t.send({"t": "create", "game": 70036})
        code = t.until({"created"})["sea"]["code"]
        pupils = [Pupil(HOST, port, code, n, k) for k, n in enumerate(["Первый", "Второй"])]
        t.send({"t": "start", "code": code})
        for p in pupils:
            p.take(p.ws.until({"year"}))
        assert pupils[0].decide()
        t.close()
        before = row_counts(db)

        rng = random.Random(20261226)
        messages = hostile_messages(rng, code, 10000)
        conns = [None] * 250
        mine = pupils[0]
        bad_decides = decide_cases(mine.year)
        sent = refused = 0
        for round_start in range(0, len(messages), len(conns)):
            started = time.monotonic()
            for i, (text, op, closes) in enumerate(messages[round_start:round_start + len(conns)]):
                if conns[i] is None:
                    conns[i] = WS(HOST, port)
                ws = conns[i]
                if isinstance(text, str):
                    text = text.encode()
                ws.send_frame(op, text)
                sent += 1
                try:
                    m = ws.recv(timeout=10)
                    assert m["t"] in ("error", "refused"), (text[:80], m)
                    refused += 1
                    if closes:
                        try:
                            ws.recv(timeout=10)
                        except Closed:
                            pass
                        conns[i] = None
                except Closed:
                    assert closes, text[:80]
                    refused += 1
                    conns[i] = None
            # The company's own connection: decisions outside the rules or out of their year.
            mine.ws.send_text(bad_decides[(round_start // len(conns)) % len(bad_decides)])
            m = mine.ws.until({"refused", "error"})
            sent += 1
            refused += 1
            # Every connection stays under its 20 messages a second.
            time.sleep(max(0.0, 0.06 - (time.monotonic() - started)))
        assert refused == sent
        # Too many at once: refused, then closed.
        flood = WS(HOST, port)
        reasons = []
        try:
            for _ in range(60):
                flood.send({"t": "nope"})
            for _ in range(60):
                reasons.append(flood.recv(timeout=5)["reason"])
        except Closed:
            pass
        assert "слишком часто" in reasons, reasons

        assert proc.poll() is None, "the server died"
        assert row_counts(db) == before, (row_counts(db), before)
        # The sea goes on: the second company's decision closes the year.
        assert pupils[1].decide()
        pupils[0].wait_year()
        assert pupils[0].year == 2
        after = row_counts(db)
        assert after["decisions"] == before["decisions"] + 1
        assert after["closed_years"] == before["closed_years"] + 1
        print(f"{sent} hostile messages refused; rows {before} unchanged")
    finally:
        proc.kill()
        proc.wait()


def odd_files(build, tmp):
    """A FIFO or a device given as the key file or the page is refused at once, never waited on."""
    server = os.path.join(build, "fishery-server")
    db, key_file = os.path.join(tmp, "files.db"), os.path.join(tmp, "files-key")
    write_key(key_file)
    fifo = os.path.join(tmp, "fifo")
    os.mkfifo(fifo)
    for odd in (fifo, "/dev/zero"):
        r = subprocess.run([server, "--listen", f"{HOST}:0", "--db", db, "--teacher-key-file", odd,
                            "--exit-after", "5"], capture_output=True, text=True, timeout=20)
        assert r.returncode == 1, (odd, r.returncode, r.stderr)
        assert f"fishery-server: {odd}: not a regular file\n" in r.stderr, r.stderr
        proc, _ = start_server(server, db, key_file, lifetime=5, extra=("--page", odd))
        proc.kill()
        proc.wait()
    print("a FIFO or /dev/zero as the key file or the page: refused without waiting")


def school_server(build, tmp):
    """--help and --version, a settings file and its faults, the service's state directory, and
    a server with teachers of its own: no key of its own printed, each teacher's key its own."""
    server = os.path.join(build, "fishery-server")
    for flag, first in (("--help", "Usage: fishery-server"), ("--version", "fishery-server ")):
        r = subprocess.run([server, flag], capture_output=True, text=True, timeout=20)
        assert r.returncode == 0 and r.stdout.startswith(first) and r.stderr == "", (flag, r)
    conf = os.path.join(tmp, "server.conf")
    with open(conf, "w") as f:
        f.write("# the school's\nlisten = 127.0.0.1:0\nport = 8417\n")
    r = subprocess.run([server, "--config", conf], capture_output=True, text=True, timeout=20)
    assert r.returncode == 2 and f"fishery-server: {conf}:3: unknown setting \"port\"\n" in r.stderr, r

    def banner(args, env=None):
        r = subprocess.run([server, *args, "--exit-after", "1"], capture_output=True, text=True,
                           timeout=20, env=env)
        assert r.returncode == 0, r
        return r.stdout

    # The laptop: one key printed. Under systemd: the database in its state directory.
    state = os.path.join(tmp, "state")
    os.mkdir(state)
    env = dict(os.environ, STATE_DIRECTORY=state)
    laptop = banner(["--listen", f"{HOST}:0"], env)
    assert re.search(r"/teacher#key=[0-9a-f]{32}\n", laptop), laptop
    assert f"restored from {state}/server.db" in laptop, laptop

    db = os.path.join(tmp, "school.db")
    with open(conf, "w") as f:
        f.write(f"listen = {HOST}:0\ndb = {db}\n")
    add = subprocess.run([server, "teacher", "add", "Иванова М. П.", "--config", conf],
                         capture_output=True, text=True, timeout=20)
    assert add.returncode == 0, add
    key = re.search(r"^  ([0-9a-f]{32})$", add.stdout, re.M).group(1)
    # Only its hash is kept.
    assert key not in open(db, "rb").read().decode("latin-1")
    listed = subprocess.run([server, "teacher", "list", "--db", db], capture_output=True,
                            text=True, timeout=20)
    assert listed.stdout == "1\tИванова М. П.\tморей: 0\n", listed
    school = banner(["--config", conf])
    assert "#key=" not in school.replace("#key=КЛЮЧ", "") and "teachers added: 1," in school, school
    key_file = os.path.join(tmp, "laptop-key")
    laptop_key = write_key(key_file, "f" * 32)
    proc, port = start_server(server, db, key_file, lifetime=10)
    try:
        teacher(HOST, port, key).close()
        t = WS(HOST, port)
        t.send({"t": "teacher", "key": laptop_key})
        assert t.until({"error"})["reason"] == "неверный ключ учителя"
    finally:
        proc.kill()
        proc.wait()
    # A database from before seas had owners: its seas are the one key's, and still there.
    old = os.path.join(tmp, "old.db")
    with sqlite3.connect(old) as c:
        c.executescript("CREATE TABLE seas(code TEXT PRIMARY KEY, game INTEGER NOT NULL, "
                        "companies INTEGER NOT NULL DEFAULT 0, started INTEGER NOT NULL DEFAULT 0);"
                        "INSERT INTO seas(code, game) VALUES('ABCD', 417);")
    assert "1 seas restored" in banner(["--listen", f"{HOST}:0", "--db", old])
    with sqlite3.connect(old) as c:
        assert c.execute("SELECT owner FROM seas").fetchall() == [(0,)]
    print("--help, --version, settings file, state directory, teachers, an older database: "
          "as documented")


def main():
    build, mode = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        if mode == "whole":
            finals = run_sea(build, tmp)
            print("final figures as the model's:", json.dumps(finals, ensure_ascii=False))
        elif mode == "fault":
            os.mkdir(os.path.join(tmp, "a"))
            os.mkdir(os.path.join(tmp, "b"))
            whole = run_sea(build, os.path.join(tmp, "a"))
            killed = run_sea(build, os.path.join(tmp, "b"), kill_year=7)
            assert killed == whole, f"killed {killed}\nwhole {whole}"
            print("killed in year 7 and restarted: figures as the uninterrupted sea's")
        elif mode == "hostile":
            odd_files(build, tmp)
            school_server(build, tmp)
            hostile(build, tmp)
        else:
            sys.exit(f"unknown mode {mode}")


if __name__ == "__main__":
    main()
