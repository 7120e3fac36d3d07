#!/usr/bin/env python3
"""fishery-server.exe under Wine against the Linux server, with the scripted pupils and teacher:
its page (the one built in, else its notice) with the sea mark; a sea of two companies plays
its first year, the process is killed and started again on the same port, the pupils rejoin
and the second year plays on; every state the pupils see is the Linux server's. Without --db
the database goes to %LOCALAPPDATA%\\fishery.
usage: sea_wine.py LINUX_BUILD WINDOWS_EXE WINE_PROFILE [EMBEDDED_PAGE]"""
import http.client
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from seaclient import Pupil, start_server, teacher, write_key  # noqa: E402

HOST = "127.0.0.1"
MARK = '<meta name="fishery-sea" content="1">'


def page(port):
    c = http.client.HTTPConnection(HOST, port, timeout=20)
    c.request("GET", "/")
    r = c.getresponse()
    body = r.read().decode("utf-8")
    c.close()
    assert r.status == 200, r.status
    return body


def play(binary, prefix, tmp):
    """The states both pupils hold at the start of years 1, 2 and 3, the server killed after 1."""
    db, key_file = os.path.join(tmp, "server.db"), os.path.join(tmp, "key")
    key = write_key(key_file)
    proc, port = start_server(binary, db, key_file, prefix=prefix)
    seen = []
    try:
        body = page(port)
        t = teacher(HOST, port, key)
        t.send({"t": "create", "game": 417})
        code = t.until({"created"})["sea"]["code"]
        pupils = [Pupil(HOST, port, code, name, k) for k, name in enumerate(["Аня", "Борис"], 3)]
        t.send({"t": "start", "code": code})
        for p in pupils:
            p.take(p.ws.until({"year"}))
        for year in (1, 2):
            seen.append([p.state for p in pupils])
            for p in pupils:
                assert p.decide()
            for p in pupils:
                p.wait_year()
            if year == 1:
                proc.kill()
                proc.wait()
                proc, port = start_server(binary, db, key_file, listen=f"{HOST}:{port}", prefix=prefix)
                for p in pupils:
                    p.reconnect()
                    assert p.year == 2, p.year
        seen.append([p.state for p in pupils])
        return body, seen
    finally:
        proc.kill()
        proc.wait()


def main():
    build, exe, profile = sys.argv[1], sys.argv[2], sys.argv[3]
    embedded = sys.argv[4] if len(sys.argv) > 4 else ""
    with tempfile.TemporaryDirectory() as tmp:
        os.mkdir(os.path.join(tmp, "linux"))
        os.mkdir(os.path.join(tmp, "windows"))
        _, linux = play(os.path.join(build, "fishery-server"), (), os.path.join(tmp, "linux"))
        body, windows = play(exe, ("wine",), os.path.join(tmp, "windows"))
    assert MARK in body, body[:300]
    if embedded:
        with open(embedded, encoding="utf-8", newline="") as f:
            want = f.read()
        assert body.replace(MARK, "", 1) == want, "the page served is not the one built in"
    else:
        assert "scripts/release.sh" in body, body[:300]
    assert windows == linux, f"windows {windows}\nlinux {linux}"
    assert windows[2][0]["Year"] == 3, windows[2][0]

    # A teacher added without --db lands in the user's own state directory.
    r = subprocess.run(["wine", exe, "teacher", "add", "Мария Ивановна"], capture_output=True,
                       timeout=60)
    assert r.returncode == 0, r.stdout + r.stderr
    db = os.path.join(profile, "AppData", "Local", "fishery", "server.db")
    assert os.path.getsize(db) > 0, db
    print("fishery-server.exe under Wine: page, a year, killed and restarted, as the Linux server")


main()
