// The game that outlives its page: kept in the page's storage after every year and taken up
// after a reload, and the SCORM 1.2 package in a real runtime (scorm-again) inside a parent page
// that plays the learning platform.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { compareCanvas, openPage, play, runRunner, startGame, waitSettled } from "./driver.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));

// A numbered game with nothing decided: x, then F8 and Esc for each of the fifteen years.
function yearsScript(game) {
  const lines = [`game ${game}`, "key x"];
  for (let year = 1; year <= 15; ++year) lines.push("key F8", "key Esc");
  lines[lines.length - 1] = "key Enter";
  return lines;
}
// The index just past the Esc that closes year `closed` (its next year's main screen).
const afterYear = (closed) => 2 + 2 * closed;

// The runner's uninterrupted game: its card's bytes and a shot at the start of year `year`.
function runnerGame(runner, dataDir, dir, lines, year, name = "") {
  const cards = path.join(dir, "cards");
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(cards, { recursive: true });
  const shot = path.join(dir, `year${year}.png`);
  const shotLines = [...(name ? [`name ${name}`] : []), ...lines.slice(0, afterYear(year - 1)),
                     `shot ${shot}`, ...lines.slice(afterYear(year - 1))];
  runRunner(runner, dataDir, shotLines, dir, { FISHERY_CARD_DIR: cards });
  const csv = fs.readdirSync(cards).find((n) => n.endsWith(".csv"));
  return { csv: fs.readFileSync(path.join(cards, csv)), shot };
}

async function pageCsv(page) {
  await page.waitForFunction(() => Fishery.over && document.getElementById("card-csv"), { timeout: 20000 });
  return Buffer.from(await page.evaluate(async () =>
    Array.from(new Uint8Array(await (await fetch(document.getElementById("card-csv").href)).arrayBuffer()))));
}

const startOffer = (page) => page.evaluate(() => {
  const b = document.getElementById("start-continue");
  return b.hidden ? "" : b.textContent;
});

// Reloaded in year 6, the page offers the kept game, takes it up at that year's main screen and
// plays on to the card the uninterrupted game makes. A damaged value is refused; the name is
// remembered and shown cleaned.
export async function checkKeptGame(browser, { pageFile, runner, dataDir, workDir }) {
  const problems = [];
  const dir = path.join(workDir, "kept_game");
  const lines = yearsScript(321);
  const want = runnerGame(runner, dataDir, dir, lines, 6);

  const session = await openPage(browser, pageFile, { hash: "#game=321", start: null });
  const { page } = session;
  const consoleLines = [];
  page.on("console", (m) => consoleLines.push(m.text()));
  await page.evaluate(() => { localStorage.removeItem("fishery.kept"); localStorage.removeItem("fishery.name"); });
  await page.reload({ waitUntil: "load" });
  if (await startOffer(page)) problems.push("a game is offered with nothing kept");
  await startGame(page);
  await play(session, lines.slice(0, afterYear(5)), dir);
  const kept = await page.evaluate(() => localStorage.getItem("fishery.kept") || "");
  if (!kept.startsWith("fishery") || kept.length > 4096) problems.push(`kept in year 6: ${JSON.stringify(kept.slice(0, 40))}`);

  // Leaving mid-game asks first; the pupil leaves all the same.
  const asked = [];
  page.on("dialog", (d) => { asked.push(d.type()); d.accept(); });
  await page.reload({ waitUntil: "load" });
  if (JSON.stringify(asked) !== '["beforeunload"]') problems.push(`the reload mid-game asked ${JSON.stringify(asked)}`);
  await page.waitForSelector("#start-continue:not([hidden])", { timeout: 20000 }).catch(() => {});
  const offer = await startOffer(page);
  if (offer !== "Продолжить: игра 321, год 6") problems.push(`after the reload the page offers "${offer}"`);
  else {
    await startGame(page, "continue");
    await play(session, ["key x"], dir);
    const r = await compareCanvas(page, want.shot);
    if (r.diff !== 0) problems.push(`the continued year 6: ${r.diff} pixels differ from the runner's, first at ${r.first}`);
    await play(session, lines.slice(afterYear(5)), dir);
    const csv = await pageCsv(page);
    if (!csv.equals(want.csv)) problems.push("the continued game's card differs from the uninterrupted game's");
    if (await page.evaluate(() => localStorage.getItem("fishery.kept")) !== null) {
      problems.push("the finished game is still kept");
    }
  }

  // A damaged kept game: said in the console, a new game offered.
  await page.evaluate(() => {
    localStorage.setItem("fishery.kept", "fishery kept game\nversion=1\nyear=99\n");
    localStorage.setItem("fishery.name", "  Пётр\u0007\u202e  Сидоров, 9\u00a0«А»\n ");
  });
  consoleLines.length = 0;
  await page.reload({ waitUntil: "load" });
  await page.waitForSelector("#start-new:not([disabled])", { timeout: 20000 });
  if (await startOffer(page)) problems.push(`a damaged kept game is offered: "${await startOffer(page)}"`);
  if (!consoleLines.some((l) => l.startsWith("fishery: the kept game is ignored"))) {
    problems.push(`no console line for the damaged kept game: ${JSON.stringify(consoleLines)}`);
  }
  // Enter in the form starts; the name is shown as the program cleaned it.
  await page.focus("#start-name");
  await page.keyboard.press("Enter");
  await waitSettled(page);
  const shownName = await page.evaluate(() => {
    const p = document.getElementById("player");
    return p && !p.hidden ? p.textContent : "";
  });
  if (shownName !== "Пётр Сидоров, 9 «А»") problems.push(`the name is shown as ${JSON.stringify(shownName)}`);
  if (await page.evaluate(() => document.getElementById("start").hidden !== true)) problems.push("Enter did not start");
  if (session.errors.length) problems.push("page errors: " + session.errors.join("; "));
  await page.close();
  return report("kept game: reloaded in year 6, continued, the same card; a damaged one refused", problems);
}

// A small server on loopback for the platform's page, the runtime and the unpacked package.
export function serve(routes) {
  const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".xml": "application/xml" };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    for (const [prefix, dir] of routes) {
      if (!url.pathname.startsWith(prefix)) continue;
      const file = path.join(dir, path.normalize(decodeURIComponent(url.pathname.slice(prefix.length))));
      if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) break;
      res.writeHead(200, { "content-type": types[path.extname(file)] || "application/octet-stream" });
      fs.createReadStream(file).pipe(res);
      return;
    }
    res.writeHead(url.pathname === "/favicon.ico" ? 204 : 404);  // the browser asks for one
    res.end();
  });
  server.keepAliveTimeout = 1000;
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The expected lesson of a card, by the mapping the README states.
function lessonOfCard(csv) {
  const rows = new Map(csv.toString("utf8").replace(/^\uFEFF/, "").split("\r\n").map((l) => {
    const at = l.indexOf(",");
    return [l.slice(0, at), l.slice(at + 1)];
  }));
  const bands = { "отлично": [85, 100], "хорошо": [70, 84], "удовлетворительно": [50, 69], "неудовлетворительно": [0, 49] };
  const grade = rows.get("Оценка");
  const capital = Number(rows.get("Капитал (тыс. руб.)"));
  const steady = Number(rows.get("Постоянная политика: капитал (тыс. руб.)"));
  const [low, high] = bands[grade];
  const share = capital >= steady ? 1 : steady > 0 && capital > 0 ? capital / steady : 0;
  return { score: String(low + Math.round(share * (high - low))),
           status: grade === "неудовлетворительно" ? "failed" : "passed" };
}

// The package's manifest, parsed by the browser: SCORM 1.2, one SCO, the page its resource.
async function manifestProblems(page, xml) {
  return page.evaluate((text) => {
    const p = [];
    const doc = new DOMParser().parseFromString(text, "application/xml");
    if (doc.getElementsByTagName("parsererror").length) return ["imsmanifest.xml is not well-formed XML"];
    const CP = "http://www.imsproject.org/xsd/imscp_rootv1p1p2", ADL = "http://www.adlnet.org/xsd/adlcp_rootv1p2";
    const root = doc.documentElement;
    if (root.localName !== "manifest" || root.namespaceURI !== CP) p.push(`root ${root.namespaceURI} ${root.localName}`);
    const text1 = (name) => { const e = doc.getElementsByTagNameNS(CP, name)[0]; return e ? e.textContent.trim() : null; };
    if (text1("schema") !== "ADL SCORM" || text1("schemaversion") !== "1.2") p.push("not ADL SCORM 1.2");
    const resources = doc.getElementsByTagNameNS(CP, "resource");
    const scos = [...resources].filter((r) => r.getAttributeNS(ADL, "scormtype") === "sco");
    if (scos.length !== 1) p.push(`${scos.length} SCOs`);
    else {
      const sco = scos[0];
      if (sco.getAttribute("href") !== "fishery.html") p.push(`the SCO's href is ${sco.getAttribute("href")}`);
      const files = [...sco.getElementsByTagNameNS(CP, "file")].map((f) => f.getAttribute("href"));
      if (!files.includes("fishery.html")) p.push(`the SCO's files are ${JSON.stringify(files)}`);
      const items = [...doc.getElementsByTagNameNS(CP, "item")];
      if (!items.some((i) => i.getAttribute("identifierref") === sco.getAttribute("identifier"))) p.push("no item refers to the SCO");
    }
    const orgs = doc.getElementsByTagNameNS(CP, "organizations")[0];
    const def = orgs && orgs.getAttribute("default");
    if (![...doc.getElementsByTagNameNS(CP, "organization")].some((o) => o.getAttribute("identifier") === def)) {
      p.push("the default organization is missing");
    }
    return p;
  }, xml);
}

// In the platform's parent page: the runtime's record of the calls and its data at the moment.
const lmsState = (page) => page.evaluate(() => ({ calls: window.lmsCalls.slice(), cmi: window.lmsData() }));

// fishery-scorm.zip in scorm-again: the name from student_name, the game kept in suspend_data
// after each year and committed, suspended when the page goes, resumed after the platform starts
// it again with entry=resume, and at the end the score, the status and the session's time.
export async function checkScorm(browser, { pageFile, runner, dataDir, workDir }) {
  const problems = [];
  const dir = path.join(workDir, "scorm");
  const sco = path.join(dir, "sco");
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(sco, { recursive: true });
  const zip = path.join(path.dirname(pageFile), "fishery-scorm.zip");
  execFileSync("cmake", ["-E", "tar", "xf", zip], { cwd: sco });
  const packed = fs.readdirSync(sco).sort();
  if (JSON.stringify(packed) !== JSON.stringify(["fishery.html", "imsmanifest.xml"])) {
    problems.push(`the package holds ${JSON.stringify(packed)}`);
  }
  if (!fs.readFileSync(path.join(sco, "fishery.html")).equals(fs.readFileSync(pageFile))) {
    problems.push("the package's page is not the page");
  }
  const lines = yearsScript(13);
  // The LMS's "Иванова, Мария" is the pupil Мария Иванова on the card, as on the runner's.
  const want = runnerGame(runner, dataDir, path.join(dir, "runner"), lines, 3, "Мария Иванова");
  const wantLesson = lessonOfCard(want.csv);

  const runtime = path.join(here, "node_modules", "scorm-again", "dist");
  const server = await serve([["/lms/", path.join(here, "lms")], ["/runtime/", runtime], ["/sco/", sco]]);
  const base = `http://127.0.0.1:${server.address().port}`;
  try {
    const session = await openPage(browser, `${base}/lms/platform.html`, { start: null });
    const { page } = session;
    page.on("dialog", (d) => d.accept());  // leaving mid-game asks; the pupil leaves
    problems.push(...await manifestProblems(page, fs.readFileSync(path.join(sco, "imsmanifest.xml"), "utf8")));
    const launch = async (cmi) => {
      await page.evaluate((data) => window.launchSco(data, "/sco/fishery.html"), cmi);
      const frame = await (await page.waitForSelector("#sco")).contentFrame();
      await frame.waitForSelector("#start-new:not([disabled])", { timeout: 20000 });
      return frame;
    };
    // The first session: a new lesson.
    let frame = await launch({ core: { student_id: "p-17", student_name: "Иванова, Мария", entry: "ab-initio",
                                       lesson_status: "not attempted" } });
    const field = await frame.evaluate(() => {
      const f = document.getElementById("start-name");
      return { value: f.value, readOnly: f.readOnly };
    });
    if (field.value !== "Мария Иванова" || !field.readOnly) problems.push(`the name field holds ${JSON.stringify(field)}`);
    await frame.type("#start-number", "13");
    await startGame(frame);
    const fsession = { page: frame, client: session.client };
    await play(fsession, lines.slice(0, afterYear(2)), dir);
    let { calls, cmi } = await lmsState(page);
    const set = (element) => calls.filter((c) => c[0] === "LMSSetValue" && c[1] === element);
    const indexOf = (pred, from = 0) => calls.findIndex((c, i) => i >= from && pred(c));
    if (calls[0]?.[0] !== "LMSInitialize" || calls[0][1] !== "" || calls[0][2] !== "true") problems.push(`first call ${JSON.stringify(calls[0])}`);
    if (indexOf((c) => c[0] === "LMSGetValue" && c[1] === "cmi.core.student_name") < 0) problems.push("student_name was not read");
    const suspends = set("cmi.suspend_data");
    if (suspends.length !== 2 || !suspends.every((c) => c[3] === "true" && c[2].startsWith("fishery") && c[2].length <= 4096)) {
      problems.push(`suspend_data after two years: ${JSON.stringify(suspends.map((c) => [c[2].length, c[3]]))}`);
    }
    const lastSuspend = calls.lastIndexOf(suspends[suspends.length - 1]);
    if (indexOf((c) => c[0] === "LMSCommit" && c[2] === "true", lastSuspend) < 0) problems.push("no LMSCommit after the year's suspend_data");
    if (cmi.core.lesson_status !== "incomplete") problems.push(`lesson_status in progress: ${cmi.core.lesson_status}`);
    if (await frame.evaluate(() => document.getElementById("player").textContent) !== "Мария Иванова") {
      problems.push("the name is not shown beside the game's number");
    }
    // The pupil leaves mid-game: the platform unloads the page.
    await page.evaluate(() => { document.getElementById("sco").src = "about:blank"; });
    await page.waitForFunction(() => window.lmsCalls.some((c) => c[0] === "LMSFinish"), { timeout: 10000 }).catch(() => {});
    ({ calls, cmi } = await lmsState(page));
    const finishes = calls.filter((c) => c[0] === "LMSFinish");
    if (finishes.length !== 1 || finishes[0][2] !== "true") problems.push(`LMSFinish on leaving: ${JSON.stringify(finishes)}`);
    if (cmi.core.exit !== "suspend") problems.push(`exit on leaving mid-game: "${cmi.core.exit}"`);
    const saved = cmi;

    // The platform starts the lesson again: a new API with the saved data and entry=resume.
    await page.reload({ waitUntil: "load" });
    frame = await launch({ core: { student_id: "p-17", student_name: saved.core.student_name, entry: "resume",
                                   lesson_status: saved.core.lesson_status },
                           suspend_data: saved.suspend_data });
    await frame.waitForSelector("#start-continue:not([hidden])", { timeout: 10000 }).catch(() => {});
    const offer = await startOffer(frame);
    if (offer !== "Продолжить: игра 13, год 3") problems.push(`on resume the page offers "${offer}"`);
    else {
      await startGame(frame, "continue");
      await play({ page: frame, client: session.client }, ["key x"], dir);
      const r = await compareCanvas(frame, want.shot);
      if (r.diff !== 0) problems.push(`the resumed year 3: ${r.diff} pixels differ, first at ${r.first}`);
      await play({ page: frame, client: session.client }, lines.slice(afterYear(2)), dir);
      const csv = await pageCsv(frame);
      if (!csv.equals(want.csv)) problems.push("the resumed game's card differs from the uninterrupted game's");
      await page.waitForFunction(() => window.lmsCalls.some((c) => c[0] === "LMSFinish"), { timeout: 10000 }).catch(() => {});
      ({ calls, cmi } = await lmsState(page));
      const got = { raw: cmi.core.score.raw, min: cmi.core.score.min, max: cmi.core.score.max,
                    status: cmi.core.lesson_status, exit: cmi.core.exit, suspend: cmi.suspend_data };
      const expected = { raw: wantLesson.score, min: "0", max: "100", status: wantLesson.status, exit: "", suspend: "" };
      if (JSON.stringify(got) !== JSON.stringify(expected)) {
        problems.push(`at the end ${JSON.stringify(got)}, not ${JSON.stringify(expected)}`);
      }
      const time = calls.filter((c) => c[0] === "LMSSetValue" && c[1] === "cmi.core.session_time");
      if (time.length !== 1 || !/^[0-9]{4}:[0-5][0-9]:[0-5][0-9]\.[0-9]{2}$/.test(time[0][2]) || time[0][3] !== "true") {
        problems.push(`session_time ${JSON.stringify(time)}`);
      }
      const names = calls.map((c) => c[0]);
      const last = names.lastIndexOf("LMSCommit");
      if (names.filter((n) => n === "LMSFinish").length !== 1 || names[names.length - 1] !== "LMSFinish" ||
          last < 0 || calls[last][2] !== "true" || names.lastIndexOf("LMSSetValue") > last) {
        problems.push(`the session does not end with LMSCommit then LMSFinish once: ${JSON.stringify(names.slice(-6))}`);
      }
      // Leaving the finished page calls nothing more.
      await page.evaluate(() => { document.getElementById("sco").src = "about:blank"; });
      await new Promise((r) => setTimeout(r, 300));
      if ((await lmsState(page)).calls.length !== calls.length) problems.push("calls after LMSFinish");
    }
    if (session.errors.length) problems.push("page errors: " + session.errors.join("; "));
    await page.close();
  } finally {
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  }
  return report(`SCORM 1.2 in scorm-again: name, suspend and resume, score ${wantLesson.score} ${wantLesson.status}`, problems);
}

export function report(title, problems) {
  console.log(`${problems.length ? "FAIL" : "ok"} ${title}`);
  for (const p of problems) console.log("    " + p);
  return problems.length ? 1 : 0;
}
