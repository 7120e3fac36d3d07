// A school's server behind HTTPS: Debian's nginx, with the example site and a certificate made
// here, in front of fishery-server on loopback. Two teachers' consoles and 4 pupils' pages, all
// over https:// and wss://, play a year of teacher A's sea; teacher B's key can neither watch,
// start, close nor download it (each refused with its reason, nothing changed). The console
// shows the pupils' address and a QR code that reads back to it. Then the per-address share:
// X-Forwarded-For is believed from the proxy alone, a forged one straight to the server counts
// as its real address. nginx listens on loopback only, with its own files here, and is stopped.
// usage: node sea_https_e2e.mjs PAGE.html fishery-server WORKDIR
import { execFileSync, spawn, spawnSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import https from "node:https";
import net from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { SKIP, launch, openPage, play, pressKey, waitSettled } from "./driver.mjs";

const [html, serverBin, work] = process.argv.slice(2).map((a) => path.resolve(a));
const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.join(here, "../../packaging/nginx-fishery.conf");
const NGINX = "/usr/sbin/nginx", PUPILS = 4, PROXY = "127.0.0.2";
const db = path.join(work, "server.db");
const log = (...a) => console.log(`[${(performance.now() / 1000).toFixed(1)} s]`, ...a);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const children = [];
let failures = 0;
const fail = (text) => { console.log("FAIL: " + text); ++failures; };

for (const tool of [NGINX, "/usr/bin/openssl", "/usr/bin/zbarimg", "/usr/bin/sqlite3"]) {
  if (!fs.existsSync(tool)) {
    console.log(`SKIP: ${tool} is missing (scripts/deps.sh --tests installs it)`);
    process.exit(SKIP);
  }
}

async function until(what, test, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out: ${what}`);
    await sleep(50);
  }
}

// A loopback port free a moment ago.
const freePort = () => new Promise((resolve) => {
  const s = net.createServer();
  s.listen(0, "127.0.0.1", () => { const { port } = s.address(); s.close(() => resolve(port)); });
});

function teacherAdd(name) {
  const out = execFileSync(serverBin, ["teacher", "add", name, "--db", db]).toString();
  const m = /^ {2}([0-9a-f]{32})$/m.exec(out);
  if (!m) throw new Error(`no key in: ${out}`);
  return m[1];
}

let server = null;
function startServer(port, extra = []) {
  return new Promise((resolve, reject) => {
    const p = spawn(serverBin, ["--listen", `127.0.0.1:${port}`, "--page", html, "--db", db,
                                "--trusted-proxy", PROXY, "--exit-after", "600", ...extra],
                    { stdio: ["ignore", "pipe", "inherit"] });
    children.push(p);
    let out = "";
    p.stdout.on("data", (d) => {
      out += d;
      const m = /listening on 127\.0\.0\.1:(\d+)/.exec(out);
      if (m && server !== p) { server = p; resolve(Number(m[1])); }
    });
    p.on("exit", (code) => { if (server !== p) reject(new Error(`server exited ${code}: ${out}`)); });
  });
}
async function stopServer() {
  const p = server;
  server = null;
  p.kill("SIGTERM");
  if (p.exitCode === null) await new Promise((r) => p.on("exit", r));
}

// The example site as it stands, moved onto loopback ports and this test's certificate.
function nginxConfig(serverPort, httpPort, httpsPort) {
  const text = fs.readFileSync(site, "utf8")
    .replace(/^\s*listen \[::\]:\d+.*$/mg, "")
    .replace(/listen 80;/, `listen 127.0.0.1:${httpPort};`)
    .replace(/listen 443 ssl;/, `listen 127.0.0.1:${httpsPort} ssl;`)
    .replace(/ssl_certificate\s+\S+;/, `ssl_certificate ${work}/cert.pem;`)
    .replace(/ssl_certificate_key\s+\S+;/, `ssl_certificate_key ${work}/key.pem;`)
    .replaceAll("127.0.0.1:8417", `127.0.0.1:${serverPort}`);
  const listens = text.match(/^\s*listen .*$/mg);
  if (listens.length !== 2 || listens.some((l) => !/listen 127\.0\.0\.1:\d+( ssl)?;/.test(l))) {
    throw new Error(`the site would listen beyond loopback: ${listens.join(" | ")}`);
  }
  fs.writeFileSync(path.join(work, "site.conf"), text);
  const t = path.join(work, "nginx-tmp");
  fs.mkdirSync(t, { recursive: true });
  // The proxy speaks from an address of its own, as a school's proxy does from its machine.
  fs.writeFileSync(path.join(work, "nginx.conf"), `daemon off;
worker_processes 1;
pid ${work}/nginx.pid;
error_log ${work}/nginx-error.log;
events { worker_connections 128; }
http {
  access_log ${work}/nginx-access.log;
  client_body_temp_path ${t}/body; proxy_temp_path ${t}/proxy; fastcgi_temp_path ${t}/fastcgi;
  uwsgi_temp_path ${t}/uwsgi; scgi_temp_path ${t}/scgi;
  proxy_max_temp_file_size 0;
  proxy_bind ${PROXY};
  include ${work}/site.conf;
}
`);
}

async function startNginx(httpsPort) {
  // Bounded however this test ends: timeout passes our TERM on, or sends its own.
  const p = spawn("timeout", ["600", NGINX, "-p", work, "-e", `${work}/nginx-error.log`,
                              "-c", `${work}/nginx.conf`], { stdio: ["ignore", "inherit", "inherit"] });
  children.push(p);
  await until("nginx listening", () => new Promise((resolve) => {
    const s = net.connect(httpsPort, "127.0.0.1", () => { s.destroy(); resolve(true); });
    s.on("error", () => resolve(false));
  }), 15000);
  return p;
}

// A WebSocket handshake by hand, with the headers a forger would send: "open" with its socket
// kept, else the HTTP status it was answered with.
function upgrade({ secure, port, localAddress, forwardedFor, ca }) {
  return new Promise((resolve) => {
    const headers = { Connection: "Upgrade", Upgrade: "websocket", "Sec-WebSocket-Version": "13",
                      "Sec-WebSocket-Key": crypto.randomBytes(16).toString("base64"),
                      "X-Forwarded-For": forwardedFor };
    const req = (secure ? https : http).request({ host: "127.0.0.1", port, path: "/ws", headers,
                                                 localAddress, ca, timeout: 10000 });
    req.on("upgrade", (res, socket) => resolve({ status: "open", socket }));
    req.on("response", (res) => { res.resume(); resolve({ status: res.statusCode }); });
    req.on("timeout", () => { req.destroy(); resolve({ status: "timeout" }); });
    req.on("error", (e) => resolve({ status: e.code }));
    req.end();
  });
}

// What one key's console gets for each of `messages`, sent from a page over wss://.
function askAs(page, key, messages) {
  return page.evaluate((key, messages) => new Promise((resolve, reject) => {
    const ws = new WebSocket("wss://" + location.host + "/ws");
    const answers = [];
    let i = -1;
    const next = () => { if (++i < messages.length) ws.send(JSON.stringify(messages[i])); else { ws.close(); resolve(answers); } };
    ws.onopen = () => ws.send(JSON.stringify({ t: "teacher", key }));
    ws.onmessage = (e) => { const m = JSON.parse(e.data); if (i >= 0) answers.push(m); next(); };
    ws.onerror = () => reject(new Error("wss refused"));
    setTimeout(() => reject(new Error("no answer over wss")), 10000);
  }), key, messages);
}

const sql = (q) => execFileSync("sqlite3", [db, q]).toString().trim();

async function main() {
  fs.mkdirSync(work, { recursive: true });
  execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                           "-keyout", `${work}/key.pem`, "-out", `${work}/cert.pem`, "-subj", "/CN=127.0.0.1",
                           "-addext", "subjectAltName=IP:127.0.0.1"], { stdio: "ignore" });
  const cert = fs.readFileSync(`${work}/cert.pem`);
  // Chromium trusts this one certificate by its key, and nothing else it would refuse.
  const spki = crypto.createHash("sha256")
    .update(new crypto.X509Certificate(cert).publicKey.export({ type: "spki", format: "der" })).digest("base64");

  const keyA = teacherAdd("Учитель А"), keyB = teacherAdd("Учитель Б");
  const port = await startServer(0);
  const httpPort = await freePort(), httpsPort = await freePort();
  nginxConfig(port, httpPort, httpsPort);
  const nginx = await startNginx(httpsPort);
  const origin = `https://127.0.0.1:${httpsPort}`;
  log(`server on ${port}, nginx on ${httpsPort} (https) and ${httpPort} (http)`);
  const redirect = await new Promise((r) => http.get({ host: "127.0.0.1", port: httpPort, path: "/" },
                                                     (res) => { res.resume(); r(res); }));
  if (redirect.statusCode !== 301 || !/^https:\/\//.test(redirect.headers.location)) {
    fail(`plain http is not sent to https: ${redirect.statusCode} ${redirect.headers.location}`);
  }

  const browser = await launch([`--ignore-certificate-errors-spki-list=${spki}`]);
  const consoles = [];
  for (const key of [keyA, keyB]) {
    const c = await openPage(await browser.createBrowserContext(), `${origin}/teacher#key=${key}`,
                             { fakeClock: false, start: null });
    await c.page.waitForFunction(() => document.getElementById("status").textContent === "на связи",
                                 { timeout: 20000 });
    consoles.push(c);
  }
  const [a, b] = consoles.map((c) => c.page);
  const create = async (page, game) => {
    await page.type("#game", String(game));
    await page.click("#create");
    return page.waitForFunction(() => /^[A-Z]{4}$/.test(document.getElementById("code").textContent) &&
                                      document.getElementById("code").textContent,
                                { timeout: 20000 }).then((h) => h.jsonValue());
  };
  const code = await create(a, 417), theirs = await create(b, 418);
  log(`teacher A's sea ${code}, teacher B's ${theirs}`);

  // The projector: the pupils' address (the proxy's, https) and its QR code, read back.
  const shown = await a.$eval("#pupilsUrl", (e) => e.textContent);
  if (shown !== `${origin}/`) fail(`the console shows the pupils' address as ${shown}`);
  const box = await a.$eval("#qr svg", (e) => { const r = e.getBoundingClientRect(); return [r.width, r.height]; });
  if (box[0] < 240 || box[1] < 240) fail(`the QR code is ${box[0]}×${box[1]} px, too small to scan`);
  await (await a.$("#qr svg")).screenshot({ path: `${work}/qr.png` });
  const read = spawnSync("zbarimg", ["--quiet", "--raw", `${work}/qr.png`]).stdout.toString().trim();
  if (read !== `${origin}/`) fail(`the QR code reads "${read}"`);
  await a.screenshot({ path: `${work}/console.png`, fullPage: true });

  const pupils = [];
  for (let k = 0; k < PUPILS; ++k) {
    const p = await openPage(await browser.createBrowserContext(), `${origin}/`, { fakeClock: false, start: null });
    await p.page.waitForSelector("#start-sea:not([disabled]):not([hidden])", { timeout: 20000 });
    await p.page.type("#start-name", `Ученик ${k}`);
    await p.page.type("#start-code", code);
    await p.page.click("#start-sea");
    await p.page.waitForFunction(() => /Ждём, когда учитель/.test(document.getElementById("start-sea-status").textContent),
                                 { timeout: 20000 });
    pupils.push(p);
  }
  await a.waitForFunction((n) => document.querySelectorAll("#companies tr").length === n + 1,
                          { timeout: 20000 }, PUPILS);
  await a.click("#start");
  log(`${PUPILS} pupils joined over https, the year begins`);

  // Teacher B, over wss:// as B's console talks: A's sea is not listed, and every action on it
  // is refused with its reason.
  await until("A's sea started", () => sql(`SELECT started FROM seas WHERE code='${code}'`) === "1");
  const answers = await askAs(b, keyB, [{ t: "seas" }, ...["watch", "start", "close_now", "cards"].map((t) => ({ t, code }))]);
  const listed = answers[0].list.map((s) => s.code);
  if (listed.includes(code) || !listed.includes(theirs)) fail(`teacher B's list: ${listed.join(" ")}`);
  for (const [i, t] of ["watch", "start", "close_now", "cards"].entries()) {
    const m = answers[i + 1];
    if (m.t !== "error" || m.reason !== "это море другого учителя") fail(`teacher B's ${t}: ${JSON.stringify(m)}`);
  }
  if (sql(`SELECT COUNT(*) FROM closed_years WHERE sea='${code}'`) !== "0") fail("B's close_now closed A's year");
  log(`teacher B refused: ${answers.slice(1).map((m) => m.reason).join("; ")}`);

  // A year: every pupil decides and closes it (F8); the sea closes it for all.
  await Promise.all(pupils.map(async (p, k) => {
    await p.page.waitForFunction(() => document.getElementById("start").hidden, { timeout: 30000 });
    await play(p, ["key x"]);
    await play(p, k % 2 ? ["key F4", "key Left", "key Up", "key Esc"] : ["key F4", "key Esc"]);
    await waitSettled(p.page);
    await pressKey(p.client, "F8");
    await p.page.waitForFunction(() => document.getElementById("notice").textContent.startsWith("Год 1 закрыт"),
                                 { timeout: 60000, polling: 50 });
  }));
  await a.waitForFunction(() => /Год 2 из 15/.test(document.getElementById("info").textContent), { timeout: 20000 });
  if (sql(`SELECT COUNT(*) FROM decisions WHERE sea='${code}' AND year=1`) !== String(PUPILS)) fail("not every decision stored");
  log("year 1 closed by the class");
  for (const [i, c] of [...consoles, ...pupils].entries()) {
    for (const e of c.errors) fail(`page ${i}: ${e}`);
  }
  await browser.close();
  // nginx logs a WebSocket when it ends.
  const upgraded = () => (fs.readFileSync(`${work}/nginx-access.log`, "utf8").match(/"GET \/ws HTTP\/1\.1" 101 /g) || []).length;
  await until("the pages' WebSockets logged by nginx", () => upgraded() >= 2 + PUPILS, 10000)
    .catch(() => fail(`only ${upgraded()} WebSockets through the proxy`));

  // The per-address share, two connections an address, on the same database.
  await stopServer();
  await startServer(port, ["--max-per-address", "2"]);
  const open = [];
  const tryOne = async (o, want, what) => {
    const r = await upgrade(o);
    if (r.socket) open.push(r.socket);
    if (r.status !== want) fail(`${what}: ${r.status}, not ${want}`);
  };
  // Straight to the server: the forged header is nobody's word, all three are 127.0.0.1's.
  for (const [i, want] of ["open", "open", 429].entries()) {
    await tryOne({ port, forwardedFor: `10.9.9.${i + 1}` }, want, `straight, forged X-Forwarded-For ${i + 1}`);
  }
  // Through the proxy (whose own address is no pupil's): each pupil's own share, whatever it
  // forges before the proxy's entry.
  for (const [from, wants] of [["127.0.0.3", ["open", "open", 429]], ["127.0.0.4", ["open", "open"]]]) {
    for (const [i, want] of wants.entries()) {
      await tryOne({ secure: true, port: httpsPort, ca: cert, localAddress: from, forwardedFor: "10.9.9.9" },
                   want, `through the proxy from ${from}, ${i + 1}`);
    }
  }
  log("per-address share: the forged header straight to the server counts as 127.0.0.1, through the proxy each pupil its own");
  for (const s of open) s.destroy();
  await stopServer();
  nginx.kill("SIGTERM");
  await new Promise((r) => (nginx.exitCode === null ? nginx.on("exit", r) : r()));
  if (fs.existsSync(`${work}/nginx.pid`)) fail("nginx did not stop");
  if (failures) process.exit(1);
  log(`2 consoles and ${PUPILS} pupils over https and wss played a year; teacher B refused on A's sea`);
  process.exit(0);
}

main().catch((e) => {
  console.log("FAIL: " + (e.stack || e));
  for (const c of children) if (c.exitCode === null) c.kill("SIGTERM");
  process.exit(1);
});
