// Benchmark (not a test): the window animations' CPU per browser frame of several builds of the
// page and of the bare page, in interleaved rounds, each round of each page in a browser of its
// own: 3 s of the pointer going round (so that the pointer's layer has been drawn, as in
// web_page.mjs), then 5 s of F1 and Esc. Medians of the rounds; the machine's load changes
// between rounds, so builds compared in one run share it.
//   node bench/web_animation_ab.mjs ROUNDS PAGE.html [PAGE.html ...] [bare]
import { launch, openPage, pressKey, waitSettled } from "../tests/web/driver.mjs";
import { treeCpuSeconds } from "./process_tree.mjs";
import { BARE } from "./web_bare_page.mjs";

const rounds = Number(process.argv[2]);
const pages = process.argv.slice(3);
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function keys(client, end) {
  while (performance.now() < end) {
    await pressKey(client, "F1");
    await pause(100);
    await pressKey(client, "Esc");
    await pause(100);
  }
}

async function oneRound(file) {
  const browser = await launch();
  try {
    let page, client;
    if (file === "bare") {
      page = await browser.newPage();
      await page.setViewport({ width: 1024, height: 800 });
      await page.setContent(BARE, { waitUntil: "load" });
      client = await page.createCDPSession();
    } else {
      ({ page, client } = await openPage(browser, file, { fakeClock: false }));
      await waitSettled(page);
      await pressKey(client, "x");
      await waitSettled(page);
    }
    await pause(1000);
    const c = await page.evaluate(() => {
      const r = document.getElementById("pointer").getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2, r: Math.min(r.width, r.height) / 3 };
    });
    const round = performance.now() + 3000;
    for (let i = 0; performance.now() < round; ++i) {
      await client.send("Input.dispatchMouseEvent",
                        { type: "mouseMoved", x: c.x + c.r * Math.cos(i * 0.05), y: c.y + c.r * Math.sin(i * 0.05) });
      await pause(16);
    }
    await pause(300);
    await client.send("Performance.enable");
    await page.evaluate(() => {
      window.__frames = 0;
      const count = () => { ++window.__frames; requestAnimationFrame(count); };
      requestAnimationFrame(count);
    });
    await pause(300);
    const task = async () => (await client.send("Performance.getMetrics")).metrics
      .find((m) => m.name === "TaskDuration").value;
    const pid = browser.process().pid;
    const f0 = await page.evaluate(() => window.__frames), t0 = await task(), c0 = treeCpuSeconds(pid);
    const end = performance.now() + 5000;
    if (file === "bare") {
      await pause(5000);
    } else {
      await keys(client, end);
      await waitSettled(page);
    }
    const t1 = await task(), c1 = treeCpuSeconds(pid);
    const frames = (await page.evaluate(() => window.__frames)) - f0;
    return { main: 1000 * (t1 - t0) / frames, all: 1000 * (c1 - c0) / frames };
  } finally {
    await browser.close();
  }
}

const results = new Map(pages.map((p) => [p, []]));
for (let r = 0; r < rounds; ++r) {
  for (const p of pages) results.get(p).push(await oneRound(p));
}
for (const [p, xs] of results) {
  console.log(`${p}: main thread ${median(xs.map((x) => x.main)).toFixed(2)} ms, all processes ` +
              `${median(xs.map((x) => x.all)).toFixed(2)} ms per frame (rounds: ` +
              `${xs.map((x) => x.main.toFixed(2)).join(" ")})`);
}
