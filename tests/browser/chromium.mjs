// Headless Chromium for the browser tests, driven through puppeteer-core. A test that cannot run
// here (no Chromium, no node modules) exits 77, which CTest reports as skipped.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

export const SKIPPED = 77;

export const CHROMIUM = process.env.KW_CHROMIUM || "/usr/bin/chromium";

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(SKIPPED);
}

// A browser with its own empty profile, which is removed when the browser closes.
export async function launchBrowser() {
  if (!fs.existsSync(CHROMIUM)) skip(`${CHROMIUM} is not installed`);
  let puppeteer;
  try {
    puppeteer = (await import("puppeteer-core")).default;
  } catch {
    skip("puppeteer-core is not installed (npm ci in tests/browser)");
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kw-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           `--user-data-dir=${profile}`],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The failures of a test, printed at its end; the exit status is 1 when there are any.
export class Failures {
  constructor() { this.list = []; }
  check(ok, message) {
    if (!ok) this.list.push(message);
    return ok;
  }
  finish() {
    for (const f of this.list) console.log(`FAILED: ${f}`);
    if (this.list.length === 0) console.log("all checks passed");
    process.exitCode = this.list.length === 0 ? 0 : 1;
  }
}

// A page whose script errors are counted as failures.
export async function newPage(browser, failures, viewport = { width: 1280, height: 800 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on("pageerror", (e) => failures.check(false, `script error on ${page.url()}: ${e.message}`));
  return page;
}

// Types `text` into the search box of the open page and returns the matches it lists, once the
// list has settled: [{text, href}] for the links, or the text of the list's one line.
export async function search(page, text) {
  await page.waitForSelector("#kw-q");
  await page.$eval("#kw-q", (box) => { box.value = ""; });
  await page.type("#kw-q", text);
  await page.waitForFunction(
    () => document.querySelector("#kw-hits li") !== null, { timeout: 10000 });
  await new Promise((resolve) => setTimeout(resolve, 200));  // later keys may still be landing
  return page.$$eval("#kw-hits li", (items) => items.map((li) => {
    const a = li.querySelector("a");
    return { text: a ? a.textContent : li.textContent, href: a ? a.getAttribute("href") : null,
             className: li.className };
  }));
}

// Presses Enter in the search box and waits for the page it goes to. (Chromium may give a page
// from disk a frame of its own, so the wait is for the address to change and the new page to
// be loaded rather than for one frame's navigation.)
export async function followFirst(page) {
  const before = page.url();
  await page.focus("#kw-q");
  await page.keyboard.press("Enter");
  for (let waited = 0; waited < 10000; waited += 100) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    try {
      if (page.url() !== before &&
          await page.evaluate(() => document.readyState === "complete")) return;
    } catch {
      // the page is between two documents
    }
  }
  throw new Error(`Enter on the search box left the page at ${page.url()}`);
}
