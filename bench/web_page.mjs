// Benchmark of the page (not a test): first frame after navigation, CPU while idle on the main
// screen, the file's size; then, beside a bare page that draws a 640 x 350 canvas every animation
// frame and moves a pointer layer on mouse moves, CPU per frame while windows animate and while
// the pointer moves, and the memory over a blank browser.
//   node bench/web_page.mjs [build-web/fishery.html] [runs] [rounds]
// Needs `npm ci` in tests/web (./scripts/web-test.sh does it) and ./web.sh's page.
import fs from "node:fs";
import path from "node:path";
import { launch, openPage, pressKey, waitSettled } from "../tests/web/driver.mjs";
import { treeCpuSeconds, treePssMiB } from "./process_tree.mjs";
import { BARE } from "./web_bare_page.mjs";

const file = path.resolve(process.argv[2] || "build-web/fishery.html");
const runs = Number(process.argv[3] || 7);
const rounds = Number(process.argv[4] || 3);
const IDLE_S = 10;
const LOAD_S = 5;  // each side-by-side measure

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// CPU per browser frame (ms) while `drive` runs for LOAD_S seconds: the page's main thread and
// every process of the browser.
async function perFrame(browser, session, drive) {
  await session.client.send("Performance.enable");
  await session.page.evaluate(() => {
    window.__frames = 0;
    const count = () => { ++window.__frames; requestAnimationFrame(count); };
    requestAnimationFrame(count);
  });
  await pause(300);
  const task = async () => (await session.client.send("Performance.getMetrics")).metrics
    .find((m) => m.name === "TaskDuration").value;
  const pid = browser.process().pid;
  const f0 = await session.page.evaluate(() => window.__frames);
  const task0 = await task();
  const tree0 = treeCpuSeconds(pid);
  const end = performance.now() + LOAD_S * 1000;
  await drive(end);
  const task1 = await task();
  const tree1 = treeCpuSeconds(pid);
  const frames = (await session.page.evaluate(() => window.__frames)) - f0;
  return { main: 1000 * (task1 - task0) / frames, all: 1000 * (tree1 - tree0) / frames, frames };
}

// Windows opening and closing back to back: F1 and Esc about as fast as the animations run.
async function animate(session, end) {
  while (performance.now() < end) {
    await pressKey(session.client, "F1");
    await pause(100);
    await pressKey(session.client, "Esc");
    await pause(100);
  }
  await waitSettled(session.page);
}

// The pointer going round in a circle over the picture, a move every 16 ms.
async function movePointer(session, end) {
  const b = await session.page.evaluate(() => {
    const r = document.getElementById("pointer").getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, r: Math.min(r.width, r.height) / 3 };
  });
  for (let i = 0; performance.now() < end; ++i) {
    const a = i * 0.05;
    await session.client.send("Input.dispatchMouseEvent",
                              { type: "mouseMoved", x: b.x + b.r * Math.cos(a), y: b.y + b.r * Math.sin(a) });
    await pause(16);
  }
}

async function openGame(browser) {
  const session = await openPage(browser, file, { fakeClock: false });
  await waitSettled(session.page);
  await pressKey(session.client, "x");
  await waitSettled(session.page);
  await pause(1000);
  return session;
}

async function openBare(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 800 });
  await page.setContent(BARE, { waitUntil: "load" });
  await pause(1000);
  return { page, client: await page.createCDPSession() };
}

// One round of every side-by-side measure, each page in a browser of its own.
async function sideBySide() {
  const result = {};
  for (const [side, open] of [["game", openGame], ["bare", openBare]]) {
    const browser = await launch();
    try {
      const blank = await browser.newPage();
      await blank.goto("about:blank");
      const blankLooks = [];
      for (let i = 0; i < 7; ++i) {
        await pause(400);
        blankLooks.push(treePssMiB(browser.process().pid));
      }
      const blankPss = median(blankLooks);
      const session = await open(browser);
      // The median of a few looks: Chromium's figure wanders by several MiB from one to the next.
      const looks = [];
      for (let i = 0; i < 7; ++i) {
        await pause(400);
        looks.push(treePssMiB(browser.process().pid));
      }
      const memory = median(looks) - blankPss;
      const pointer = await perFrame(browser, session, (end) => movePointer(session, end));
      const animation = side === "game" ? await perFrame(browser, session, (end) => animate(session, end))
                                        : await perFrame(browser, session, (end) => pause(end - performance.now()));
      result[side] = { memory, pointer, animation };
    } finally {
      await browser.close();
    }
  }
  return result;
}

function report(all) {
  const med = (f) => median(all.map(f));
  const row = (name, game, bare, unit, digits) =>
    console.log(`| ${name} | ${game.toFixed(digits)} ${unit} | ${bare.toFixed(digits)} ${unit} | ${(game / bare).toFixed(2)} |`);
  console.log(`\nside by side, medians of ${all.length} rounds (the bare page: a 640 x 350 canvas drawn every animation frame)`);
  console.log("| figure | fishery | bare page | ratio |");
  console.log("|---|---|---|---|");
  for (const [label, key] of [["window animations", "animation"], ["pointer moving", "pointer"]]) {
    row(`CPU per frame, ${label}, page main thread`, med((r) => r.game[key].main), med((r) => r.bare[key].main), "ms", 2);
    row(`CPU per frame, ${label}, all processes`, med((r) => r.game[key].all), med((r) => r.bare[key].all), "ms", 2);
  }
  row("memory over a blank browser (PSS, all processes)", med((r) => r.game.memory), med((r) => r.bare.memory), "MiB", 1);
}

const browser = await launch();
try {
  const firsts = [];
  for (let i = 0; i < runs; ++i) {
    const { page } = await openPage(browser, file, { fakeClock: false });
    await page.waitForFunction(() => window.Fishery && Fishery.firstFrameMs > 0, { polling: 5 });
    firsts.push(await page.evaluate(() => Fishery.firstFrameMs));
    await page.close();
  }

  const session = await openPage(browser, file, { fakeClock: false });
  await waitSettled(session.page);
  await pressKey(session.client, "x");
  await waitSettled(session.page);
  await new Promise((r) => setTimeout(r, 1000));
  await session.client.send("Performance.enable");
  const metric = async (name) =>
    (await session.client.send("Performance.getMetrics")).metrics.find((m) => m.name === name).value;
  const pid = browser.process().pid;
  const task0 = await metric("TaskDuration");
  const tree0 = treeCpuSeconds(pid);
  const t0 = performance.now();
  await new Promise((r) => setTimeout(r, IDLE_S * 1000));
  const seconds = (performance.now() - t0) / 1000;
  const task1 = await metric("TaskDuration");
  const tree1 = treeCpuSeconds(pid);

  // The same measure on an empty page: what headless Chromium costs by itself.
  await session.page.close();
  const blank = await browser.newPage();
  await blank.goto("about:blank");
  await new Promise((r) => setTimeout(r, 1000));
  const base0 = treeCpuSeconds(pid);
  const b0 = performance.now();
  await new Promise((r) => setTimeout(r, IDLE_S * 1000));
  const baseline = (treeCpuSeconds(pid) - base0) / ((performance.now() - b0) / 1000);

  const size = fs.statSync(file).size;
  console.log(`first frame after navigation: median ${median(firsts).toFixed(1)} ms ` +
              `(min ${Math.min(...firsts).toFixed(1)}, max ${Math.max(...firsts).toFixed(1)}, ${runs} loads)`);
  console.log(`idle on the main screen over ${seconds.toFixed(1)} s: page main thread ` +
              `${(100 * (task1 - task0) / seconds).toFixed(2)} % of a core; all Chromium processes ` +
              `${(100 * (tree1 - tree0) / seconds).toFixed(2)} % (an empty page: ` +
              `${(100 * baseline).toFixed(2)} %)`);
  console.log(`file size: ${size} bytes (${(size / 1048576).toFixed(3)} MiB)`);
} finally {
  await browser.close();
}

if (rounds > 0) {
  const all = [];
  for (let i = 0; i < rounds; ++i) all.push(await sideBySide());
  report(all);
}
