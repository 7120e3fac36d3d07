// The README's picture of the page: node tests/web/page_screenshot.mjs PAGE OUT.png
import path from "node:path";
import { launch, openPage, play } from "./driver.mjs";

const [pageFile, out] = process.argv.slice(2).map((a) => path.resolve(a));
const browser = await launch();
try {
  const session = await openPage(browser, pageFile, { hash: "#game=2027" });
  await session.page.setViewport({ width: 1000, height: 820 });
  await play(session, ["key x", "key F5", "key Up", "key Esc", "key F2", "mouse 470 300"], "");
  await session.page.screenshot({ path: out });
} finally {
  await browser.close();
}
