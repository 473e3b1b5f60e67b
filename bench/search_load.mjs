// Times the search box of the modern pages in headless Chromium on the files search_bench kept:
// for each query, from typing it to the list showing its matches (the first query of a letter
// loads that letter's data file; a second query of the letter finds it loaded).
//
// usage: node bench/search_load.mjs FOLDER   (puppeteer-core from tests/browser: npm ci there)
import path from "node:path";
import { pathToFileURL } from "node:url";
import { launchBrowser } from "../tests/browser/chromium.mjs";

const folder = process.argv[2];
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(path.join(path.resolve(folder), "index.html")).href);
  await page.waitForSelector("#kw-q");
  for (const query of ["s", "smi", "smith", "b", "be", "bedard", "ł", "m", "ma", "zi"]) {
    const ms = await page.evaluate(async (q) => {
      const box = document.getElementById("kw-q");
      const list = document.getElementById("kw-hits");
      list.textContent = "";
      const start = performance.now();
      box.value = q;
      box.dispatchEvent(new Event("input"));
      while (!list.firstChild) await new Promise((resolve) => setTimeout(resolve, 1));
      return { ms: performance.now() - start, lines: list.children.length };
    }, query);
    console.log(`${query.padEnd(8)} ${ms.ms.toFixed(0).padStart(5)} ms  ${ms.lines} lines`);
  }
} finally {
  await browser.close();
}
