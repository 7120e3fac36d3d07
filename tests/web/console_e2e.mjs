// The teacher's console in Chromium, against fishery-server on loopback, with pupils as plain
// WebSocket clients: the list of seas follows the lobby by itself; a company taken out of the
// lobby is told and the lobby locks ("Набор закрыт") until it is opened; "Закрыть год сейчас"
// asks first, naming who has not decided; while the server is down every status says
// "нет связи с сервером", and the console comes back by itself; the tables stay inside their
// panels at 1280 × 720 and 1024 × 768. With SHOTS_DIR the screenshots are written there.
// usage: node --experimental-websocket console_e2e.mjs fishery-server WORKDIR
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { launch } from "./driver.mjs";

const [serverBin, work] = process.argv.slice(2);
const shots = process.env.SHOTS_DIR || work;
const KEY = "0123456789abcdef0123456789abcdef";
const keyFile = path.join(work, "teacher.key"), db = path.join(work, "console.db");
fs.writeFileSync(keyFile, KEY + "\n", { mode: 0o600 });
for (const f of [db, db + "-wal", db + "-shm"]) fs.rmSync(f, { force: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const check = (ok, what) => { if (!ok) throw new Error(what); };

async function until(what, test, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out: ${what}`);
    await sleep(50);
  }
}

let server = null;
function startServer(port) {
  return new Promise((resolve, reject) => {
    // The browser, the console and every pupil here are one address, 127.0.0.1.
    const p = spawn(serverBin, ["--listen", `127.0.0.1:${port}`, "--db", db, "--teacher-key-file",
                                keyFile, "--exit-after", "300", "--places-per-address", "100"],
                    { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    p.stdout.on("data", (d) => {
      out += d;
      const m = /listening on 127\.0\.0\.1:(\d+)/.exec(out);
      if (m && server !== p) { server = p; resolve(Number(m[1])); }
    });
    p.on("exit", (code) => { if (server !== p) reject(new Error(`server exited ${code}: ${out}`)); });
  });
}

// A socket of the protocol: its messages kept in order, waited for by type.
class Client {
  constructor(port) { this.port = port; this.queue = []; }
  async open() {
    this.ws = new WebSocket(`ws://127.0.0.1:${this.port}/ws`);
    this.ws.onmessage = (e) => this.queue.push(JSON.parse(e.data));
    await new Promise((res, rej) => { this.ws.onopen = res; this.ws.onerror = rej; });
    return this;
  }
  send(m) { this.ws.send(JSON.stringify(m)); }
  async until(type) {
    return until(`"${type}"`, () => {
      const i = this.queue.findIndex((m) => m.t === type || m.t === "error");
      return i < 0 ? null : this.queue.splice(i, 1)[0];
    });
  }
}

async function pupil(port, code, name) {
  const c = await new Client(port).open();
  c.send({ t: "join", code, name });
  c.joined = await c.until("joined");
  return c;
}

// Every table inside its panel, the page no wider than the window.
async function fits(page, what) {
  const r = await page.evaluate(() => {
    const panel = document.getElementById("sea").getBoundingClientRect();
    const table = document.getElementById("companies").getBoundingClientRect();
    return { panel: panel.right, table: table.right, page: document.documentElement.scrollWidth,
             window: window.innerWidth };
  });
  check(r.table <= r.panel && r.page <= r.window, `${what}: the table sticks out ${JSON.stringify(r)}`);
}

async function shoot(page, name) {
  for (const [w, h] of [[1280, 720], [1024, 768]]) {
    await page.setViewport({ width: w, height: h });
    await sleep(200);
    await fits(page, `${name} at ${w}×${h}`);
    await page.screenshot({ path: path.join(shots, `${name}-${w}x${h}.png`) });
  }
}

async function main() {
  let port = await startServer(0);
  const browser = await launch();
  const dialogs = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    page.on("dialog", (d) => { dialogs.push(d.message()); d.accept(); });
    await page.goto(`http://127.0.0.1:${port}/teacher#key=${KEY}`, { waitUntil: "load" });
    const text = (sel) => page.$eval(sel, (e) => e.textContent);
    const seas = () => text("#seas");
    await until("on line", async () => (await text("#status")) === "на связи");
    await page.type("#game", "417");
    await page.click("#create");
    const code = await until("the code", async () => (await text("#code")).trim());
    await until("the list shows the new lobby", async () => (await seas()).includes("набор: 0"));

    const names = ["Аня", "Бот\u202EтоБ", "Вика"];
    const pupils = [];
    for (const n of names) pupils.push(await pupil(port, code, n));
    await until("the list follows the lobby", async () => (await seas()).includes("набор: 3"));
    const rows = () => page.$$eval("#companies tr", (trs) => trs.slice(1).map((tr) =>
      [...tr.querySelectorAll("td")].map((td) => td.textContent)));
    check((await rows())[1][1] === "БоттоБ", "the name's override is dropped");

    // Out of the lobby: asked first, the pupil told, the lobby locked for everyone.
    const buttons = await page.$$("#companies button");
    await buttons[1].click();
    await until("the lobby without the bot", async () => (await rows()).length === 2);
    check(dialogs.pop().includes("БоттоБ"), "the removal asks, naming the company");
    check((await pupils[1].until("removed")).t === "removed", "the removed pupil is told");
    await until("the lobby locked", async () => (await text("#info")).includes("Набор закрыт"));
    await until("the list shows it", async () => (await seas()).includes("набор закрыт: 2"));
    await shoot(page, "sea-console-lobby");
    const late = await new Client(port).open();
    late.send({ t: "join", code, name: "Бот" });
    check((await late.until("joined")).reason === "нет такого моря", "a locked lobby takes nobody");
    await page.click("#lock");
    await until("the lobby open", async () => (await seas()).includes("набор: 2"));
    pupils[1] = await pupil(port, code, "Глеб");

    await page.click("#start");
    await until("year 1", async () => (await text("#info")).includes("Год 1 из 15"));
    for (const p of pupils) await p.until("year");
    for (const k of [0, 2]) {
      pupils[k].send({ t: "decide", year: 1, a: 1, b: 1, bought: 0, sold: 0 });
      await pupils[k].until("accepted");
    }
    await until("two decided", async () => (await text("#companiesTitle")).includes("2 из 3"));
    await shoot(page, "sea-console");

    // Closing the year asks first, naming who has not decided; refused, nothing happens.
    page.removeAllListeners("dialog");
    page.once("dialog", (d) => { dialogs.push(d.message()); d.dismiss(); });
    await page.click("#close");
    await until("asked", () => dialogs.length > 0);
    const asked = dialogs.pop();
    check(asked.includes("Глеб") && !asked.includes("Аня") && !asked.includes("Вика"),
          `the question names who has not decided: ${asked}`);
    await sleep(300);
    check((await text("#info")).includes("Год 1 из 15"), "a dismissed close closes nothing");
    page.on("dialog", (d) => { dialogs.push(d.message()); d.accept(); });
    await page.click("#close");
    await until("year 2", async () => (await text("#info")).includes("Год 2 из 15"));
    const told = await pupils[1].until("teacher_closed");
    check(Number.isInteger(told.a) && Number.isInteger(told.b), "the late company is told");

    // Zone A closed from the next year through the console's form: every page hears of it at
    // once, and a decision sending ships there is refused with the rule's reason.
    await page.select("#ruleZone", "A");
    await page.select("#ruleKind", "closed");
    await page.click("#ruleSet");
    const heard = await pupils[0].until("rules");
    check(JSON.stringify(heard.next) === JSON.stringify(["Зона А закрыта с 3-го года"]),
          `the page hears of the rule: ${JSON.stringify(heard)}`);
    await until("the console shows the rule", async () =>
      (await text("#rulesNow")).includes("Со следующего года: Зона А закрыта с 3-го года"));
    await page.click("#close");
    await until("year 3", async () => (await text("#info")).includes("Год 3 из 15"));
    let year3 = null;
    while (!year3 || year3.year !== 3) year3 = await pupils[0].until("year");
    check(JSON.stringify(year3.rules) === JSON.stringify(["Зона А закрыта с 3-го года"]),
          "the year's rules in force");
    pupils[0].send({ t: "decide", year: 3, a: 1, b: 0, bought: 0, sold: 0 });
    const refused = await pupils[0].until("refused");
    check(refused.reason === "Зона А закрыта с 3-го года", `refused with its reason: ${refused.reason}`);
    await shoot(page, "sea-console-rules");

    // The server down: no status pretends to be known; back up, the console finds it again.
    server.kill("SIGKILL");
    await until("statuses unknown", async () => (await rows()).every((r) =>
      r[2] === "нет связи с сервером" && r[3] === "нет связи с сервером"));
    await page.setViewport({ width: 1024, height: 768 });
    await sleep(200);
    await page.screenshot({ path: path.join(shots, "sea-console-offline-1024x768.png") });
    await startServer(port);
    await until("back on line", async () => (await text("#status")) === "на связи", 20000);
    await until("statuses known again", async () => (await rows()).every((r) =>
      r[2] !== "нет связи с сервером"));
    check((await text("#rulesNow")).includes("Зона А закрыта с 3-го года"), "the restart keeps the rule");

    // To the end, closed by a second console: the first follows, list and table.
    const t = await new Client(port).open();
    t.send({ t: "teacher", key: KEY });
    await t.until("teacher");
    for (let y = 3; y <= 15; ++y) {
      t.send({ t: "close_now", code });
      await until(`year ${y} closed`, async () => (await text("#info")).includes(
        y < 15 ? `Год ${y + 1} из 15` : "Игра окончена"));
    }
    await until("the list shows the end", async () => (await seas()).includes("окончена"));
    await shoot(page, "sea-console-final");
    await page.click("#debrief");
    await until("the debrief", () => page.evaluate(() => {
      const f = document.getElementById("classPage");
      return f !== null && f.title === "Разбор моря" && f.srcdoc.includes("Вика");
    }));
    await shoot(page, "sea-console-debrief");
    console.log(`console: the list followed the lobby, a company removed and the lobby locked, ` +
                `the close asked first, statuses unknown while the server was down; tables fit`);
  } finally {
    await browser.close();
    if (server) server.kill("SIGKILL");
  }
}

main().catch((e) => {
  console.log("FAIL:", e.message);
  if (server) server.kill("SIGKILL");
  process.exit(1);
});
