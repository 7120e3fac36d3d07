// A lesson with a shared sea in the browser: fishery-server on loopback, a teacher's console
// (a WebSocket client here) and 8 headless Chromium pages, each a pupil with a browser of its
// own, playing different scripted strategies through the whole 15-year sea. On the way one page
// reloads in year 5, one loses its connection for 10 s in year 8 (through a proxy that cuts it),
// the server is killed with SIGKILL in year 7 and started again on its database, and in year 10
// the teacher closes the year for a page still deciding ("close the year now"). At the end
// every page's card equals the server's card of its company, and the server's figures equal the
// model's run of the decisions its database accepted. With SEA_DISK (a small tmpfs of the
// test's own, which scripts/web-test.sh mounts in a mount namespace where it can) the database
// lives there and the disk fills in year 2 as one page closes its year: the page says so and
// sends its decision again by itself until there is room, and the console shows the trouble.
// usage: node --experimental-websocket sea_e2e.mjs PAGE.html fishery-server sea_model_run WORKDIR
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { PHONE, cutOff, launch, openPage, play, pressKey, waitSettled } from "./driver.mjs";

const [html, serverBin, modelRun, work] = process.argv.slice(2);
const PAGES = 8, RELOADS = 3, CUT = 6, KILL_YEAR = 7, CUT_YEAR = 8, RELOAD_YEAR = 5;
const LATE = 0, LATE_YEAR = 10;  // the teacher closes this page's year before it does
const ON_A_PHONE = 2;  // this pupil plays on a phone: nothing of the sea's pages may be cut off
const KEY = "0123456789abcdef0123456789abcdef";
// The disk fills in the first year, while the database's log still grows with every commit:
// once it has been checkpointed it is written over in place, and a full disk goes unnoticed.
const DISK = process.env.SEA_DISK || "", FULL = 2, FULL_YEAR = 1;
const keyFile = path.join(work, "teacher.key"), db = path.join(DISK || work, "sea.db");
fs.writeFileSync(keyFile, KEY + "\n", { mode: 0o600 });
const log = (...a) => console.log(`[${(performance.now() / 1000).toFixed(1)} s]`, ...a);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out: ${what}`);
    await sleep(50);
  }
}

// ---- the server, on a port that stays the same across its restart ----
let server = null;
let where = [];  // what each page is doing, for a failure's report
function startServer(port) {
  return new Promise((resolve, reject) => {
    // Every page comes from 127.0.0.1 here: the class's many machines are one address.
    const p = spawn(serverBin, ["--listen", `127.0.0.1:${port}`, "--page", html, "--db", db,
                                "--teacher-key-file", keyFile, "--exit-after", "900",
                                "--places-per-address", "100"],
                    { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    p.stdout.on("data", (d) => {
      out += d;
      const m = /listening on 127\.0\.0\.1:(\d+)/.exec(out);
      if (m && server !== p) {
        server = p;
        resolve(Number(m[1]));
      }
    });
    p.on("exit", (code) => { if (server !== p) reject(new Error(`server exited ${code}: ${out}`)); });
  });
}

// ---- the teacher's console ----
class Teacher {
  constructor(port) { this.port = port; this.queue = []; this.last = null; }
  async connect() {
    this.ws = new WebSocket(`ws://127.0.0.1:${this.port}/ws`);
    this.ws.onmessage = (e) => {
      const m = JSON.parse(e.data);
      if (m.t === "sea") this.last = m;
      this.queue.push(m);
    };
    await new Promise((res, rej) => { this.ws.onopen = res; this.ws.onerror = rej; });
    this.send({ t: "teacher", key: KEY });
    await this.until("teacher");
  }
  send(m) { this.ws.send(JSON.stringify(m)); }
  async until(type) {
    return until(`the teacher's "${type}"`, () => {
      const i = this.queue.findIndex((m) => m.t === type);
      return i < 0 ? null : this.queue.splice(i, 1)[0];
    }, 60000);
  }
}

// ---- a cuttable connection for one page ----
function proxy(port) {
  const sockets = new Set();
  let refusing = false;
  const srv = net.createServer((client) => {
    if (refusing) { client.destroy(); return; }
    const up = net.connect(port, "127.0.0.1");
    for (const [a, b] of [[client, up], [up, client]]) {
      sockets.add(a);
      a.on("data", (d) => b.write(d));
      a.on("close", () => { sockets.delete(a); b.destroy(); });
      a.on("error", () => b.destroy());
    }
  });
  return {
    listen: () => new Promise((r) => srv.listen(0, "127.0.0.1", () => r(srv.address().port))),
    cut(ms) {
      refusing = true;
      for (const s of sockets) s.destroy();
      setTimeout(() => { refusing = false; }, ms);
    },
    close: () => srv.close(),
  };
}

// The decisions of page k in year y, as keys: allocations that change with the year, purchases
// and sales now and then, each page its own.
function decisionsOf(k, y) {
  const l = ["key F4", "key Left"];
  for (let i = 0; i < (k + y) % 3; ++i) l.push("key Up");
  l.push("key Right");
  for (let i = 0; i < (k * y + 1) % 2 + (k % 2); ++i) l.push("key Up");
  l.push("key Esc");
  if ((y + k) % 4 === 1) l.push("key F5", "key Up", "key Esc");
  if ((y + 2 * k) % 5 === 3) l.push("key F6", "key Up", "key Esc");
  if (k === 0) return ["key F4", "key Esc"];  // all in port, always
  return l;
}

// Zeros into `file` until its file system has no byte left.
function fillDisk(file) {
  const fd = fs.openSync(file, "w");
  try {
    for (;;) fs.writeSync(fd, Buffer.alloc(65536));
  } catch (e) {
    if (e.code !== "ENOSPC") throw e;
  } finally {
    fs.closeSync(fd);
  }
}

// F8 with the game waiting for input; the game then waits for the sea, not for keys.
async function closeYear({ page, client }) {
  await waitSettled(page);
  await pressKey(client, "F8");
}

const noticeSays = (page, text) =>
  page.waitForFunction((t) => document.getElementById("notice").textContent.startsWith(t),
                       { timeout: 180000, polling: 50 }, text);

async function main() {
  const port = await startServer(0);
  log(`server on ${port}`);
  const teacher = new Teacher(port);
  await teacher.connect();
  teacher.send({ t: "create", game: 417 });
  const code = (await teacher.until("created")).sea.code;
  log(`sea ${code}`);
  const cutter = proxy(port);
  const cutPort = await cutter.listen();

  const browser = await launch();
  const pupils = [];
  for (let k = 0; k < PAGES; ++k) {
    const context = await browser.createBrowserContext();  // a browser, a storage, a pupil
    const url = `http://127.0.0.1:${k === CUT ? cutPort : port}/`;
    const p = await openPage(context, url, { fakeClock: false, start: null,
                                             viewport: k === ON_A_PHONE ? PHONE : undefined });
    p.page.on("dialog", (d) => d.accept());
    await p.page.waitForSelector("#start-sea:not([disabled]):not([hidden])", { timeout: 20000 });
    await p.page.type("#start-name", `Ученик ${k}`);
    await p.page.type("#start-code", code.toLowerCase());
    await p.page.click("#start-sea");
    await p.page.waitForFunction(() => /Ждём, когда учитель/.test(document.getElementById("start-sea-status").textContent),
                                 { timeout: 20000 });
    const cut = k === ON_A_PHONE && await cutOff(p.page);
    if (cut) throw new Error(`the sea's start page on a phone: ${cut}`);
    pupils.push(p);
  }
  const waiting = await pupils[0].page.$eval("#start-sea-status", (e) => e.textContent);
  log(`joined: ${waiting}`);
  await until("8 companies", () => teacher.last && teacher.last.companies.length === PAGES, 20000);
  // A rule set in the lobby that never binds these strategies: every page shows it from the start.
  teacher.send({ t: "rule", code, zone: "B", from: 1, kind: "quota", quota: 1000 });
  await until("the rule", () => teacher.last && teacher.last.sea.rules.list.length === 1, 20000);
  teacher.send({ t: "start", code });

  // Year 7: the first half decides, then the server is killed and started again.
  let restarted = null;
  const restart = new Promise((r) => { restarted = r; });
  let lateClosed = null;
  const closedForLate = new Promise((r) => { lateClosed = r; });
  // Year 5: the others wait for the reloaded page, which comes back to its decision kept.
  let reloaded = null;
  const reload = new Promise((r) => { reloaded = r; });

  where = pupils.map(() => "before the start");
  async function playPupil(k) {
    const p = pupils[k];
    const { page } = p;
    await page.waitForFunction(() => document.getElementById("start").hidden, { timeout: 30000 });
    await page.waitForFunction(() => document.getElementById("sea-rules").textContent ===
                                     "Правила моря: Зона Б: не больше 1000 судов компании с 1-го года.",
                               { timeout: 30000 });
    await play(p, ["key x"]);
    const cut = k === ON_A_PHONE && await cutOff(page);
    if (cut) throw new Error(`the sea's game on a phone: ${cut}`);
    for (let y = 1; y <= 15; ++y) {
      where[k] = `year ${y}`;
      await play(p, decisionsOf(k, y));
      if (y === KILL_YEAR && k >= PAGES / 2) await restart;
      if (y === RELOAD_YEAR && k === 1 && process.env.SEA_SCREENSHOT) {
        // For the README: a pupil's page while the class decides.
        await closeYear(p);
        await page.waitForFunction(() => /Ждём другие компании: \d/.test(document.getElementById("sea-wait").textContent),
                                   { timeout: 30000 });
        await sleep(300);
        await page.screenshot({ path: process.env.SEA_SCREENSHOT, fullPage: true });
        await reload;
        await noticeSays(page, `Год ${y} закрыт`);
        await play(p, ["key Esc"]);
        continue;
      }
      if (y === RELOAD_YEAR && k !== RELOADS) await reload;
      if (k === CUT && y === CUT_YEAR) cutter.cut(10000);
      if (DISK && k === FULL && y === FULL_YEAR) {
        const filler = path.join(DISK, "filler");
        fillDisk(filler);
        await closeYear(p);
        await page.waitForFunction(() => document.getElementById("sea-wait").textContent === "Не удалось сохранить ход — повторяем…",
                                   { timeout: 30000, polling: 50 });
        await until("the console shows the trouble", () => teacher.last && teacher.last.companies[FULL].unsaved, 30000);
        fs.rmSync(filler);
        log(`page ${k}: the disk full in year ${y}, the page's line shown, room again`);
        await page.waitForFunction(() => !/Не удалось/.test(document.getElementById("sea-wait").textContent),
                                   { timeout: 60000, polling: 50 });
        await noticeSays(page, `Год ${y} закрыт`);
        await play(p, ["key Esc"]);
        continue;
      }
      if (k === LATE && y === LATE_YEAR) {
        await closedForLate;  // its F8 then takes the next year
        await page.waitForFunction(() => /^Учитель закрыл год: засчитан прошлый ход \(\d+, \d+ судов\) F8 — к году 11/.test(document.getElementById("sea-wait").textContent),
                                   { timeout: 30000 });
      }
      await closeYear(p);
      if (k === RELOADS && y === RELOAD_YEAR) {
        await page.reload({ waitUntil: "load" });
        await page.waitForFunction(() => document.getElementById("start").hidden, { timeout: 30000 });
        await play(p, ["key x"]);
        const at = await page.evaluate(() => Fishery.sea.year());
        if (at !== y) throw new Error(`page ${k} reloaded in year ${y} came back in year ${at}`);
        log(`page ${k} reloaded in year ${y}, back in its year`);
        await closeYear(p);  // its decision was kept: sent again as it was
        reloaded();
      }
      if (y < 15) {
        await noticeSays(page, `Год ${y} закрыт`);
        await play(p, ["key Esc"]);
      }
    }
    await page.waitForFunction(() => Fishery.sea.year() === 16 && document.getElementById("sea-wait").textContent === "",
                               { timeout: 180000, polling: 50 });
    await sleep(300);  // the final page drawn
    await play(p, ["key Esc"]);
    await page.waitForFunction(() => Fishery.over, { timeout: 30000 });
    const card = await page.evaluate(async () => {
      const a = document.getElementById("card-csv");
      // Byte for byte, its byte-order mark too.
      return a ? new TextDecoder("utf-8", { ignoreBOM: true }).decode(await (await fetch(a.href)).arrayBuffer()) : null;
    });
    return card;
  }

  const games = pupils.map((_, k) => playPupil(k).catch(async (e) => {
    const state = await pupils[k].page.evaluate(() => JSON.stringify({
      vis: document.visibilityState, settled: Fishery.settled(), over: Fishery.over, year: Fishery.sea.year(),
      notice: document.getElementById("notice").textContent, wait: document.getElementById("sea-wait").textContent,
      start: document.getElementById("start").hidden })).catch((x) => String(x));
    throw new Error(`page ${k} (${where[k]}): ${e.message} ${state}`);
  }));
  games.forEach((g) => g.catch((e) => console.log(e.message)));
  // The kill: once the first half has its year-7 decision stored.
  await until("half the class decided year 7", () => {
    const m = teacher.last;
    return m && m.sea.year === KILL_YEAR && m.companies.filter((c) => c.closed).length >= PAGES / 2;
  }, 240000);
  server.kill("SIGKILL");
  await new Promise((r) => server.on("exit", r));
  log("server killed in year 7");
  await startServer(port);
  await teacher.connect();
  teacher.send({ t: "watch", code });
  log("server started again");
  restarted();

  await until("the rest of the class decided year 10", () => {
    const m = teacher.last;
    return m && m.sea.year === LATE_YEAR && m.companies.filter((c) => c.closed).length === PAGES - 1;
  }, 240000);
  teacher.send({ t: "close_now", code });
  await until("year 10 closed by the teacher", () => teacher.last && teacher.last.sea.year === LATE_YEAR + 1, 30000);
  log("the teacher closed year 10 for the late page");
  lateClosed();

  const cards = await Promise.all(games);
  log("every page has ended");
  await until("the finished sea", () => teacher.last && teacher.last.sea.finished, 30000);
  teacher.send({ t: "cards", code });
  const served = (await teacher.until("cards")).cards;

  let failures = 0;
  const fail = (text) => { console.log("FAIL: " + text); ++failures; };
  for (let k = 0; k < PAGES; ++k) {
    const s = served.find((c) => c.name === `Ученик ${k}`);
    if (!s) fail(`no card of the server's for page ${k}`);
    else if (cards[k] !== s.csv) fail(`page ${k}'s card differs from the server's:\n${cards[k]}\n---\n${s.csv}`);
    // The browser reports every connection the cut and the kill refused; those are the test's.
    for (const e of pupils[k].errors) if (!/^WebSocket connection to .* failed/.test(e)) fail(`page ${k}: ${e}`);
  }
  // The model's run of the decisions the database accepted, straight through.
  const rows = JSON.parse(execFileSync("sqlite3", ["-json", db,
    `SELECT k, year, a, b, bought, sold FROM decisions WHERE sea='${code}' ORDER BY id`]).toString() || "[]");
  const years = [];
  for (let y = 1; y <= 15; ++y) years.push(rows.filter((r) => r.year === y).map(({ year, ...d }) => d));
  const model = JSON.parse(execFileSync(modelRun, { input: JSON.stringify({ game: 417, companies: PAGES, years }) }));
  const table = teacher.last.companies.map((c) => c.figures);
  if (JSON.stringify(table) !== JSON.stringify(model.figures)) {
    fail(`the server's figures differ from the model's run:\n${JSON.stringify(table)}\n${JSON.stringify(model.figures)}`);
  }
  // The start page's refusals: a code of no sea; a token the server does not know, which the
  // page forgets and asks again.
  {
    const { page } = await openPage(await browser.createBrowserContext(), `http://127.0.0.1:${port}/`,
                                    { fakeClock: false, start: null });
    await page.waitForSelector("#start-sea:not([disabled]):not([hidden])", { timeout: 20000 });
    await page.type("#start-name", "Ученик <b>9</b>");
    await page.type("#start-code", "ZZZZ");
    await page.click("#start-sea");
    await page.waitForFunction(() => document.getElementById("start-error").textContent.includes("нет такого моря"),
                               { timeout: 20000 });
    await page.evaluate(() => localStorage.setItem("fishery.sea.token", "0".repeat(32)));
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction(() => /не найдена/.test(document.getElementById("start-error").textContent) &&
                                     !document.getElementById("start-sea").disabled &&
                                     localStorage.getItem("fishery.sea.token") === null,
                               { timeout: 20000 });
    if (await page.$eval("#start-number", (e) => !e.hidden)) fail("the sea's start page offers a game of its own");
  }
  const capitals = table.map((f) => Math.round(f.capital)).join(", ");
  await browser.close();
  cutter.close();
  server.kill();
  if (failures) process.exit(1);
  log(`8 pages, 15 years, a reload, a 10 s cut, a server kill${DISK ? ", a full disk" : ""} and a year closed by the teacher: ` +
      `every card the server's, capitals ${capitals}`);
  process.exit(0);
}

main().catch((e) => {
  console.log("FAIL: " + (e.stack || e));
  console.log("pages: " + where.join("; "));
  if (server) server.kill("SIGKILL");
  process.exit(1);
});
