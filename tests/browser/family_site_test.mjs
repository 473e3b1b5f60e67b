// The family web site read by a real browser: the command line makes the site of a small GEDCOM
// with a source, a picture and four generations, and headless Chromium opens it from disk. A
// person page fits a phone's width and a desktop's; a footnote reaches its source and the
// source leads back to the footnote; the gallery shows the picture's thumbnail; the pedigree
// chart's boxes lead to the ancestors' pages; the search finds people by any part of their
// names. With KW_SCREENSHOTS=1 or --screenshots it saves a person page at desktop and phone
// width as docs/screenshots/site-person-desktop.png and site-person-phone.png.
//
// usage: node family_site_test.mjs KINWEAVER_CLI [--screenshots]
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { Failures, launchBrowser, newPage, search } from "./chromium.mjs";

const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 375, height: 812, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// A 2x2 PNG.
const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGM44KAARAwQCgAiDgSBEZgp1QAAAABJRU5ErkJggg==",
  "base64");

const GEDCOM = `0 HEAD
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Louise Charlotte /Alvarado/
1 SEX F
1 BIRT
2 DATE 12 MAR 1850
2 PLAC Sevilla, Andalucía, España
2 SOUR @S1@
3 PAGE folio 12
1 DEAT
2 DATE ABT 1920
1 NOTE She kept <b>the</b> family letters.
2 CONT A second line.
1 OBJE @O1@
1 FAMC @F1@
0 @I2@ INDI
1 NAME Charles /Alvarado/
1 SEX M
1 BIRT
2 DATE 1820
1 DEAT
2 DATE 1890
1 FAMS @F1@
1 FAMC @F2@
0 @I3@ INDI
1 NAME Inés /Núñez/
1 SEX F
1 BIRT
2 DATE 1825
1 DEAT
2 DATE 1895
1 FAMS @F1@
0 @I4@ INDI
1 NAME José /Alvarado/
1 SEX M
1 BIRT
2 DATE 1790
1 DEAT
2 DATE 1860
1 FAMS @F2@
0 @F1@ FAM
1 HUSB @I2@
1 WIFE @I3@
1 CHIL @I1@
1 MARR
2 DATE 1848
0 @F2@ FAM
1 HUSB @I4@
1 CHIL @I2@
0 @S1@ SOUR
1 TITL Parish register of Santa Ana
1 AUTH The parish
0 @O1@ OBJE
1 FILE portrait.png
2 FORM png
2 TITL Louise as a girl
0 TRLR
`;

const cli = process.argv[2];
const screenshots = process.env.KW_SCREENSHOTS === "1" || process.argv.includes("--screenshots");
const root = fileURLToPath(new URL("../..", import.meta.url));
const failures = new Failures();
const work = fs.mkdtempSync(path.join(os.tmpdir(), "kw-family-site-"));
const site = path.join(work, "site");
const url = (name) => pathToFileURL(path.join(site, name)).href;
const fileOf = (href) =>
  href.startsWith("file:") ? path.relative(site, fileURLToPath(href.split("#")[0])) : href;

async function picture(page, name) {
  const file = path.join(root, "docs", "screenshots", `site-person-${name}.png`);
  fs.writeFileSync(`${file}.tmp`, await page.screenshot({ type: "png", fullPage: true }));
  fs.renameSync(`${file}.tmp`, file);
  console.log(`saved ${path.relative(root, file)}`);
}

async function go(page, selector) {
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }).catch(() => {}),
                     page.click(selector)]);
  // A link within the page changes only the address's hash.
  await new Promise((resolve) => setTimeout(resolve, 200));
  return page.evaluate(() => ({ href: location.href, hash: location.hash,
                                target: location.hash ? document.getElementById(
                                    decodeURIComponent(location.hash.slice(1))) !== null : true }));
}

const browser = await launchBrowser();
try {
  const ged = path.join(work, "family.ged");
  fs.writeFileSync(ged, GEDCOM);
  fs.writeFileSync(path.join(work, "portrait.png"), PNG);
  execFileSync(cli, ["site", ged, site, "--privacy", "none"], { stdio: "inherit" });
  const person = "person/0/1.html";

  // The person page at both widths.
  for (const [size, viewport] of [["desktop", DESKTOP], ["phone", PHONE]]) {
    const page = await newPage(browser, failures, viewport);
    await page.goto(url(person));
    const fit = await page.evaluate(() => ({
      scroll: document.documentElement.scrollWidth, width: window.innerWidth,
      title: document.querySelector("h1")?.textContent ?? "",
      note: document.querySelector("section.notes p")?.innerHTML ?? "",
    }));
    failures.check(fit.scroll <= fit.width, `${size}: ${fit.scroll} px wide in ${fit.width}`);
    failures.check(/Louise Charlotte Alvarado/i.test(fit.title), `${size}: title ${fit.title}`);
    failures.check(fit.note.includes("&lt;b&gt;the&lt;/b&gt;") && fit.note.includes("<br>"),
                   `${size}: the note reads ${fit.note}`);
    if (screenshots) await picture(page, size);
    await page.close();
  }

  const page = await newPage(browser, failures, DESKTOP);
  // A footnote reaches its source, and the source leads back.
  await page.goto(url(person));
  let at = await go(page, "section.facts sup a");
  failures.check(at.hash.startsWith("#cite-") && at.target, `the reference went to ${at.href}`);
  at = await go(page, `${decodeURIComponent(at.hash)} a[href*="source/"]`);
  failures.check(fileOf(at.href).startsWith("source/") && at.target,
                 `the footnote's source link went to ${at.href}`);
  const sourceText = await page.evaluate(() => document.querySelector("main").textContent);
  failures.check(/Parish register of Santa Ana/.test(sourceText) && /folio 12/.test(sourceText),
                 `the source page reads ${sourceText}`);
  at = await go(page, `${decodeURIComponent(at.hash)} a`);
  failures.check(fileOf(at.href) === person && at.hash.startsWith("#cite-") && at.target,
                 `the source page led back to ${at.href}`);

  // The gallery shows the thumbnail.
  await page.goto(url("media.html"));
  const images = await page.$$eval("ul.gallery img", (list) => list.map((img) => img.naturalWidth));
  failures.check(images.length === 1 && images[0] > 0, `the gallery's images: ${images}`);

  // The pedigree chart's links.
  await page.goto(url(person));
  const boxes = await page.$$eval("svg.pedigree a", (list) => list.map((a) => a.getAttribute("href")));
  failures.check(boxes.length === 3, `the pedigree links ${boxes}`);
  at = await go(page, "svg.pedigree a");
  const landed = await page.evaluate(() => document.querySelector("h1").textContent);
  failures.check(/Charles Alvarado|Inés Núñez|José Alvarado/i.test(landed),
                 `the pedigree box led to ${at.href} (${landed})`);

  // The search, from a page two folders down.
  await page.goto(url(person));
  for (const [typed, expected] of [["louise", ["Louise Charlotte Alvarado"]],
                                   ["charles alvarado", ["Charles Alvarado"]],
                                   ["CHARLOTTE louise", ["Louise Charlotte Alvarado"]],
                                   ["nunez", ["Inés Núñez"]],
                                   ["alv", ["Charles Alvarado", "José Alvarado",
                                            "Louise Charlotte Alvarado"]]]) {
    const hits = await search(page, typed);
    const names = hits.map((h) => (h.text ?? "").toLowerCase()).sort();
    failures.check(JSON.stringify(names) === JSON.stringify(expected.map((n) => n.toLowerCase())),
                   `"${typed}" found ${JSON.stringify(hits)}`);
  }
  const hits = await search(page, "louise");
  if (hits[0]?.href) {
    await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click("#kw-hits a")]);
    failures.check(fileOf(page.url()) === person, `the hit led to ${page.url()}`);
  }
} finally {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}
failures.finish();
