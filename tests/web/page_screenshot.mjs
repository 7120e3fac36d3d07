// The README's pictures of the page: node tests/web/page_screenshot.mjs PAGE OUT.png [PHONE.png
// TABLET.png], the last two of a phone upright and of a tablet on its side, with their
// on-screen keys.
import path from "node:path";
import { launch, openPage, play } from "./driver.mjs";

const [pageFile, out, phone, tablet] = process.argv.slice(2).map((a) => path.resolve(a));
const browser = await launch();
try {
  const session = await openPage(browser, pageFile, { hash: "#game=2027" });
  await session.page.setViewport({ width: 1000, height: 820 });
  await play(session, ["key x", "key F5", "key Up", "key Esc", "key F2", "mouse 470 300"], "");
  await session.page.screenshot({ path: out });
  await session.page.close();
  const touch = { hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
  for (const [file, viewport] of [[phone, { width: 390, height: 844 }], [tablet, { width: 1024, height: 768 }]]) {
    if (!file) continue;
    const s = await openPage(browser, pageFile, { hash: "#game=2027", viewport: { ...viewport, ...touch } });
    await play(s, ["click 320 175", "click 298 277", "key Up", "key Up", "key Right", "key Up"], "",
               { pointer: "touch", keys: "screen" });
    await s.page.screenshot({ path: file });
    await s.page.close();
  }
} finally {
  await browser.close();
}
