#!/usr/bin/env python3
"""Every CSV the project writes, opened by LibreOffice as a spreadsheet would open it.

Cards of pupils with hostile names (the runner's and the class server's downloads) and the class
table over them are imported with comma, semicolon and tab as the separator and formulas
evaluated: no cell may hold a formula. A card opened and saved again by LibreOffice (with a
semicolon, numbers as it shows them) is still taken by fishery-results.
usage: spreadsheet_formulas.py BUILD_DIR   (exit 77 when LibreOffice is missing)"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "server"))

HOSTILE = ["a;=1+1;b", "x;=cmd|' /C calc'!A0;y", "@SUM(1+1)", "+1", "-1", "tab\t=2+2",
           "cr\r=3+3\nlf", "Иванов Пётр, 7Б"]
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


def runner_cards(build, tmp):
    """A whole game's card for each name a script line can carry."""
    with open(os.path.join(SOURCE, "tests/web/result_card.script"), encoding="utf-8") as f:
        game = f.read()
    cards = []
    for k, name in enumerate(HOSTILE):
        d = os.path.join(tmp, f"runner-{k}")
        os.mkdir(d)
        script = os.path.join(tmp, f"named-{k}.script")
        with open(script, "w", encoding="utf-8") as f:
            # A script line ends at a line end; the start pages turn those into spaces alike.
            f.write("name " + re.sub("[\r\n]", " ", name) + "\n" + game)
        r = subprocess.run([os.path.join(build, "fishery-script"), script,
                            os.path.join(build, "data")], capture_output=True, text=True,
                           timeout=60, env=dict(os.environ, FISHERY_CARD_DIR=d))
        if r.returncode != 0:
            fail(f"the runner failed for {name!r}: {r.stdout}{r.stderr}")
        cards += glob.glob(os.path.join(d, "*.csv"))
    # A file name is the teacher's, and as hostile: the class table prints it too.
    odd = os.path.join(tmp, "runner-0", "k;=4+4|\t=5+5\r\n-6.csv")
    shutil.copy(cards[0], odd)
    return cards + [odd]


def server_cards(build, tmp):
    """The class server's downloads of a sea whose companies carry the hostile names."""
    server = os.path.join(build, "fishery-server")
    if not os.path.exists(server):
        return []
    from seaclient import Pupil, drain, start_server, teacher, write_key
    key_file = os.path.join(tmp, "key")
    key = write_key(key_file)
    proc, port = start_server(server, os.path.join(tmp, "server.db"), key_file)
    try:
        t = teacher("127.0.0.1", port, key)
        t.send({"t": "create", "game": 417})
        code = t.until({"created"})["sea"]["code"]
        # The server refuses names with controls in them.
        names = [n for n in HOSTILE if not re.search("[\x00-\x1f]", n)]
        pupils = [Pupil("127.0.0.1", port, code, name, 3) for name in names]
        t.send({"t": "start", "code": code})
        for p in pupils:
            p.take(p.ws.until({"year"}))
        for _ in range(15):
            for p in pupils:
                p.decide()
            for p in pupils:
                p.wait_year()
            drain(t)
        t.send({"t": "cards", "code": code})
        files = []
        for k, c in enumerate(t.until({"cards"}, timeout=60)["cards"]):
            path = os.path.join(tmp, f"server-{k}.csv")
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(c["csv"])
            files.append(path)
        return files
    finally:
        proc.kill()
        proc.wait()


def soffice(profile, args, cwd):
    r = subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless",
                        "--norestore"] + args, capture_output=True, text=True, timeout=240,
                       cwd=cwd)
    if r.returncode != 0:
        fail("soffice failed: " + r.stdout + r.stderr)


def main():
    build = os.path.abspath(sys.argv[1])
    if shutil.which("soffice") is None:
        print("SKIP: no soffice (scripts/deps.sh --tests installs libreoffice-calc-nogui)")
        sys.exit(77)
    tmp = tempfile.mkdtemp(prefix="fishery-sheets-")
    profile = os.path.join(tmp, "profile")
    try:
        cards = runner_cards(build, tmp)
        downloads = server_cards(build, tmp)
        table = os.path.join(tmp, "table.csv")
        with open(table, "wb") as f:
            r = subprocess.run([os.path.join(build, "fishery-results"), "--csv"] + cards,
                               stdout=f, stderr=subprocess.PIPE, text=False, timeout=60)
        if r.returncode != 0:
            fail("fishery-results refused the cards: " + r.stderr.decode())
        files = cards + downloads + [table]
        # Every file once under a plain name, so that LibreOffice's outputs can be told apart.
        sheets = os.path.join(tmp, "sheets")
        os.mkdir(sheets)
        for k, path in enumerate(files):
            shutil.copy(path, os.path.join(sheets, f"f{k}.csv"))
        inputs = sorted(glob.glob(os.path.join(sheets, "*.csv")))
        for sep, what in ((44, "comma"), (59, "semicolon"), (9, "tab")):
            out = os.path.join(tmp, what)
            # Separator, quote, UTF-8, from line 1, standard cells, default language, quoted
            # fields not forced to text, special numbers detected, ..., formulas evaluated.
            soffice(profile, ["--infilter=CSV:%d,34,76,1,,0,false,true,false,false,false,-1,true"
                              % sep, "--convert-to", "fods", "--outdir", out] + inputs, tmp)
            for k, path in enumerate(inputs):
                fods = os.path.join(out, os.path.basename(path)[:-4] + ".fods")
                if not os.path.exists(fods):
                    fail(f"LibreOffice made no sheet of {files[k]} ({what})")
                with open(fods, encoding="utf-8") as f:
                    body = f.read().split("<office:body>", 1)[1]
                formulas = re.findall(r'table:formula="([^"]*)"', body)
                if formulas:
                    fail(f"{files[k]} read with {what} as separator holds formulas {formulas}")
        print(f"{len(files)} files ({len(cards)} cards, {len(downloads)} downloads, the table) "
              "x 3 separators: no formula")

        # Saved again by the spreadsheet: semicolons, its own quoting and numbers, no mark.
        again = os.path.join(tmp, "again")
        soffice(profile, ["--infilter=CSV:44,34,76,1", "--convert-to",
                          "csv:Text - txt - csv (StarCalc):59,34,76,1", "--outdir", again,
                          inputs[0], inputs[len(cards) - 1]], tmp)
        saved = sorted(glob.glob(os.path.join(again, "*.csv")))
        r = subprocess.run([os.path.join(build, "fishery-results")] + saved + [files[0]],
                           capture_output=True, text=True, timeout=60)
        if r.returncode != 0:
            fail("a card LibreOffice saved again is refused: " + r.stderr)
        if "holds the same figures" not in r.stderr:
            fail("the card saved again is not seen as the same card: " + r.stderr)
        print(f"{len(saved)} cards saved again by LibreOffice: taken by fishery-results")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
