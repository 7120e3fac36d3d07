// The teacher's rules on a pupil's page: fishery-server on loopback, the teacher a WebSocket
// client, one headless Chromium page. The teacher closes zone A from the next year: the page
// shows what the next year brings, then the rule in force, and its F8 with a ship in zone A is
// refused with the rule's reason on the page's line.
// usage: node --experimental-websocket sea_rules_e2e.mjs PAGE.html fishery-server WORKDIR
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { launch, openPage, play, pressKey, waitSettled } from "./driver.mjs";

const [html, serverBin, work] = process.argv.slice(2);
const KEY = "0123456789abcdef0123456789abcdef";
const keyFile = path.join(work, "teacher.key"), db = path.join(work, "rules.db");
fs.writeFileSync(keyFile, KEY + "\n", { mode: 0o600 });
for (const f of [db, db + "-wal", db + "-shm"]) fs.rmSync(f, { force: true });

let server = null;
function startServer() {
  return new Promise((resolve, reject) => {
    const p = spawn(serverBin, ["--listen", "127.0.0.1:0", "--page", html, "--db", db,
                                "--teacher-key-file", keyFile, "--exit-after", "120"],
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

const lineIs = (page, id, text) =>
  page.waitForFunction((i, t) => document.getElementById(i).textContent === t,
                       { timeout: 30000, polling: 50 }, id, text);

async function main() {
  const port = await startServer();
  const ws = new WebSocket(`ws://127.0.0.1:${port}/ws`);
  const queue = [];
  ws.onmessage = (e) => queue.push(JSON.parse(e.data));
  await new Promise((res, rej) => { ws.onopen = res; ws.onerror = rej; });
  const send = (m) => ws.send(JSON.stringify(m));
  const next = async (type) => {
    for (let i = 0; i < 600; ++i) {
      const k = queue.findIndex((m) => m.t === type || m.t === "error");
      if (k >= 0) return queue.splice(k, 1)[0];
      await new Promise((r) => setTimeout(r, 50));
    }
    throw new Error(`timed out: the teacher's "${type}"`);
  };
  send({ t: "teacher", key: KEY });
  await next("teacher");
  send({ t: "create", game: 417 });
  const code = (await next("created")).sea.code;

  const browser = await launch();
  try {
    const context = await browser.createBrowserContext();
    const p = await openPage(context, `http://127.0.0.1:${port}/`, { fakeClock: false, start: null });
    const { page } = p;
    await page.waitForSelector("#start-sea:not([disabled]):not([hidden])", { timeout: 20000 });
    await page.type("#start-name", "Аня");
    await page.type("#start-code", code);
    await page.click("#start-sea");
    await page.waitForFunction(() => /Ждём, когда учитель/.test(document.getElementById("start-sea-status").textContent),
                               { timeout: 20000 });
    send({ t: "start", code });
    await page.waitForFunction(() => document.getElementById("start").hidden, { timeout: 30000 });
    await play(p, ["key x"]);
    send({ t: "rule", code, zone: "A", from: 2, kind: "closed" });
    const set = await next("sea");
    if (set.t !== "sea") throw new Error(`the rule refused: ${set.reason}`);
    await lineIs(page, "sea-rules", "Со следующего года: Зона А закрыта с 2-го года.");
    // Year 1 all in port; the year closes, the rule is in force.
    await play(p, ["key F4", "key Esc"]);
    await waitSettled(page);
    await pressKey(p.client, "F8");
    await lineIs(page, "sea-rules", "Правила моря: Зона А закрыта с 2-го года.");
    await page.waitForFunction(() => Fishery.sea.year() === 2, { timeout: 30000 });
    await play(p, ["key Esc", "key F4", "key Left", "key Up", "key Esc"]);
    await waitSettled(page);
    await pressKey(p.client, "F8");
    await lineIs(page, "sea-wait",
                 "Решение не принято: Зона А закрыта с 2-го года. Ждём, когда учитель закроет год.");
    await page.screenshot({ path: path.join(work, "sea-pupil-rules.png"), fullPage: true });
    console.log("sea rules: the page showed the rule before and in its year and refused a ship in zone A with its reason");
  } finally {
    await browser.close();
    ws.close();
    if (server) server.kill("SIGKILL");
  }
}

main().catch((e) => {
  console.log("FAIL:", e.message);
  if (server) server.kill("SIGKILL");
  process.exit(1);
});
