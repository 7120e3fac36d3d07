// The page against the runner: plays runner scripts as DOM events in headless Chromium and
// compares the canvas with the runner's shots at the same points, pixel for pixel.
// node browser_e2e.mjs PAGE RUNNER DATA_DIR WORK_DIR SCRIPT...
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { PHONE, cutOff, gameHash, launch, openPage, play, pressKey, runRunner, startGame, waitSettled } from "./driver.mjs";
import { checkComputerSea } from "./computer_sea_check.mjs";
import { checkKeptStart } from "./kept_start_check.mjs";
import { checkKeptGame, checkScorm } from "./lms_check.mjs";
import { checkClassPagePrint } from "./print_check.mjs";

const [pageFile, runner, dataDir, workDir, ...scripts] = process.argv.slice(2).map((a) => path.resolve(a));
if (!scripts.length) {
  console.error("usage: node browser_e2e.mjs PAGE RUNNER DATA_DIR WORK_DIR SCRIPT...");
  process.exit(2);
}
if (!fs.existsSync(pageFile)) {
  console.error(`no page at ${pageFile}: build it with ./web.sh`);
  process.exit(1);
}

// The browser's keys that would reload or close the page, or ask about caret browsing.
const BROWSER_KEYS = ["F5", "ctrl+r", "F7", "ctrl+F5", "lshift+F5", "ctrl+w"];

// Every state dump of a script becomes a shot, and a last one follows its end.
function withShots(lines, dir) {
  const out = lines.map((l) => {
    const m = /^\s*dump\s+\S*?([^/\s]+)\.json\s*$/.exec(l);
    return m ? `shot ${path.join(dir, m[1] + ".png")}` : l;
  });
  out.push(`shot ${path.join(dir, "end.png")}`);
  return out;
}

const browser = await launch();
let failures = 0;
try {
  for (const script of scripts) {
    const name = path.basename(script, ".script");
    const dir = path.resolve(workDir, name);
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
    const lines = withShots(fs.readFileSync(script, "utf8").split("\n"), dir);
    runRunner(runner, dataDir, lines, dir);
    // The last shot is missing when the program ended before the script did.
    const ended = !fs.existsSync(path.join(dir, "end.png"));
    const session = await openPage(browser, pageFile,
                                 { hash: gameHash(lines), query: "?name=" + encodeURIComponent(name) });
    const t0 = Date.now();
    const { results, left } = await play(session, lines, dir);
    const problems = [];
    for (const r of results) {
      if (r.diff !== 0) problems.push(`${r.name}: ${r.diff} pixels differ, first at ${r.first}`);
    }
    const shown = await session.page.evaluate(
        () => !document.getElementById("over").hidden && document.getElementById("stage").hidden);
    if (ended !== (left > 0) || ended !== shown) {
      problems.push(`the runner ${ended ? "ended" : "did not end"}; the page ` +
                    `${left > 0 ? "ended" : "did not end"} and ${shown ? "shows" : "does not show"} the game-over view`);
    }
    if (shown && ended) {
      // "Играть снова" starts afresh: the title waits for its key again.
      await Promise.all([session.page.waitForNavigation({ waitUntil: "load" }),
                         session.page.click("#again")]);
      await startGame(session.page);
      await waitSettled(session.page);
      if (await session.page.evaluate(() => Fishery.over)) problems.push("playing again did not start a game");
    }
    if (session.errors.length) problems.push("page errors: " + session.errors.join("; "));
    failures += report(`${name}: ${results.length} shots compared` +
                       `${ended ? ", game over" : ""} (${Date.now() - t0} ms)`, problems);
    await session.page.close();
  }
  failures += await checkGameNumbers();
  failures += await checkWrongNumbers();
  failures += await checkNumberFromTheFirstFrame();
  failures += await checkNotices();
  failures += await checkBrowserKeysDuringAGame();
  failures += await checkAddressChange();
  failures += await checkToggleAndPointer();
  failures += await checkQuickClicks();
  failures += await checkTouchGame();
  failures += await checkTouchDrag();
  failures += await checkWholePixels();
  failures += await checkSound();
  failures += await checkFullScreen();
  failures += await checkResultCard();
  failures += await checkKeptGame(browser, { pageFile, runner, dataDir, workDir });
  failures += await checkScorm(browser, { pageFile, runner, dataDir, workDir });
  failures += await checkKeptStart(browser, { pageFile, runner, dataDir, workDir });
  failures += await checkClassPagePrint(browser, { runner, dataDir, workDir });
  failures += await checkComputerSea(browser, { pageFile, runner, dataDir, workDir });
} finally {
  await browser.close();
}

// Prints "ok" or "FAIL" before the check's title and lists its problems; 1 when there are any.
function report(title, problems) {
  console.log(`${problems.length ? "FAIL" : "ok"} ${title}`);
  for (const p of problems) console.log("    " + p);
  return problems.length ? 1 : 0;
}

// The Scroll Lock toggle beside the canvas moves a window as the key does, and the game's
// pointer is drawn on its own layer over the picture.
async function checkToggleAndPointer() {
  const problems = [];
  const dir = path.join(workDir, "toggle");
  fs.mkdirSync(dir, { recursive: true });
  const lines = ["key x", "key F4", "scrolllock on", "key Left", "key Up", "scrolllock off",
                 "key Enter", "mouse 300 200", `shot ${path.join(dir, "moved.png")}`];
  runRunner(runner, dataDir, lines, dir);
  const session = await openPage(browser, pageFile);
  const { results } = await play(session, lines, dir, { scrollLockButton: true });
  for (const r of results) {
    if (r.diff !== 0) problems.push(`${r.name}: ${r.diff} pixels differ, first at ${r.first}`);
  }
  const alpha = await session.page.evaluate(() => {
    const ctx = document.getElementById("pointer").getContext("2d");
    const at = (x, y) => ctx.getImageData(x, y, 1, 1).data[3];
    return { tip: at(300, 200), body: at(302, 205), away: at(320, 200) };
  });
  if (alpha.tip !== 255 || alpha.body !== 255 || alpha.away !== 0) {
    problems.push(`pointer layer alpha ${JSON.stringify(alpha)}: no arrow at (300, 200)`);
  }
  if (session.errors.length) problems.push("page errors: " + session.errors.join("; "));
  await session.page.close();
  return report("Scroll Lock toggle and pointer layer", problems);
}

// Presses let go at once (a touchpad's tap-to-click, a finger's tap) count as the runner's clicks
// do, however close together: the quick-clicks script with its clicks 100, 200 and 300 ms apart.
async function checkQuickClicks() {
  const problems = [];
  const script = path.join(path.dirname(fileURLToPath(import.meta.url)), "../e2e/mouse_quick_clicks.script");
  const touchScreens = [{ width: 390, height: 844 }, { width: 768, height: 1024 }, { width: 1024, height: 768 }];
  for (const [i, gap] of [100, 200, 300].entries()) {
    const dir = path.join(workDir, `quick_clicks_${gap}`);
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
    const lines = withShots(fs.readFileSync(script, "utf8").split("\n")
        .map((l) => (l.trim() === "wait 100" ? `wait ${gap}` : l)), dir);
    runRunner(runner, dataDir, lines, dir);
    for (const [pointer, viewport] of [["instant", undefined],
                                       ["touch", { ...touchScreens[i], hasTouch: true, isMobile: true }]]) {
      const session = await openPage(browser, pageFile, { viewport });
      const { results } = await play(session, lines, dir, { pointer });
      for (const r of results) {
        if (r.diff !== 0) problems.push(`${pointer}, ${gap} ms apart, ${r.name}: ${r.diff} pixels differ`);
      }
      if (session.errors.length) problems.push("page errors: " + session.errors.join("; "));
      await session.page.close();
    }
  }
  return report("quick clicks and taps, 100, 200 and 300 ms apart, count as the runner's", problems);
}

// Compares a screenshot's pixel at the centre of each page pixel's cell with the canvas; the
// picture's box must lie on whole device pixels.
async function cellsOnScreen(page, dpr) {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.evaluate(() => { document.getElementById("pointer").style.visibility = "hidden"; });
  const shot = await page.screenshot({ encoding: "base64", captureBeyondViewport: false });
  await page.evaluate(() => { document.getElementById("pointer").style.visibility = ""; });
  return page.evaluate(async (b64, dpr) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext("2d");
    ctx.drawImage(img, 0, 0);
    const seen = ctx.getImageData(0, 0, img.width, img.height).data;
    const have = document.getElementById("picture").getContext("2d").getImageData(0, 0, 640, 350).data;
    const r = document.getElementById("screen").getBoundingClientRect();
    const box = [r.left, r.top, r.width, r.height].map((v) => v * dpr);
    let differ = 0, first = null;
    for (let y = 0; y < 350; ++y) {
      for (let x = 0; x < 640; ++x) {
        const sx = Math.floor(box[0] + (x + 0.5) * box[2] / 640), sy = Math.floor(box[1] + (y + 0.5) * box[3] / 350);
        const i = (sy * img.width + sx) * 4, j = (y * 640 + x) * 4;
        if (seen[i] !== have[j] || seen[i + 1] !== have[j + 1] || seen[i + 2] !== have[j + 2]) {
          if (!first) first = [x, y];
          ++differ;
        }
      }
    }
    return { differ, first, box, whole: box.every((v) => Math.abs(v - Math.round(v)) < 1e-3) };
  }, shot, dpr);
}

// The picture's cells on the screen at a viewport's sizes and densities: each page pixel's own
// colour at its cell's centre where the screen has the device pixels for all 640 columns, the
// box on whole device pixels everywhere.
async function checkCells(page, viewport, dprs, problems) {
  for (const deviceScaleFactor of dprs) {
    await page.setViewport({ ...viewport, deviceScaleFactor });
    // An emulated density tells the page nothing; a browser's zoom comes as a resize.
    await page.evaluate(() => window.dispatchEvent(new Event("resize")));
    await waitSettled(page);
    const c = await cellsOnScreen(page, deviceScaleFactor);
    const what = `${viewport.width}x${viewport.height} at ${deviceScaleFactor}`;
    if (!c.whole) problems.push(`${what}: the picture's box ${c.box.map((v) => v.toFixed(2))} is not on whole device pixels`);
    if (c.box[2] >= 640 && c.differ) problems.push(`${what}: ${c.differ} of 224000 cells show another colour, first ${c.first}`);
    // Too narrow for 640 columns: as wide as whole pixels allow (within 4 CSS pixels).
    if (c.box[2] < 640 && c.box[2] < (viewport.width - 8 - 4) * deviceScaleFactor) {
      problems.push(`${what}: ${c.box[2]} device pixels across, not the width there is`);
    }
  }
}

// A whole game by taps and the on-screen keys on a phone gives the runner's card; nothing of the
// page is cut off, from the start page to the game-over view.
async function checkTouchGame() {
  const problems = [];
  const dir = path.join(workDir, "touch_game");
  const cards = path.join(dir, "cards");
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(cards, { recursive: true });
  const script = path.join(path.dirname(fileURLToPath(import.meta.url)), "touch_game.script");
  const name = "Таня";
  const lines = ["name " + name, ...fs.readFileSync(script, "utf8").split("\n")];
  runRunner(runner, dataDir, lines, dir, { FISHERY_CARD_DIR: cards });
  const csvName = fs.readdirSync(cards).find((n) => n.endsWith(".csv"));
  if (!csvName) return report("a whole game by taps and on-screen keys", ["the runner wrote no card"]);
  const session = await openPage(browser, pageFile, { hash: gameHash(lines), query: "?name=" + encodeURIComponent(name),
                                                     viewport: PHONE, start: null });
  const { page } = session;
  await page.waitForSelector("#start-new:not([disabled])", { timeout: 20000 });
  const onStart = await cutOff(page);
  if (onStart) problems.push(`the start page: ${onStart}`);
  await startGame(page, "new", { touch: true });
  await waitSettled(page);
  const keysShown = await page.evaluate(() => !document.getElementById("keys").hidden);
  if (!keysShown) problems.push("no on-screen keys on a touch screen");
  const small = await page.$$eval("#keys button", (bs) => bs.filter((b) => {
    const r = b.getBoundingClientRect();
    return r.width < 44 || r.height < 44;
  }).length);
  if (small) problems.push(`${small} on-screen keys smaller than 44 CSS px`);
  await checkCells(page, PHONE, [1, 1.25, 2], problems);
  const onTitle = await cutOff(page);
  if (onTitle) problems.push(`the game: ${onTitle}`);
  await play(session, lines, dir, { pointer: "touch", keys: "screen" });
  await page.waitForFunction(() => Fishery.over && document.getElementById("card-csv"), { timeout: 20000 })
      .catch(() => problems.push("the game did not end with a card"));
  const csv = await page.evaluate(async () => {
    const a = document.getElementById("card-csv");
    return a ? new TextDecoder("utf-8", { ignoreBOM: true }).decode(await (await fetch(a.href)).arrayBuffer()) : null;
  });
  if (csv !== fs.readFileSync(path.join(cards, csvName), "utf8")) problems.push("the page's card differs from the runner's");
  const onOver = await cutOff(page);
  if (onOver) problems.push(`the game-over view: ${onOver}`);
  if (session.errors.length) problems.push("page errors: " + session.errors.join("; "));
  await page.close();
  return report("a whole game by taps and on-screen keys on a phone: the runner's card; nothing cut off", problems);
}

// A window dragged by a finger lands where the runner's mouse drag puts it, on a tablet upright
// and then on its side; nothing of the page is cut off.
async function checkTouchDrag() {
  const problems = [];
  const dir = path.join(workDir, "touch_drag");
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const drag = (from, to, name) => [`mouse ${from}`, "down", "wait 50", `mouse ${to}`, "wait 200", "up",
                                    `shot ${path.join(dir, name + ".png")}`];
  const upright = ["key x", "key F2", "key F3", ...drag("100 25", "150 35", "upright")];
  const onItsSide = ["key F1", ...drag("150 20", "90 60", "side")];
  runRunner(runner, dataDir, [...upright, ...onItsSide], dir);
  const tablet = { width: 768, height: 1024, hasTouch: true, isMobile: true };
  const session = await openPage(browser, pageFile, { viewport: tablet });
  for (const [viewport, lines] of [[tablet, upright], [{ ...tablet, width: 1024, height: 768 }, onItsSide]]) {
    await session.page.setViewport(viewport);
    const { results } = await play(session, lines, dir, { pointer: "touch" });
    for (const r of results) {
      if (r.diff !== 0) problems.push(`${r.name}: ${r.diff} pixels differ from the mouse drag's, first at ${r.first}`);
    }
    const cut = await cutOff(session.page);
    if (cut) problems.push(`${viewport.width}x${viewport.height}: ${cut}`);
  }
  // An on-screen key held down repeats as the keyboard's does, and is let go once.
  const sent = await session.page.evaluate(() => {
    const key = Module._fishery_key;
    window.__sent = [];
    Module._fishery_key = (down, mods, repeat) => { window.__sent.push(`${down}${repeat}`); key(down, mods, repeat); };
    const r = document.querySelector('#keys button[data-code="ArrowDown"]').getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  const finger = (type, points) => session.client.send("Input.dispatchTouchEvent",
      { type, touchPoints: points.map(([x, y]) => ({ x, y, id: 0 })) });
  await finger("touchStart", [sent]);
  await new Promise((r) => setTimeout(r, 800));
  await finger("touchEnd", []);
  const keys = (await session.page.evaluate(() => window.__sent.join(" "))).split(" ");
  const repeats = keys.filter((k) => k === "11").length;
  if (keys[0] !== "10" || keys[keys.length - 1] !== "00" || keys.filter((k) => k === "00").length !== 1 ||
      repeats < 4 || repeats > 12) {
    problems.push(`a held on-screen key sent ${keys.join(" ")} (down, repeat)`);
  }
  if (session.errors.length) problems.push("page errors: " + session.errors.join("; "));
  await session.page.close();
  return report("touch drags of windows land where the mouse's do, on a tablet both ways up; a held key repeats", problems);
}

// Each page pixel keeps its own colour on the screen at the usual desktop sizes and densities.
async function checkWholePixels() {
  const problems = [];
  const session = await openPage(browser, pageFile, { hash: "#game=417" });
  await play(session, ["key x", "key F1", "key F3"], workDir);
  for (const viewport of [{ width: 1296, height: 1040 }, { width: 1366, height: 768 }, { width: 1920, height: 1080 }]) {
    await checkCells(session.page, viewport, [1, 1.25, 2], problems);
  }
  if (session.errors.length) problems.push("page errors: " + session.errors.join("; "));
  await session.page.close();
  return report("every page pixel's own colour at its cell's centre, 1296x1040 to 1920x1080 at 1, 1.25, 2", problems);
}

// The speaker's audio context is made at the first tone after a key, not before: in Chromium a
// page's first one starts an audio process that stays as long as the browser.
async function checkSound() {
  const countAudio = `(() => {
    const Real = window.AudioContext;
    window.__audio = { made: 0, started: 0 };
    window.AudioContext = class extends Real {
      constructor(...a) { super(...a); ++window.__audio.made; }
      createOscillator() {
        const o = super.createOscillator();
        const start = o.start.bind(o);
        o.start = (...a) => { ++window.__audio.started; return start(...a); };
        return o;
      }
    };
  })();`;
  const problems = [];
  const session = await openPage(browser, pageFile, { before: countAudio });
  await play(session, ["key x", "key F4", "key Esc"], workDir);
  const quiet = await session.page.evaluate(() => window.__audio.made);
  if (quiet !== 0) problems.push(`${quiet} audio contexts made before any tone`);
  const sounding = await session.page.evaluate(() => {
    Fishery.tone(440);
    const a = { ...window.__audio };
    Fishery.tone(0);
    Fishery.tone(880);
    a.again = { ...window.__audio };
    Fishery.tone(0);
    return a;
  });
  if (sounding.made !== 1 || sounding.started !== 1) {
    problems.push(`the first tone: ${JSON.stringify(sounding)}, not one context and an oscillator`);
  }
  if (sounding.again.made !== 1 || sounding.again.started !== 2) {
    problems.push(`the second tone: ${JSON.stringify(sounding.again)}, not the same context again`);
  }
  if (session.errors.length) problems.push("page errors: " + session.errors.join("; "));
  await session.page.close();
  return report("sound: no audio context until the first tone, the same one for the next", problems);
}

// Full screen by the button and by Alt+Enter, the picture 4:3 in it; Alt+Enter is not the game's.
async function checkFullScreen() {
  const problems = [];
  const session = await openPage(browser, pageFile);
  await play(session, ["key x"], workDir);
  const state = () => session.page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    // What lies over the picture or off the screen, of the page's own lines and buttons.
    const covering = [];
    for (const id of ["bar", "notice", "scroll-lock", "fullscreen"]) {
      const b = document.getElementById(id).getBoundingClientRect();
      const over = b.left < r.right && b.right > r.left && b.top < r.bottom && b.bottom > r.top;
      const off = b.bottom > window.innerHeight || b.right > window.innerWidth || b.top < 0;
      if (over || off) covering.push(id);
    }
    return { full: document.fullscreenElement === document.getElementById("stage"),
             ratio: r.width / r.height, covering };
  });
  const before = await session.page.evaluate(() => document.getElementById("picture").toDataURL());
  const steps = [["button", () => session.page.click("#fullscreen"), true],
                 ["Alt+Enter", () => pressKey(session.client, "alt+Enter"), false],
                 ["Alt+Enter", () => pressKey(session.client, "alt+Enter"), true]];
  for (const [what, act, full] of steps) {
    await act();
    await session.page.waitForFunction(
        (f) => (document.fullscreenElement !== null) === f, { timeout: 5000 }, full).catch(() => {});
    await waitSettled(session.page);
    const s = await state();
    if (s.full !== full) problems.push(`${what}: full screen is ${s.full}, not ${full}`);
    if (Math.abs(s.ratio - 4 / 3) > 0.01) problems.push(`${what}: the picture is ${s.ratio.toFixed(3)}:1, not 4:3`);
    if (s.covering.length) problems.push(`${what}: ${s.covering.join(", ")} over the picture or off the screen`);
  }
  const after = await session.page.evaluate(() => document.getElementById("picture").toDataURL());
  if (after !== before) problems.push("Alt+Enter reached the game");
  await session.page.close();
  return report("full screen by the button and by Alt+Enter, the buttons beside the picture", problems);
}

// fishery.html#game=N: the number seeds the game, the page shows it; anything else is ignored.
async function checkGameNumbers() {
  const problems = [];
  const year = ["key x", "key F8", "key Esc", "key F8"];
  const pictures = [];
  // Without a number the clock draws one, and the page shows that.
  const fromClock = /^Игра № [1-9][0-9]{0,4}$/;
  for (const [hash, label] of [["#game=4711", "Игра № 4711"], ["#game=4711", "Игра № 4711"],
                               ["#game=4712", "Игра № 4712"], ["#game=04711", "Игра № 4711"],
                               ["", fromClock]]) {
    const session = await openPage(browser, pageFile, { hash, fakeClock: false });
    await play(session, year, workDir);
    const shown = await session.page.evaluate(() => {
      const g = document.getElementById("game");
      return g.hidden ? "" : g.textContent;
    });
    if (typeof label === "string" ? shown !== label : !label.test(shown)) {
      problems.push(`${hash}: the page shows "${shown}", not "${label}"`);
    }
    pictures.push(await session.page.evaluate(() => document.getElementById("picture").toDataURL()));
    if (session.errors.length) problems.push(`${hash}: page errors: ${session.errors.join("; ")}`);
    await session.page.close();
  }
  if (pictures[0] !== pictures[1]) problems.push("the same game number played two different years");
  if (pictures[0] === pictures[2]) problems.push("neighbouring game numbers played the same year");
  if (pictures[0] !== pictures[3]) problems.push("leading zeros made another game");
  return report("game numbers: same number same year, shown beside the canvas", problems);
}
// A numbered game played to its end: the game-over view shows the player's and the steady
// policy's lines and offers the result card's two files, the same as the runner writes.
async function checkResultCard() {
  const problems = [];
  const dir = path.resolve(workDir, "result_card");
  const cards = path.join(dir, "cards"), downloads = path.join(dir, "downloads");
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(cards, { recursive: true });
  fs.mkdirSync(downloads);
  const script = path.join(path.dirname(fileURLToPath(import.meta.url)), "result_card.script");
  // A name as a pupil may type it: the page takes it from its address, the runner from a line.
  const name = "Иванов Пётр, 7Б <b>";
  const lines = ["name " + name, ...fs.readFileSync(script, "utf8").split("\n")];
  runRunner(runner, dataDir, lines, dir, { FISHERY_CARD_DIR: cards });
  const written = fs.readdirSync(cards).sort();
  const csvName = written.find((n) => n.endsWith(".csv")), pngName = written.find((n) => n.endsWith(".png"));
  if (!csvName || !pngName) return report("result card", [`the runner wrote ${JSON.stringify(written)}`]);
  const runnerCsv = fs.readFileSync(path.join(cards, csvName), "utf8");
  const steadyRow = runnerCsv.split("\r\n").find((l) => l.startsWith('"Лучшая постоянная политика",'));

  const session = await openPage(browser, pageFile,
                                 { hash: gameHash(lines), query: "?name=" + encodeURIComponent(name) });
  const cdp = await browser.target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await play(session, lines, dir);
  const { page } = session;
  await page.waitForFunction(() => Fishery.over && document.getElementById("card-png"), { timeout: 20000 });
  const shownName = await page.$eval("#card-name", (p) => p.textContent).catch(() => null);
  if (shownName !== name) problems.push(`the game-over view names ${JSON.stringify(shownName)}`);
  const shown = await page.$$eval("#card-lines p", (ps) => ps.map((p) => p.textContent));
  if (shown.length !== 2 || !shown[0].startsWith("Ваш результат: капитал ") ||
      steadyRow !== `"Лучшая постоянная политика","${shown[1]}"`) {
    problems.push(`the game-over view shows ${JSON.stringify(shown)}; the card says ${steadyRow}`);
  }
  const overView = await page.evaluate(() => ({ game: document.getElementById("over-game").textContent,
                                                title: document.title, hash: location.hash }));
  if (JSON.stringify(overView) !== JSON.stringify({ game: "Игра № 321", title: "Рыбный промысел - игра 321", hash: "#game=321" })) {
    problems.push(`the game-over view shows ${JSON.stringify(overView)}`);
  }
  checkKept("on the game-over view", await browserKeysKept(session, BROWSER_KEYS), problems);
  if (!(await page.$("#card-csv"))) problems.push("the result's files are gone after the browser's keys");
  await page.click("#card-csv");
  await page.click("#card-png");
  const deadline = Date.now() + 20000;
  let got = [];
  while (Date.now() < deadline) {
    got = fs.readdirSync(downloads).filter((n) => !n.endsWith(".crdownload")).sort();
    if (got.length === 2) break;
    await new Promise((r) => setTimeout(r, 50));
  }
  const named = /^fishery-00321-\d{4}-\d\d-\d\d-Иванов_Пётр_7Б_b\.(csv|png)$/;
  if (got.length !== 2 || !got.every((n) => named.test(n)) || got[0] !== csvName) {
    problems.push(`downloaded ${JSON.stringify(got)}, not two files named ${named}`);
  } else {
    const pageCsv = fs.readFileSync(path.join(downloads, got.find((n) => n.endsWith(".csv"))), "utf8");
    if (pageCsv !== runnerCsv) problems.push("the downloaded CSV differs from the runner's card");
    // Both pictures decoded in the page, pixel for pixel.
    const b64 = (f) => fs.readFileSync(f).toString("base64");
    const diff = await page.evaluate(async (a, b) => {
      const pixels = async (data) => {
        const img = new Image();
        img.src = "data:image/png;base64," + data;
        await img.decode();
        const c = document.createElement("canvas");
        c.width = img.width;
        c.height = img.height;
        const ctx = c.getContext("2d");
        ctx.drawImage(img, 0, 0);
        return { w: img.width, h: img.height, d: ctx.getImageData(0, 0, img.width, img.height).data };
      };
      const x = await pixels(a), y = await pixels(b);
      // The page at 4:3 and the caption band below it.
      if (x.w !== 640 || x.h <= 480 || y.w !== x.w || y.h !== x.h) return `sizes ${x.w}x${x.h}, ${y.w}x${y.h}`;
      let n = 0;
      for (let i = 0; i < x.d.length; ++i) if (x.d[i] !== y.d[i]) ++n;
      return n === 0 ? "" : `${n} bytes differ`;
    }, b64(path.join(downloads, got.find((n) => n.endsWith(".png")))), b64(path.join(cards, pngName)));
    if (diff) problems.push(`the downloaded picture differs from the runner's: ${diff}`);
  }
  if (session.errors.length) problems.push("page errors: " + session.errors.join("; "));
  await page.close();
  return report("result card: the game-over view and both downloads", problems);
}

// What the page shows of the game's number: beside the canvas, in the tab's title, in the address.
function numberShown(page) {
  return page.evaluate(() => {
    const g = document.getElementById("game");
    return { label: g.hidden ? "" : g.textContent, title: document.title, hash: location.hash };
  });
}
function checkNumberShown(shown, n, what, problems) {
  const want = { label: "Игра № " + n, title: "Рыбный промысел - игра " + n, hash: "#game=" + n };
  if (JSON.stringify(shown) !== JSON.stringify(want)) {
    problems.push(`${what}: shows ${JSON.stringify(shown)}, not ${JSON.stringify(want)}`);
  }
}

// A wrong "#game=" starts nothing: the start page shows it in its number field with what a number
// is, to be corrected, or offers a drawn game.
async function checkWrongNumbers() {
  const problems = [];
  const year = ["key x", "key F8", "key Esc", "key F8"];
  const picture = (page) => page.evaluate(() => document.getElementById("picture").toDataURL());
  const right = await openPage(browser, pageFile, { hash: "#game=417" });
  await play(right, year, workDir);
  const want = await picture(right.page);
  await right.page.close();
  for (const [wrong, answer] of [["0", "417"], ["abc", "0417"], ["100000", "x1"], ["417x", null]]) {
    const what = `#game=${wrong}`;
    const session = await openPage(browser, pageFile, { hash: what, start: null });
    const { page } = session;
    try {
      await page.waitForSelector("#start-drawn:not([hidden]):not([disabled])", { timeout: 20000 });
    } catch (e) {
      problems.push(`${what}: no drawn game offered beside the number to correct`);
      await page.close();
      continue;
    }
    const asked = await page.evaluate(() => ({
      message: document.getElementById("start-error").textContent,
      field: document.getElementById("start-number").value,
      focused: document.activeElement && document.activeElement.id,
      forms: document.querySelectorAll("form").length,
      started: Fishery.firstFrameMs > 0,
    }));
    if (!asked.message.includes("Номер игры — число от 1 до 99999")) problems.push(`${what}: says "${asked.message}"`);
    if (asked.field !== wrong || asked.focused !== "start-number" || asked.forms !== 1) {
      problems.push(`${what}: the field ${JSON.stringify(asked)}`);
    }
    if (asked.started) problems.push(`${what}: a game started before the number was corrected`);
    const startShown = () => page.evaluate(() => !document.getElementById("start").hidden && !Fishery.firstFrameMs);
    if (answer === "x1") {
      // Another wrong answer is refused in its turn.
      await page.$eval("#start-number", (f) => { f.value = ""; });
      await page.type("#start-number", answer);
      await page.keyboard.press("Enter");
      if (!(await startShown())) problems.push(`${what}: the wrong answer "${answer}" started a game`);
      await page.click("#start-drawn");
    } else if (answer) {
      await page.$eval("#start-number", (f) => { f.value = ""; });
      await page.type("#start-number", answer);
      await page.click("#start-new");
    } else {
      // Neither the start page nor its wrong number asks before the page is left.
      const dialogs = [];
      page.on("dialog", (d) => { dialogs.push(d.type()); d.accept(); });
      const asks = await page.evaluate(() => {
        const e = new Event("beforeunload", { cancelable: true });
        window.dispatchEvent(e);
        return e.defaultPrevented;
      });
      if (asks || dialogs.length) problems.push(`${what}: leaving the start page asks first`);
      await page.click("#start-drawn");
    }
    await play(session, year, workDir);
    const shown = await numberShown(page);
    if (answer && answer !== "x1") {
      checkNumberShown(shown, 417, `${what} corrected to ${answer}`, problems);
      if (await picture(page) !== want) problems.push(`${what} corrected to ${answer}: not game 417's year`);
    } else {
      const m = /^#game=([1-9][0-9]{0,4})$/.exec(shown.hash);
      if (!m) problems.push(`${what}, drawn: the address is ${shown.hash}`);
      else checkNumberShown(shown, Number(m[1]), `${what}, drawn`, problems);
    }
    if (session.errors.length) problems.push(`${what}: page errors: ${session.errors.join("; ")}`);
    await page.close();
  }
  return report("a wrong game number: on the start page with its message, to correct, or a drawn game", problems);
}

// The number is in the label, the tab's title and the address from the first frame on (for a
// drawn game, from the draw on), and it stays on the game-over view.
async function checkNumberFromTheFirstFrame() {
  const problems = [];
  const asked = await openPage(browser, pageFile, { hash: "#game=00417", start: null });
  await asked.page.waitForSelector("#start-new:not([disabled])", { timeout: 20000 });
  const onStart = await asked.page.evaluate(() => ({
    label: document.getElementById("game").hidden, title: document.title,
    loading: !document.getElementById("loading").hidden && !!document.getElementById("stage").offsetParent }));
  if (JSON.stringify(onStart) !== JSON.stringify({ label: true, title: "Рыбный промысел", loading: false })) {
    problems.push(`the start page shows ${JSON.stringify(onStart)}`);
  }
  await startGame(asked.page);
  // Known from the choice on, while the picture is still loading.
  checkNumberShown(await numberShown(asked.page), 417, "#game=00417 once chosen", problems);
  await asked.page.waitForFunction(() => Fishery.firstFrameMs > 0, { timeout: 20000 });
  checkNumberShown(await numberShown(asked.page), 417, "#game=00417 at the first frame", problems);
  if (!(await asked.page.$eval("#loading", (l) => l.hidden))) problems.push("\"Загрузка…\" stays after the first frame");
  await asked.page.close();

  const drawn = await openPage(browser, pageFile);
  await drawn.page.waitForFunction(() => Fishery.firstFrameMs > 0, { timeout: 20000 });
  const before = await numberShown(drawn.page);
  if (before.label !== "" || before.hash !== "") problems.push(`a drawn game shows ${JSON.stringify(before)} before its draw`);
  await play(drawn, ["key x"], workDir);
  const n = await drawn.page.evaluate(() => Fishery.gameNumber);
  if (!(n >= 1 && n <= 99999)) problems.push(`a drawn game's number is ${n}`);
  else checkNumberShown(await numberShown(drawn.page), n, "a drawn game after its draw", problems);
  await drawn.page.close();
  return report("the game's number in the label, the title and the address from the first frame", problems);
}

// The line under the canvas says what the runner's dump says, and screen readers read it.
async function checkNotices() {
  const problems = [];
  const dir = path.join(workDir, "notices");
  fs.mkdirSync(dir, { recursive: true });
  const steps = [["refused F8", ["key x", "key F2", "key F8"]],
                 ["F5 with window 4 open", ["key Esc", "key F4", "key F5"]],
                 ["a buried window's key", ["key F1", "key F4"]],
                 ["a closed year", ["key Esc", "key Esc", "key F8"]]];
  const dumpOf = (i) => path.join(dir, `step${i}.json`);
  const lines = ["game 417"];
  steps.forEach(([, keys], i) => lines.push(...keys, `dump ${dumpOf(i)}`));
  runRunner(runner, dataDir, lines, dir);
  const session = await openPage(browser, pageFile, { hash: "#game=417" });
  const live = await session.page.$eval("#notice", (n) => n.getAttribute("aria-live"));
  if (live !== "polite") problems.push(`the line's aria-live is ${live}`);
  for (const [i, [what, keys]] of steps.entries()) {
    await play(session, keys, dir);
    const dump = JSON.parse(fs.readFileSync(dumpOf(i), "utf8"));
    const shown = await session.page.$eval("#notice", (n) => n.textContent);
    if (!dump.Notice || shown !== dump.Notice) problems.push(`${what}: the page says "${shown}", the runner "${dump.Notice}"`);
  }
  if (session.errors.length) problems.push("page errors: " + session.errors.join("; "));
  await session.page.close();
  return report("the line under the canvas after refused and accepted commands", problems);
}

// Pressed into a bubbling listener after the page's own: whether the page kept each key from the
// browser, and whether the page is still the one it was (a reload would lose the marker).
async function browserKeysKept(session, chords) {
  const { page, client } = session;
  await page.evaluate(() => {
    window.__kept = window.__kept || "marker";
    window.__prevented = [];
    window.addEventListener("keydown", (e) => window.__prevented.push([e.code, e.defaultPrevented]));
  });
  for (const chord of chords) {
    await pressKey(client, chord);
    await new Promise((r) => setTimeout(r, 100));
  }
  return page.evaluate(() => ({ kept: window.__kept === "marker", prevented: window.__prevented }));
}
function checkKept(what, result, problems) {
  if (!result.kept) problems.push(`${what}: the page was reloaded`);
  const let_through = result.prevented.filter(([code, prevented]) =>
      !prevented && !code.startsWith("Shift") && !code.startsWith("Control"));
  if (let_through.length) problems.push(`${what}: ${let_through.map(([c]) => c).join(", ")} reached the browser`);
}

// During a game the browser's reload, close and caret keys stay off, and leaving asks first.
async function checkBrowserKeysDuringAGame() {
  const problems = [];
  const session = await openPage(browser, pageFile, { hash: "#game=417" });
  await play(session, ["key x"], workDir);
  checkKept("during a game", await browserKeysKept(session, BROWSER_KEYS), problems);
  const dialogs = [];
  session.page.on("dialog", (d) => { dialogs.push(d.type()); d.accept(); });
  await session.page.close({ runBeforeUnload: true });
  await new Promise((r) => setTimeout(r, 500));
  if (!dialogs.includes("beforeunload")) problems.push(`leaving a game asked ${JSON.stringify(dialogs)}, not beforeunload`);
  return report("the browser's keys during a game; leaving it asks first", problems);
}

// Another number in the address of an open page: asks, then plays that number; declined, the
// address gets its number back and the game goes on.
async function checkAddressChange() {
  const problems = [];
  const session = await openPage(browser, pageFile, { hash: "#game=4711" });
  const { page } = session;
  await play(session, ["key x", "key F2"], workDir);
  let answer = "dismiss";
  const dialogs = [];
  page.on("dialog", (d) => { dialogs.push([d.type(), d.message()]); d[answer](); });
  await page.evaluate(() => { window.__kept = "marker"; location.hash = "#game=4712"; });
  await page.waitForFunction(() => location.hash === "#game=4711", { timeout: 5000 }).catch(() => {});
  await waitSettled(page);
  const declined = await page.evaluate(() => ({ kept: window.__kept === "marker", hash: location.hash,
                                                label: document.getElementById("game").textContent }));
  if (dialogs.length !== 1 || dialogs[0][0] !== "confirm" || !dialogs[0][1].includes("4712")) {
    problems.push(`the change asked ${JSON.stringify(dialogs)}`);
  }
  if (!declined.kept || declined.hash !== "#game=4711" || declined.label !== "Игра № 4711") {
    problems.push(`declined: ${JSON.stringify(declined)}`);
  }
  answer = "accept";
  await Promise.all([page.waitForNavigation({ waitUntil: "load", timeout: 20000 }).catch(() => {}),
                     page.evaluate(() => { location.hash = "#game=04712"; })]);
  // The hash's own navigation ends first; the reload's page has no marker.
  await page.waitForFunction(() => window.__kept !== "marker" && document.readyState === "complete",
                             { timeout: 20000 }).catch(() => {});
  const accepted = await page.evaluate(() => window.__kept === "marker");
  if (accepted) problems.push("accepted, but the page did not start again");
  // Started again at its start page, the new number in its field.
  const field = await page.$eval("#start-number", (f) => f.value).catch(() => null);
  if (field !== "4712") problems.push(`accepted: the start page's number is ${JSON.stringify(field)}`);
  await startGame(page);
  await page.waitForFunction(() => window.Fishery && Fishery.firstFrameMs > 0, { timeout: 20000 }).catch(() => {});
  checkNumberShown(await numberShown(page), 4712, "accepted", problems);
  if (dialogs.length !== 2 || dialogs.some(([type]) => type === "beforeunload")) {
    problems.push(`the change asked ${JSON.stringify(dialogs)}`);
  }
  await page.close();
  return report("another number in the address: asked, then played, or put back", problems);
}

process.exit(failures ? 1 : 0);
