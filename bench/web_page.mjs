// Benchmark of the page (not a test): first frame after navigation, CPU while idle on the main
// screen, and the file's size. node bench/web_page.mjs [build-web/fishery.html] [runs]
// Needs `npm ci` in tests/web (./scripts/web-test.sh does it) and ./web.sh's page.
import fs from "node:fs";
import path from "node:path";
import { launch, openPage, pressKey, waitSettled } from "../tests/web/driver.mjs";

const file = path.resolve(process.argv[2] || "build-web/fishery.html");
const runs = Number(process.argv[3] || 7);
const IDLE_S = 10;

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

// CPU seconds of a process and all its descendants, from /proc.
function treeCpuSeconds(rootPid) {
  const hz = 100;  // USER_HZ on Linux
  const children = new Map();
  const cpu = new Map();
  for (const d of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const ppid = Number(f[1]);
      cpu.set(Number(d), (Number(f[11]) + Number(f[12])) / hz);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(d));
    } catch { /* gone meanwhile */ }
  }
  let total = 0;
  const todo = [rootPid];
  while (todo.length) {
    const p = todo.pop();
    total += cpu.get(p) || 0;
    todo.push(...(children.get(p) || []));
  }
  return total;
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
