// A sea with computer companies chosen on the start page and played in the page: the same
// pictures and the same card as the runner's `sea` line gives for the same moves, the others'
// averages beside the picture, and the sea's debrief offered beside the card at the end, the
// same as the runner writes beside its card.
// With FISHERY_SEA_SHOT=FILE.png it also leaves a screenshot of the page in the sea there.
import fs from "node:fs";
import path from "node:path";
import { openPage, play, runRunner } from "./driver.mjs";

const GAME = 417;
const NAME = "Маша Петрова";

// Two ships to zone A in odd years, one to zone B in even ones; shots in years 6 and 16.
function moves(dir) {
  const lines = [`game ${GAME}`, `name ${NAME}`, "sea careful greedy greedy imitator", "key x"];
  for (let y = 1; y <= 15; ++y) {
    if (y === 6) lines.push(`shot ${path.join(dir, "year6.png")}`);
    lines.push(...(y % 2 ? ["key F4", "key Up", "key Up", "key Esc"]
                         : ["key F4", "key Right", "key Up", "key Esc"]));
    lines.push("key F8");
    if (y < 15) lines.push("key Esc");
  }
  lines.push(`shot ${path.join(dir, "final.png")}`);
  return lines;
}

const seaLine = (page) => page.evaluate(() => {
  const p = document.getElementById("sea-panel");
  return p.hidden ? "" : document.getElementById("sea-others").textContent;
});

async function downloaded(dir, n) {
  const deadline = Date.now() + 20000;
  let got = [];
  while (Date.now() < deadline) {
    got = fs.readdirSync(dir).filter((f) => !f.endsWith(".crdownload")).sort();
    if (got.length === n) break;
    await new Promise((r) => setTimeout(r, 50));
  }
  return got;
}

export async function checkComputerSea(browser, { pageFile, runner, dataDir, workDir }) {
  const problems = [];
  const dir = path.resolve(workDir, "computer_sea");
  const cards = path.join(dir, "cards"), downloads = path.join(dir, "downloads");
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(cards, { recursive: true });
  fs.mkdirSync(downloads);
  const lines = moves(dir);
  runRunner(runner, dataDir, lines, dir, { FISHERY_CARD_DIR: cards });
  const csvName = fs.readdirSync(cards).find((n) => n.endsWith(".csv"));
  const runnerCsv = csvName ? fs.readFileSync(path.join(cards, csvName), "utf8") : "";
  const makeup = "4 компьютерные компании: Осторожная, Жадная, Жадная, Подражатель";
  if (!runnerCsv.includes(`\r\n"Море","${makeup}"\r\n`)) problems.push("the runner's card names no sea");

  const session = await openPage(browser, pageFile, {
    hash: `#game=${GAME}`, query: "?name=" + encodeURIComponent(NAME), start: null });
  const { page } = session;
  await page.waitForSelector("#start-computers-go:not([disabled])", { timeout: 20000 });
  // Too few first: the reason, the first count to mend; then the mix typed and Enter in it.
  for (const [id, v] of [["start-careful", "1"], ["start-greedy", "1"], ["start-imitators", ""]]) {
    await page.$eval(`#${id}`, (f, value) => { f.value = value; }, v);
  }
  await page.click("#start-computers-go");
  await page.waitForFunction(() => !document.getElementById("start-error").hidden, { timeout: 20000 });
  const refusal = await page.evaluate(() => ({ line: document.getElementById("start-error").textContent,
                                               focus: document.activeElement.id }));
  if (JSON.stringify(refusal) !== JSON.stringify({ line: "В море от 3 до 9 компьютерных компаний", focus: "start-careful" })) {
    problems.push(`too few computers: ${JSON.stringify(refusal)}`);
  }
  await page.click("#start-greedy", { clickCount: 3 });
  await page.keyboard.type("2");
  await page.click("#start-imitators");
  await page.keyboard.type("1");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("start").hidden, { timeout: 20000 });
  const before = await seaLine(page);
  if (before !== `Море: ${makeup}`) problems.push(`before year 1 beside the picture: ${JSON.stringify(before)}`);

  // The page plays what the runner did, but for the lines only the runner reads.
  const pageLines = lines.filter((l) => !/^(sea|game|name) /.test(l));
  const cdp = await browser.target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  const year6 = pageLines.findIndex((l) => l.endsWith("year6.png"));
  const first = await play(session, pageLines.slice(0, year6 + 1), dir);
  const during = await seaLine(page);
  if (!/^Море: .* · у других в 5-м году в среднем: в зоне А \d+(,\d)?, в зоне Б \d+(,\d)? суд\.$/.test(during)) {
    problems.push(`in year 6 beside the picture: ${JSON.stringify(during)}`);
  }
  if (process.env.FISHERY_SEA_SHOT) {
    await page.setViewport({ width: 1000, height: 820 });
    await page.screenshot({ path: process.env.FISHERY_SEA_SHOT });
    await page.setViewport({ width: 1024, height: 800 });
  }
  const rest = await play(session, pageLines.slice(year6 + 1), dir);
  for (const r of [...first.results, ...rest.results]) {
    if (r.diff !== 0) problems.push(`${r.name}: ${r.diff} pixels differ from the runner's, first at ${r.first}`);
  }
  await page.keyboard.press("Enter");  // the final page's key ends the game
  await page.waitForFunction(() => Fishery.over && document.getElementById("sea-debrief"), { timeout: 20000 })
    .catch(() => problems.push("no debrief offered at the end"));
  if (await page.$("#sea-debrief")) {
    await page.click("#card-csv");
    await page.click("#sea-debrief");
    const got = await downloaded(downloads, 2);
    const csv = got.find((n) => n.endsWith(".csv")), html = got.find((n) => n.endsWith("-sea.html"));
    if (!csv || !html || csv !== csvName || html !== csvName.replace(/\.csv$/, "-sea.html")) {
      problems.push(`downloaded ${JSON.stringify(got)}; the runner's card is ${csvName}`);
    } else {
      if (fs.readFileSync(path.join(downloads, csv), "utf8") !== runnerCsv) {
        problems.push("the page's card differs from the runner's");
      }
      const story = fs.readFileSync(path.join(downloads, html), "utf8");
      if (story !== fs.readFileSync(path.join(cards, html), "utf8")) {
        problems.push("the page's debrief differs from the runner's");
      }
      for (const want of [NAME, "Жадная 3", "Подражатель 5", "если бы все жадничали"]) {
        if (!story.includes(want)) problems.push(`the debrief does not name ${want}`);
      }
    }
  }
  if (session.errors.length) problems.push("page errors: " + session.errors.join("; "));
  await page.close();
  console.log(`${problems.length ? "FAIL" : "ok"} a sea with 4 computer companies: the page as the runner`);
  for (const p of problems) console.log("    " + p);
  return problems.length ? 1 : 0;
}
