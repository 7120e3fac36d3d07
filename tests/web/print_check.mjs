// The class page (fishery-results --html) printed by Chromium to A4 PDF with the browser's
// defaults (no background graphics), rasterised by pdftoppm: the legend's squares in their
// grades' colours, the table's right border within the page, point 1 of a pupil who played the
// steady policy readable beside its diamond.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { report } from "./lms_check.mjs";

const DPI = 96;            // one CSS pixel is one raster pixel
const A4_WIDTH_MM = 210;
const MARGIN_MM = 14;      // the page's @page margin
const mmToPx = (mm) => (mm * DPI) / 25.4;

// A pupil who sends `a` ships to zone A and `b` to zone B every year, buying one in year 1.
function steadyGame(name, a, b) {
  const lines = [`name ${name}`, "game 417", "key x"];
  for (let y = 1; y <= 15; ++y) {
    if (y === 1) lines.push("key F5", "key Up", "key Esc");
    lines.push("key F4", "key Left", ...Array(a).fill("key Up"), "key Right", ...Array(b).fill("key Up"), "key Esc");
    lines.push("key F8");
    if (y < 15) lines.push("key Esc");
  }
  lines.push("key Enter");
  return lines;
}

export async function checkClassPagePrint(browser, { runner, dataDir, workDir }) {
  const problems = [];
  const dir = path.join(workDir, "class-print");
  fs.rmSync(dir, { recursive: true, force: true });
  const cards = path.join(dir, "cards");
  fs.mkdirSync(cards, { recursive: true });
  try {
    execFileSync("pdftoppm", ["-v"], { stdio: "ignore" });
  } catch (e) {
    return report("class page printed (skipped: no pdftoppm; scripts/deps.sh --web installs poppler-utils)", []);
  }
  // The steady policy of game 417 is two ships in each zone: pupil 1 stands on its diamond.
  const pupils = [["Иванова Мария", 2, 2], ["Петров Пётр", 2, 1], ["Сидоров", 3, 1]];
  for (const [name, a, b] of pupils) {
    const script = path.join(dir, "game.script");
    fs.writeFileSync(script, steadyGame(name, a, b).join("\n") + "\n");
    execFileSync(runner, [script, dataDir], { env: { ...process.env, FISHERY_CARD_DIR: cards } });
  }
  const results = path.join(path.dirname(runner), "fishery-results");
  const html = path.join(dir, "class.html");
  const files = fs.readdirSync(cards).filter((n) => n.endsWith(".csv")).map((n) => path.join(cards, n));
  execFileSync(results, ["--html", html, ...files]);

  const page = await browser.newPage();
  const pdf = path.join(dir, "class.pdf");
  let layout = null;
  try {
    await page.goto("file://" + html, { waitUntil: "load" });
    // The layout the print has: the printable width of A4, print media.
    const printable = Math.floor(mmToPx(A4_WIDTH_MM - 2 * MARGIN_MM));
    await page.setViewport({ width: printable, height: 1000 });
    await page.emulateMediaType("print");
    layout = await page.evaluate(() => {
      const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; };
      const svg = document.querySelector("figure svg");
      const ctm = svg.getScreenCTM();
      const inPage = (el) => {
        const b = el.getBBox();
        const m = el.getScreenCTM ? el.getScreenCTM() : ctm;
        return { x: m.a * b.x + m.e, y: m.d * b.y + m.f, w: m.a * b.width, h: m.d * b.height };
      };
      const first = document.querySelector(".pupil");
      const steady = document.querySelector(".steady rect");
      return {
        legend: [...document.querySelectorAll(".legend span")].map((s) => ({ ...box(s), colour: s.style.getPropertyValue("--c") })),
        table: box(document.querySelector("table")),
        label: inPage(first.querySelector("text")),
        diamondCentre: (() => { const b = steady.getBBox(); return { x: ctm.a * (b.x + b.width / 2) + ctm.e, y: ctm.d * (b.y + b.height / 2) + ctm.f }; })(),
        unit: ctm.a,
        width: document.documentElement.scrollWidth,
      };
    });
    if (layout.width > printable) problems.push(`the page is ${layout.width} px wide, the print area ${printable}`);
    if (layout.table.x + layout.table.w > printable + 0.5) {
      problems.push(`the table reaches ${layout.table.x + layout.table.w} px, the print area ends at ${printable}`);
    }
    // The label starts beyond the diamond's corner (14 units from its centre across).
    if (layout.label.x < layout.diamondCentre.x + 14 * layout.unit) {
      problems.push(`point 1's number at ${layout.label.x} lies on the diamond around ${layout.diamondCentre.x}`);
    }
    await page.pdf({ path: pdf, preferCSSPageSize: true });
  } finally {
    await page.close();
  }
  execFileSync("pdftoppm", ["-r", String(DPI), "-png", "-f", "1", "-l", "1", pdf, path.join(dir, "printed")]);
  const png = fs.readdirSync(dir).find((n) => n.startsWith("printed") && n.endsWith(".png"));
  if (!png) return report("class page printed", ["pdftoppm made no picture"]);
  // Read in a blank page of the browser: its canvas decodes the PNG.
  const reader = await browser.newPage();
  try {
    const data = fs.readFileSync(path.join(dir, png)).toString("base64");
    const { width, legend } = await reader.evaluate(async (b64, squares, margin) => {
      const img = new Image();
      img.src = "data:image/png;base64," + b64;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.width; c.height = img.height;
      const ctx = c.getContext("2d");
      ctx.drawImage(img, 0, 0);
      // The middle of each legend square: 4 mm wide, at its span's left edge.
      const sq = (4 * 96) / 25.4;
      const legend = squares.map((s) => {
        const x = Math.round(margin + s.x + sq / 2), y = Math.round(margin + s.y + s.h / 2);
        const p = ctx.getImageData(x, y, 1, 1).data;
        return { want: s.colour, got: "#" + [p[0], p[1], p[2]].map((v) => v.toString(16).padStart(2, "0")).join("") };
      });
      return { width: img.width, legend };
    }, data, layout.legend, mmToPx(MARGIN_MM));
    if (Math.abs(width - Math.round(mmToPx(A4_WIDTH_MM))) > 2) problems.push(`the print is ${width} px wide, not A4`);
    for (const { want, got } of legend) {
      if (got !== want) problems.push(`a legend square prints ${got}, not ${want}`);
    }
  } finally {
    await reader.close();
  }
  return report("class page printed on A4: the legend's colours, the table within the margins, point 1 beside the diamond", problems);
}
