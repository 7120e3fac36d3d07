// The start page and the kept game in the browser: a reload or a bookmark of the kept game's
// address continues it with Enter, under the name it began with (offered selected, so that
// typing replaces it); another number asks before it replaces the kept game; and a kept text
// changed by hand, in the page's storage or in a learning platform's suspend_data, changes only
// what the pupil could have played. A year the browser cannot keep says so on the line.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { compareCanvas, openPage, play, runRunner, startGame } from "./driver.mjs";
import { report, serve } from "./lms_check.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const GAME = 654;
const NAME = "Иванов Пётр";

// Three years of game 654: nothing decided, or a ship sent to zone A in year 2.
function years(shipInYear2) {
  const lines = [`game ${GAME}`, "key x"];
  for (let y = 1; y <= 3; ++y) {
    if (y === 2 && shipInYear2) lines.push("key F4", "key Up", "key Esc");
    lines.push("key F8", "key Esc");
  }
  return lines;
}

// The runner's main screen of year 4 after those years.
function runnerShot(runner, dataDir, dir, lines) {
  fs.mkdirSync(dir, { recursive: true });
  const shot = path.join(dir, "year4.png");
  runRunner(runner, dataDir, [...lines, `shot ${shot}`], dir);
  return shot;
}

// A kept text changed by hand and signed again, as a careful editor does.
function resigned(text) {
  const body = text.slice(0, text.lastIndexOf("check="));
  let h = 0x811c9dc5;
  for (const b of Buffer.from(body, "utf8")) h = Math.imul(h ^ b, 16777619) >>> 0;
  return `${body}check=${h.toString(16).padStart(8, "0")}\n`;
}
const edited = (text, from, to) => (text.includes(from) ? resigned(text.replace(from, to)) : `(${from} not in it)`);

const startForm = (page) => page.evaluate(() => {
  const f = (id) => document.getElementById(id);
  const name = f("start-name");
  return {
    shown: !f("start").hidden,
    offer: f("start-continue").hidden ? "" : f("start-continue").textContent,
    name: name.value,
    selected: document.activeElement === name && name.selectionStart === 0 &&
      name.selectionEnd === name.value.length && name.value !== "",
    number: f("start-number").value,
    line: f("start-error").hidden ? "" : f("start-error").textContent,
    asking: f("start-error").classList.contains("asking"),
  };
});
const ready = (page) => page.waitForSelector("#start-new:not([disabled])", { timeout: 20000 });
const shownName = (page) => page.evaluate(() => {
  const p = document.getElementById("player");
  return p && !p.hidden ? p.textContent : "";
});
const keptText = (page) => page.evaluate(() => localStorage.getItem("fishery.kept") || "");

// Enter in the name field, then the year's main screen beside the runner's.
async function continueWithEnter(session, shot, what, problems, dir) {
  await session.page.keyboard.press("Enter");
  await play(session, ["key x"], dir);
  const r = await compareCanvas(session.page, shot);
  if (r.diff !== 0) problems.push(`${what}: ${r.diff} pixels differ from the runner's year 4`);
}

export async function checkKeptStart(browser, { pageFile, runner, dataDir, workDir }) {
  const problems = [];
  const dir = path.join(workDir, "kept_start");
  const plain = runnerShot(runner, dataDir, path.join(dir, "plain"), years(false));
  const ship = runnerShot(runner, dataDir, path.join(dir, "ship"), years(true));
  const address = `#game=${GAME}`;

  // Three years under a typed name, then the page is gone.
  const first = await openPage(browser, pageFile, { hash: address, start: null });
  await first.page.evaluate(() => localStorage.clear());
  await first.page.reload({ waitUntil: "load" });
  await ready(first.page);
  await first.page.type("#start-name", NAME);
  await startGame(first.page);
  await play(first, years(false).slice(1), dir);
  const kept = await keptText(first.page);
  if (!kept.includes(`\nname=${NAME}\n`) || !kept.includes("\nyear3=")) problems.push(`kept: ${JSON.stringify(kept)}`);
  first.page.on("dialog", (d) => d.accept());
  await first.page.close({ runBeforeUnload: false });

  // A reload and a bookmark of the address: the kept game, its name selected; Enter continues.
  for (const how of ["reload", "bookmark", "bookmark, a name typed over"]) {
    const s = await openPage(browser, pageFile, { hash: address, start: null });
    await ready(s.page);
    const form = await startForm(s.page);
    const want = { shown: true, offer: `Продолжить: игра ${GAME}, год 4`, name: NAME, selected: true,
                   number: String(GAME), line: "", asking: false };
    if (JSON.stringify(form) !== JSON.stringify(want)) problems.push(`${how}: the form ${JSON.stringify(form)}`);
    if (how.includes("typed")) {
      await s.page.keyboard.type("Петров");
      const name = await s.page.$eval("#start-name", (f) => f.value);
      if (name !== "Петров") problems.push(`typing over the selected name gives "${name}"`);
    }
    await continueWithEnter(s, plain, how, problems, dir);
    if (await shownName(s.page) !== NAME) problems.push(`${how}: the continued game is "${await shownName(s.page)}"'s`);
    if (s.errors.length) problems.push(`${how}: page errors: ${s.errors.join("; ")}`);
    await s.page.close({ runBeforeUnload: false });
  }

  // Another number asks first; nothing is replaced until the pupil says yes.
  {
    const s = await openPage(browser, pageFile, { hash: `#game=${GAME + 1}`, start: null });
    await ready(s.page);
    await s.page.keyboard.press("Enter");
    await s.page.waitForFunction(() => !document.getElementById("start-error").hidden, { timeout: 10000 }).catch(() => {});
    const form = await startForm(s.page);
    const question = `Начать игру ${GAME + 1}? Игра ${GAME}, год 4 будет заменена`;
    if (!form.shown || form.line !== question || !form.asking) problems.push(`another number: ${JSON.stringify(form)}`);
    if (await keptText(s.page) !== kept) problems.push("asking changed the kept game");
    await s.page.keyboard.press("Enter");
    await s.page.waitForFunction(() => document.getElementById("start").hidden, { timeout: 10000 }).catch(() => {});
    if ((await startForm(s.page)).shown) problems.push("yes to the question did not start the game");
    await s.page.close({ runBeforeUnload: false });
  }

  // A kept text changed by hand: only a play of the game is taken up.
  const edits = [
    { what: "a ship sent out in year 2", text: edited(kept, "year2=0 0 0 0", "year2=0 0 1 0"), shot: ship },
    { what: "another name", text: edited(kept, `name=${NAME}`, "name=Петров"), shot: plain, name: "Петров" },
    { what: "ships bought without the money", text: edited(kept, "year1=0 0 0 0", "year1=9 0 0 0") },
    { what: "a ship more sent out than owned", text: edited(kept, "year1=0 0 0 0", "year1=0 0 4 0") },
    { what: "money written in", text: edited(kept, "check=", "Money=900000\ncheck=") },
    { what: "changed, not signed again", text: kept.replace("year2=0 0 0 0", "year2=0 0 1 0") },
  ];
  for (const e of edits) {
    const s = await openPage(browser, pageFile, { hash: address, start: null,
      before: `localStorage.setItem("fishery.kept", ${JSON.stringify(e.text)});` });
    await ready(s.page);
    const form = await startForm(s.page);
    if (!e.shot) {
      if (form.offer) problems.push(`${e.what}: offered "${form.offer}"`);
    } else if (form.offer !== `Продолжить: игра ${GAME}, год 4`) {
      problems.push(`${e.what}: offered "${form.offer}"`);
    } else {
      await continueWithEnter(s, e.shot, e.what, problems, dir);
      if (await shownName(s.page) !== (e.name || NAME)) problems.push(`${e.what}: played as "${await shownName(s.page)}"`);
    }
    await s.page.close({ runBeforeUnload: false });
  }

  // A browser that keeps nothing for the page: the line says the year was not kept.
  {
    const s = await openPage(browser, pageFile, { hash: `#game=${GAME + 2}`, start: null,
      before: "Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };" });
    s.page.on("dialog", (d) => d.accept());
    await ready(s.page);
    await s.page.keyboard.press("Enter");
    await s.page.keyboard.press("Enter");  // yes: it does not replace anything the browser keeps
    await play(s, ["key x", "key F8"], dir);
    const line = await s.page.$eval("#notice", (n) => n.textContent);
    if (!line.startsWith("Игра не сохранена: ")) problems.push(`a year the browser cannot keep: the line says "${line}"`);
    await s.page.close({ runBeforeUnload: false });
  }

  // The same in a learning platform's suspend_data.
  const runtime = path.join(here, "node_modules", "scorm-again", "dist");
  const sco = path.dirname(pageFile);
  const server = await serve([["/lms/", path.join(here, "lms")], ["/runtime/", runtime], ["/sco/", sco]]);
  const base = `http://127.0.0.1:${server.address().port}`;
  try {
    for (const e of edits.filter((x) => x.what !== "another name")) {
      const s = await openPage(browser, `${base}/lms/platform.html`, { start: null });
      s.page.on("dialog", (d) => d.accept());
      await s.page.evaluate((data) => window.launchSco(data, `/sco/${"fishery.html"}`), {
        core: { student_id: "p-1", student_name: "Иванов, Пётр", entry: "resume", lesson_status: "incomplete" },
        suspend_data: e.text });
      const frame = await (await s.page.waitForSelector("#sco")).contentFrame();
      await ready(frame);
      const form = await startForm(frame);
      if (!e.shot) {
        if (form.offer) problems.push(`suspend_data, ${e.what}: offered "${form.offer}"`);
      } else if (form.offer !== `Продолжить: игра ${GAME}, год 4`) {
        problems.push(`suspend_data, ${e.what}: offered "${form.offer}"`);
      } else {
        await startGame(frame, "continue");
        await play({ page: frame, client: s.client }, ["key x"], dir);
        const r = await compareCanvas(frame, e.shot);
        if (r.diff !== 0) problems.push(`suspend_data, ${e.what}: ${r.diff} pixels differ from the runner's year 4`);
      }
      if (s.errors.length) problems.push(`suspend_data, ${e.what}: page errors: ${s.errors.join("; ")}`);
      await s.page.close({ runBeforeUnload: false });
    }
  } finally {
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  }
  return report("kept game at the start: reload and bookmark continue under the kept name; another number asks; hand edits give only a play", problems);
}
