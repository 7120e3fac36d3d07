// Drives build-web/fishery.html in headless Chromium: plays runner-script lines as DOM events
// and reads the canvas. Shared by the end-to-end test and the page benchmark.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

export const SKIP = 77;

export async function launch() {
  const executablePath = process.env.CHROMIUM || "/usr/bin/chromium";
  const args = ["--headless=new", "--disable-gpu", "--mute-audio", "--allow-file-access-from-files"];
  // Chromium refuses to run its sandbox as root; anyone else keeps it.
  if (typeof process.getuid === "function" && process.getuid() === 0) args.push("--no-sandbox");
  try {
    return await puppeteer.launch({ executablePath, headless: true, args, timeout: 60000 });
  } catch (e) {
    console.log(`SKIP: Chromium cannot start (${executablePath}): ${e.message.split("\n")[0]}`);
    process.exit(SKIP);
  }
}

// The test's clock: time of day stands at 10:00:00.00, as the runner's starts, until released;
// then it runs on from there. The game seeds its random draws from it at start-up, so both
// play the same game. While a button is held it stands still again and moves by a script's
// waits exactly (see play).
const FAKE_CLOCK = `(() => {
  const RealDate = Date;
  // Today at 10:00: the time of day is fixed, the date is the runner's (cards are named by it).
  const today = new RealDate();
  const base = new RealDate(today.getFullYear(), today.getMonth(), today.getDate(), 10, 0, 0, 0).getTime();
  let releasedAt = null;
  let heldAt = null;  // the time it stands at while held
  let skew = 0;       // what holding has added
  const running = () => base + skew + (releasedAt === null ? 0 : performance.now() - releasedAt);
  window.__releaseClock = () => { if (releasedAt === null) releasedAt = performance.now(); };
  window.__holdClock = (at) => { heldAt = at === undefined ? running() : at; };
  window.__runClock = () => {
    if (heldAt === null) return;
    skew += heldAt - running();
    heldAt = null;
  };
  // Runs a standing clock on; returns the time it is to stand at ms later (null: not standing).
  window.__runClockFor = (ms) => {
    if (heldAt === null) return null;
    const at = heldAt + ms;
    window.__runClock();
    return at;
  };
  const now = () => heldAt !== null ? heldAt : running();
  class FakeDate extends RealDate {
    constructor(...a) { if (a.length === 0) super(now()); else super(...a); }
    static now() { return now(); }
  }
  window.Date = FakeDate;
})();`;

// Opens the page and, unless `start` is null, leaves its start page by the button of a new game
// ("new") or of the kept one ("continue"); `before` runs in the page ahead of its own scripts.
export async function openPage(browser, file,
                               { hash = "", query = "", fakeClock = true, start = "new", before = null } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 800 });
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  if (fakeClock) await page.evaluateOnNewDocument(FAKE_CLOCK);
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(/^https?:/.test(file) ? file + query + hash : "file://" + path.resolve(file) + query + hash,
                  { waitUntil: "load" });
  if (start) await startGame(page, start);
  return { page, errors, client: await page.createCDPSession() };
}

// Presses the start page's button once the program is ready for it; `page` may be a frame.
export async function startGame(page, which = "new") {
  const id = which === "continue" ? "#start-continue" : "#start-new";
  await page.waitForSelector(`${id}:not([disabled]):not([hidden])`, { timeout: 20000 });
  await page.click(id);
  if (which === "continue") return;
  // Another game over one kept before asks first; the same button again says yes.
  const asking = () => !document.getElementById("start").hidden &&
    document.getElementById("start-error").classList.contains("asking");
  await page.waitForFunction(
    () => document.getElementById("start").hidden ||
      document.getElementById("start-error").classList.contains("asking"),
    { timeout: 20000 }).catch(() => {});
  if (await page.evaluate(asking)) await page.click(id);
}

export async function waitSettled(page, timeoutMs = 20000) {
  await page.waitForFunction(
    () => {
      // Settled for a little while: the game waits for input and nothing is on its way. Or the
      // program has ended.
      if (window.Fishery && Fishery.over) return true;
      if (!window.Fishery || !Fishery.settled()) { window.__settledSince = 0; return false; }
      if (!window.__settledSince) window.__settledSince = performance.now();
      return performance.now() - window.__settledSince >= 30;
    },
    { timeout: timeoutMs, polling: 5 });
}

const NAMED = {
  Up: ["ArrowUp", 38], Down: ["ArrowDown", 40], Left: ["ArrowLeft", 37], Right: ["ArrowRight", 39],
  Tab: ["Tab", 9], Enter: ["Enter", 13, "\r"], Esc: ["Escape", 27], Home: ["Home", 36],
  End: ["End", 35], PgUp: ["PageUp", 33], PgDn: ["PageDown", 34], Insert: ["Insert", 45],
  Delete: ["Delete", 46], Backspace: ["Backspace", 8],
};
for (let i = 1; i <= 10; ++i) NAMED["F" + i] = ["F" + i, 111 + i];
const MODIFIERS = {
  lshift: { code: "ShiftLeft", key: "Shift", vk: 16, bit: 8, location: 1 },
  rshift: { code: "ShiftRight", key: "Shift", vk: 16, bit: 8, location: 2 },
  ctrl: { code: "ControlLeft", key: "Control", vk: 17, bit: 2, location: 1 },
  alt: { code: "AltLeft", key: "Alt", vk: 18, bit: 1, location: 1 },
};

// The DOM description of one script key name (with the Shift state for letters).
function domKey(name, shifted) {
  if (NAMED[name]) {
    const [code, vk, text] = NAMED[name];
    return { code, key: code === "Escape" ? "Escape" : code, vk, text };
  }
  if (/^[a-zA-Z]$/.test(name)) {
    const upper = name.toUpperCase();
    const key = shifted ? upper : name.toLowerCase();
    return { code: "Key" + upper, key, vk: upper.charCodeAt(0), text: key };
  }
  if (/^[0-9]$/.test(name)) return { code: "Digit" + name, key: name, vk: name.charCodeAt(0), text: name };
  if (name === " ") return { code: "Space", key: " ", vk: 32, text: " " };
  throw new Error(`no DOM key for "${name}"`);
}

async function keyEvent(client, type, k, modifiers) {
  const params = { type, key: k.key, code: k.code, windowsVirtualKeyCode: k.vk, modifiers,
                   location: k.location || 0 };
  if (type === "keyDown" && k.text && !(modifiers & 3)) { params.text = k.text; params.unmodifiedText = k.text; }
  await client.send("Input.dispatchKeyEvent", params);
}

export async function pressKey(client, chord) {
  const parts = chord.split("+");
  let name = parts.pop();
  if (name === "" && chord.endsWith("+")) name = "+";
  const mods = parts.map((m) => {
    if (!MODIFIERS[m]) throw new Error(`unknown modifier ${m}`);
    return MODIFIERS[m];
  });
  let bits = 0;
  for (const m of mods) { bits |= m.bit; await keyEvent(client, "rawKeyDown", m, bits); }
  const k = domKey(name, (bits & 8) !== 0);
  await keyEvent(client, k.text && !(bits & 3) ? "keyDown" : "rawKeyDown", k, bits);
  await keyEvent(client, "keyUp", k, bits);
  for (const m of mods.reverse()) { bits &= ~m.bit; await keyEvent(client, "keyUp", m, bits); }
}

async function pagePoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById("pointer").getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  // The centre of page pixel (x, y) on the scaled canvas.
  return [r.left + (x + 0.5) * r.width / 640, r.top + (y + 0.5) * r.height / 350];
}

// Compares the canvas with a PNG of the runner; resolves to the number of differing pixels.
export async function compareCanvas(page, pngPath) {
  const data = fs.readFileSync(pngPath).toString("base64");
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = 640; c.height = 350;
    const ctx = c.getContext("2d");
    ctx.drawImage(img, 0, 0);
    const want = ctx.getImageData(0, 0, 640, 350).data;
    const have = document.getElementById("picture").getContext("2d").getImageData(0, 0, 640, 350).data;
    let diff = 0, first = -1;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) {
        if (first < 0) first = i / 4;
        ++diff;
      }
    }
    return { diff, first: first < 0 ? null : [first % 640, Math.floor(first / 640)] };
  }, data);
}

// Plays script lines as DOM events. At each `shot NAME` line the canvas is compared with the
// runner's shot of the same name in shotDir. Stops where the program ends. Returns the list of
// comparisons and the lines left unplayed.
// With scrollLockButton, Scroll Lock is switched by the page's toggle instead of the key.
export async function play({ page, client }, lines, shotDir, { scrollLockButton = false } = {}) {
  const results = [];
  let left = 0;
  let scroll = false;
  let first = true;
  for (let i = 0; i < lines.length; ++i) {
    const line = lines[i].trim();
    if (!line || line.startsWith("#")) continue;
    const [verb, ...rest] = line.split(/\s+/);
    const arg = line.slice(verb.length).trim();
    await waitSettled(page);
    if (await page.evaluate(() => Fishery.over)) {
      left = lines.length - i;
      break;
    }
    if (verb === "game" || verb === "name") {
      // Taken by the page from its address (gameHash, ?name=); nothing to play.
    } else if (verb === "clock" || verb === "heap" || verb === "nomouse") {
      throw new Error(`"${line}" cannot be played in the page`);
    } else if (verb === "key") {
      await pressKey(client, arg);
    } else if (verb === "text") {
      for (const ch of arg) await pressKey(client, ch);
    } else if (verb === "scrolllock") {
      const want = arg === "on";
      if (want !== scroll) {
        if (scrollLockButton) await page.click("#scroll-lock");
        else await pressKey(client, "ScrollLockKey");
        await page.waitForFunction(
            (on) => document.getElementById("scroll-lock").getAttribute("aria-pressed") === String(on),
            { timeout: 5000 }, want);
      }
      scroll = want;
    } else if (verb === "mouse") {
      const [x, y] = await pagePoint(page, Number(rest[0]), Number(rest[1]));
      await page.mouse.move(x, y);
    } else if (verb === "click") {
      const [x, y] = await pagePoint(page, Number(rest[0]), Number(rest[1]));
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.up();
    } else if (verb === "down") {
      // A held scroll arrow steps on a beat of the game's clock, counted from when the game took
      // the press. The press and the release reach the game some milliseconds late, and the
      // browser's timers fire late, which now and then lets a step more or fewer fall due than
      // in the runner. So the page's clock stands still from the press until the script's wait
      // starts, and again from the wait's exact end until the release.
      await page.evaluate(() => window.__holdClock && window.__holdClock());
      await page.mouse.down();
    } else if (verb === "up") {
      await page.mouse.up();
      await page.evaluate(() => window.__runClock && window.__runClock());
    } else if (verb === "wait") {
      const ms = Number(arg);
      const standAt = await page.evaluate((t) => window.__runClockFor ? window.__runClockFor(t) : null, ms);
      await new Promise((r) => setTimeout(r, ms));
      if (standAt !== null) await page.evaluate((t) => window.__holdClock(t), standAt);
    } else if (verb === "shot") {
      const name = path.basename(arg);
      const r = await compareCanvas(page, path.join(shotDir, name));
      results.push({ name, ...r });
    } else if (verb === "dump") {
      // The state dump belongs to the runner; the page is compared by its pixels.
    } else {
      throw new Error(`unknown script line "${line}"`);
    }
    if (first) {
      // The start-up seeds its random draws after the title's key, as in the runner.
      await waitSettled(page);
      await page.evaluate(() => window.__releaseClock && window.__releaseClock());
      first = false;
    }
  }
  await waitSettled(page);
  return { results, left };
}

NAMED.ScrollLockKey = ["ScrollLock", 145];

// The page address's part for a script's `game N` line ("" when it has none).
export function gameHash(lines) {
  for (const l of lines) {
    const m = /^\s*game\s+(\d+)\s*$/.exec(l);
    if (m) return "#game=" + m[1];
  }
  return "";
}

// Runs the headless runner on lines in dir (shots land there), with the settings in env added to
// its environment; returns its output.
export function runRunner(runner, dataDir, lines, dir, env = {}) {
  const script = path.join(dir, "script");
  fs.writeFileSync(script, lines.join("\n") + "\n");
  return execFileSync(runner, [script, dataDir],
                      { cwd: dir, encoding: "utf8", env: { ...process.env, ...env } });
}
