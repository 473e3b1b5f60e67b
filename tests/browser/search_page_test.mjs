// The search box in a real browser, on a small hand-made site written by kw_search_demo: the
// page opened from disk loads its data files, finds names without their accents, lists at most
// 50 matches, shows names as text and follows the first match on Enter.
//
// usage: node search_page_test.mjs KW_SEARCH_DEMO
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { Failures, followFirst, launchBrowser, newPage, search } from "./chromium.mjs";

const demo = process.argv[2];
const browser = await launchBrowser();
const failures = new Failures();
const site = fs.mkdtempSync(path.join(os.tmpdir(), "kw-search-"));
try {
  execFileSync(demo, [site]);
  failures.check(fs.existsSync(path.join(site, "search-sm.js")), "the letter s is not split");
  // The box is valid HTML (tidy_check.sh exits 77 without tidy).
  const tidy = spawnSync(fileURLToPath(new URL("tidy_check.sh", import.meta.url)), [site], { encoding: "utf8" });
  failures.check(tidy.status === 0 || tidy.status === 77, `tidy: ${tidy.stdout}`);
  const page = await newPage(browser, failures);
  await page.goto(pathToFileURL(path.join(site, "index.html")).href);

  const cases = [
    // [typed, the first match's text, its link, how many lines the list has]
    ["beda", "Bédard, Renée", "people1.htm#I2", 2],
    ["BÉDARD, pa", "Bédard, Paul Émile", "people1.htm#I3", 1],
    ["bedard emile", "Bédard, Paul Émile", "people1.htm#I3", 1],  // a given name's second word
    ["br", "Brown, </script><b>bold</b>", "people1.htm#I4", 1],     // shown as text
    ["łu", "Łukasz, Jan", "people1.htm#I5", 1],
    ["o'b", 'O\'Brien, "Polly" \\ Ann', "people1.htm#I7", 1],
    ["smith", "Smith, Child 100", "people2.htm#I100", 51],          // 50 and "more"
    ["s", "Sanders, Ann", "people1.htm#I6", 51],                      // every "s" file
    ["xyz", "No one found", null, 1],
  ];
  for (const [typed, text, href, lines] of cases) {
    const hits = await search(page, typed);
    failures.check(hits.length === lines, `"${typed}": ${hits.length} lines, not ${lines}`);
    failures.check(hits[0]?.text === text && hits[0]?.href === href,
                   `"${typed}": the first line is ${JSON.stringify(hits[0])}`);
    if (lines === 51) {
      failures.check(hits[50].className === "kw-more", `"${typed}": no line says there are more`);
    }
  }
  failures.check(await page.$eval("#kw-hits", (l) => l.querySelector("b") === null),
                 "a name's markup became part of the page");
  const years = await search(page, "bédard, r");
  failures.check(await page.$eval("#kw-hits .kw-years", (s) => s.textContent) === "1820–1890",
                 `the years are not shown: ${JSON.stringify(years)}`);

  await search(page, "beda");
  await followFirst(page);
  const landed = await page.evaluate(() => ({
    file: location.pathname.split("/").pop(), hash: location.hash,
    text: document.getElementById(location.hash.slice(1))?.textContent ?? "",
  }));
  failures.check(landed.file === "people1.htm" && landed.hash === "#I2" &&
                 landed.text.includes("Renée Bédard"),
                 `Enter went to ${JSON.stringify(landed)}`);

  // Enter pressed before the data file has come: the first match is followed once it has.
  const fresh = await newPage(browser, failures);
  await fresh.goto(pathToFileURL(path.join(site, "index.html")).href);
  await fresh.type("#kw-q", "sanders");
  await followFirst(fresh);
  failures.check(fresh.url().endsWith("people1.htm#I6"), `early Enter went to ${fresh.url()}`);
} finally {
  await browser.close();
  fs.rmSync(site, { recursive: true, force: true });
}
failures.finish();
