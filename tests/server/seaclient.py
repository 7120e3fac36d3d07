"""A scripted pupil and teacher of the shared sea: a WebSocket client from the standard library
(RFC 6455, client frames masked), the companies' strategies and the server's start-up."""
import base64
import hashlib
import json
import os
import queue
import random
import re
import select
import socket
import struct
import subprocess
import sys
import threading
import time


class Closed(Exception):
    pass


def pupil_address(k):
    """A loopback address of its own for pupil k: each pupil's machine is an address."""
    return f"127.0.{1 + k // 250}.{1 + k % 250}"


class WS:
    def __init__(self, host, port, timeout=10.0, source=None):
        self.sock = socket.create_connection((host, port), timeout=timeout,
                                             source_address=(source, 0) if source else None)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /ws HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise Closed("handshake")
            head += chunk
        head, self.buf = head.split(b"\r\n\r\n", 1)
        accept = base64.b64encode(hashlib.sha1(
            (key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest()).decode()
        if b" 101 " not in head.split(b"\r\n")[0] or accept.encode() not in head:
            raise Closed("handshake refused: " + head.decode(errors="replace"))
        self.close_code = None

    def send_frame(self, opcode, payload, fin=True):
        mask = os.urandom(4)
        n = len(payload)
        head = bytes([(0x80 if fin else 0) | opcode])
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack("!H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack("!Q", n)
        body = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(head + mask + body)

    def send_text(self, text):
        self.send_frame(1, text.encode() if isinstance(text, str) else text)

    def send(self, obj):
        self.send_text(json.dumps(obj, ensure_ascii=False))

    def _frame(self):
        """One whole frame from the buffer, or None."""
        b = self.buf
        if len(b) < 2:
            return None
        n = b[1] & 0x7F
        at = 2
        if n == 126:
            if len(b) < 4:
                return None
            n, at = struct.unpack("!H", b[2:4])[0], 4
        elif n == 127:
            if len(b) < 10:
                return None
            n, at = struct.unpack("!Q", b[2:10])[0], 10
        if len(b) < at + n:
            return None
        self.buf = b[at + n:]
        return b[0] & 0x0F, b[at:at + n], (b[0] & 0x80) != 0

    def recv_raw(self, timeout=10.0):
        """The next text message, answering pings; Closed when the server closes."""
        deadline = time.monotonic() + timeout
        while True:
            f = self._frame()
            if f is not None:
                op, payload, fin = f
                if op in (1, 2, 0) and not fin:  # a fragment: kept until the last
                    self.partial = getattr(self, "partial", b"") + payload
                    self.partial_op = op if op else self.partial_op
                    continue
                if op == 0:
                    op, payload = self.partial_op, self.partial + payload
                    self.partial = b""
                if op == 9:
                    self.send_frame(10, payload)
                elif op == 8:
                    self.close_code = struct.unpack("!H", payload[:2])[0] if len(payload) >= 2 else 1005
                    raise Closed(f"closed {self.close_code}")
                elif op == 1:
                    return payload.decode()
                continue
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no message")
            self.sock.settimeout(left)
            try:
                chunk = self.sock.recv(65536)
            except socket.timeout:
                raise TimeoutError("no message")
            except (ConnectionResetError, BrokenPipeError):
                raise Closed("reset")
            if not chunk:
                raise Closed("eof")
            self.buf += chunk

    def recv(self, timeout=10.0):
        return json.loads(self.recv_raw(timeout))

    def until(self, types, timeout=10.0):
        """Messages up to the first of `types`, which is returned; errors raise."""
        while True:
            m = self.recv(timeout)
            if m["t"] in types:
                return m
            if m["t"] == "error":
                raise AssertionError(f"error while waiting for {types}: {m}")

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


def start_server(binary, db, key_file, listen="127.0.0.1:0", lifetime=120, extra=(), prefix=()):
    """The server with a bounded lifetime; returns (process, port)."""
    p = subprocess.Popen(list(prefix) + [binary, "--listen", listen, "--db", db,
                                         "--teacher-key-file", key_file,
                                         "--exit-after", str(lifetime), *extra],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        line = p.stdout.readline()
        if not line:
            break
        m = re.search(r"listening on [0-9.]+:(\d+)", line)
        if m:
            # The rest of the banner is not read again: a thread-free drain keeps the pipe open.
            fd = p.stdout.fileno()
            os.set_blocking(fd, False)
            return p, int(m.group(1))
    p.kill()
    raise RuntimeError("server did not start: " + (p.stdout.read() or ""))


def write_key(path, key="0123456789abcdef0123456789abcdef"):
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    os.write(fd, (key + "\n").encode())
    os.close(fd)
    return key


def teacher(host, port, key):
    t = WS(host, port)
    t.send({"t": "teacher", "key": key})
    assert t.until({"teacher"})["ok"] is True
    return t


# ---- the companies' strategies: a decision from the state the year starts with ----

def strategy(k, state, year):
    """Company k's decision of `year`; None decides nothing (the year is closed for it)."""
    ships, money, price = state["Ships"], state["Money"], state["ShipPrice"]
    kind = k % 8
    if kind == 0:  # all in port
        return {"a": 0, "b": 0, "bought": 0, "sold": 0}
    if kind == 1:  # everything to zone A
        return {"a": ships, "b": 0, "bought": 0, "sold": 0}
    if kind == 2:  # everything to zone B
        return {"a": 0, "b": ships, "bought": 0, "sold": 0}
    if kind == 3:  # a steady split
        return {"a": ships // 2, "b": ships - ships // 2, "bought": 0, "sold": 0}
    if kind == 4:  # buys a ship whenever it can, sends all to A
        bought = 1 if money >= price else 0
        return {"a": ships + bought, "b": 0, "bought": bought, "sold": 0}
    if kind == 5:  # sells a ship a year while it has two
        sold = 1 if ships > 1 else 0
        return {"a": 0, "b": ships - sold, "bought": 0, "sold": sold}
    if kind == 6:  # thinks only in even years
        if year % 2 == 1:
            return None
        return {"a": 1 if ships > 0 else 0, "b": max(ships - 1, 0), "bought": 0, "sold": 0}
    rng = random.Random(k * 1000 + year)  # a fixed draw per company and year
    a = rng.randint(0, ships)
    b = rng.randint(0, ships - a)
    return {"a": a, "b": b, "bought": 0, "sold": 0}


class Pupil:
    """One company's page: joins, decides from the state it is sent, records what was accepted."""

    def __init__(self, host, port, code, name, k_strategy, source=None):
        self.host, self.port, self.code, self.name = host, port, code, name
        self.kind, self.source = k_strategy, source
        self.ws = WS(host, port, source=source)
        self.ws.send({"t": "join", "code": code, "name": name})
        joined = self.ws.until({"joined"})
        self.token, self.company = joined["token"], joined["company"]
        self.state = None
        self.year = 0
        self.final = None
        self.accepted = {}  # year → the decision last accepted

    def reconnect(self):
        self.ws.close()
        deadline = time.monotonic() + 20
        while True:
            try:
                self.ws = WS(self.host, self.port, source=self.source)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)
        self.ws.send({"t": "rejoin", "token": self.token})
        assert self.ws.until({"joined"})["company"] == self.company
        self.take(self.ws.until({"year", "final", "lobby"}))

    def take(self, m):
        if m["t"] == "year":
            self.state, self.year = m["state"], m["year"]
        elif m["t"] == "final":
            self.state, self.final = m["state"], m["figures"]

    def wait_year(self, timeout=30):
        self.take(self.ws.until({"year", "final"}, timeout))

    def decide(self):
        """Sends this year's decision (a refused one falls back to a plain one); False if none."""
        d = strategy(self.kind, self.state, self.year)
        if d is None:
            return False
        self.ws.send({"t": "decide", "year": self.year, **d})
        answer = self.ws.until({"accepted", "refused"})
        if answer["t"] == "refused":
            d = {"a": 0, "b": 0, "bought": 0, "sold": 0}
            self.ws.send({"t": "decide", "year": self.year, **d})
            assert self.ws.until({"accepted", "refused"})["t"] == "accepted"
        self.accepted[self.year] = d
        return True


def model_input(game, pupils):
    """The decisions the server accepted, for the model run beside it."""
    years = []
    for y in range(1, 16):
        years.append([{"k": p.company, **p.accepted[y]} for p in pupils if y in p.accepted])
    return {"game": game, "companies": len(pupils), "years": years}


def model_figures(model_run, game, pupils):
    out = subprocess.run([model_run], input=json.dumps(model_input(game, pupils)),
                         capture_output=True, text=True, check=True, timeout=60)
    return json.loads(out.stdout)["figures"]


class DelayLink:
    """A slow link where the kernel has no netem: a proxy on this namespace's loopback that holds
    every piece of data, each way, for `delay` ± `jitter` seconds before passing it on (in order,
    as TCP would deliver it). Its threads end with the process."""

    def __init__(self, host, port, delay=0.2, jitter=0.05):
        self.target, self.delay, self.jitter = (host, port), delay, jitter
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            client, _ = self.listener.accept()
            try:
                server = socket.create_connection(self.target, timeout=10)
            except OSError:
                client.close()
                continue
            server.settimeout(None)
            for a, b in ((client, server), (server, client)):
                q = queue.Queue()
                threading.Thread(target=self._read, args=(a, q), daemon=True).start()
                threading.Thread(target=self._write, args=(b, q), daemon=True).start()

    def _read(self, sock, q):
        due = 0.0
        while True:
            try:
                data = sock.recv(65536)
            except OSError:
                data = b""
            due = max(due, time.monotonic() + random.uniform(self.delay - self.jitter,
                                                             self.delay + self.jitter))
            q.put((due, data))
            if not data:
                return

    @staticmethod
    def _write(sock, q):
        while True:
            due, data = q.get()
            time.sleep(max(0.0, due - time.monotonic()))
            try:
                if not data:
                    sock.shutdown(socket.SHUT_WR)
                    return
                sock.sendall(data)
            except OSError:
                return


def play_one(args):
    """A single pupil's whole game (run in a network namespace by the class-network test).
    Further arguments: "slow" sends it over a DelayLink; "think" waits two seconds before
    each decision, rejoins once in year 8 as a reloaded page does, and takes back a connection
    lost (its token taken up elsewhere) the same way; its token is printed once the sea has
    started."""
    host, port, code, name, kind = args[0], int(args[1]), args[2], args[3], int(args[4])
    if "slow" in args[5:]:
        host, port = "127.0.0.1", DelayLink(host, port).port
    think = "think" in args[5:]
    p = Pupil(host, port, code, name, kind)
    p.take(p.ws.until({"year"}, 120))  # the teacher's start
    if think:
        print(json.dumps({"token": p.token, "company": p.company}), flush=True)
    taken_back, reloaded = 0, False
    while p.final is None:
        try:
            if think:
                time.sleep(2)
                if p.year == 8 and not reloaded:  # every page reloaded once, mid-sea
                    reloaded = True
                    p.reconnect()
            p.decide()
            p.wait_year(120)
        except (Closed, AssertionError):
            if not think or taken_back >= 3:
                raise
            taken_back += 1
            p.reconnect()
    print(json.dumps({"company": p.company, "accepted": p.accepted, "final": p.final,
                      "taken_back": taken_back}))


if __name__ == "__main__" and len(sys.argv) > 1 and sys.argv[1] == "play":
    play_one(sys.argv[2:])


def drain(ws):
    """Drops what has already arrived, so that a watching console never fills its queue."""
    while True:
        while ws._frame() is not None:
            pass
        r, _, _ = select.select([ws.sock], [], [], 0)
        if not r:
            return
        chunk = ws.sock.recv(65536)
        if not chunk:
            raise Closed("eof")
        ws.buf += chunk
