import { pathToFileURL } from "node:url";
import { launchBrowser } from "./chromium.mjs";
const browser = await launchBrowser();
const page = await browser.newPage();
await page.goto(pathToFileURL("/tmp/kwsb/index.html").href);
for (const f of ["FRsearch-sm.js", "FRsearch-qu.js", "FRsearch-qj.js", "FRsearch-pe.js", "FRsearch-qu.js", "FRsearch-qj.js"]) {
  const r = await page.evaluate(async (f) => {
    let rows; window.kwSearchRows = (k, r) => { rows = r; };
    const t0 = performance.now();
    await new Promise((res) => { const s = document.createElement("script"); s.src = f + "?" + Math.random(); s.onload = res; s.onerror = res; document.head.appendChild(s); });
    const t1 = performance.now();
    if (typeof rows === "string") rows = JSON.parse(rows);
    const t2 = performance.now();
    return [f, rows.length, Math.round(t1 - t0), Math.round(t2 - t1)];
  }, f);
  console.log(r.join(" "));
}
await browser.close();
