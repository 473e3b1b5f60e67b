// A site in the modern style read by a real browser: the command line makes a site from a small
// GEDCOM, and headless Chromium opens it from disk. The search box finds a surname typed without
// its accent and Enter lands on the person's entry; every page fits a phone's width without
// sideways scrolling, in type no smaller than 16 px; a living person's given name is nowhere in
// the site; every page is valid HTML for Tidy. With KW_SCREENSHOTS=1 or --screenshots it also
// saves pictures of the entry page, a family record page and a Descendancy List, at desktop and
// phone width, into docs/screenshots/modern-*.png.
//
// usage: node modern_site_test.mjs KINWEAVER_CLI [--screenshots]
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { Failures, SKIPPED, followFirst, launchBrowser, newPage, search } from "./chromium.mjs";

const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 375, height: 812, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const LIVING_GIVEN = "Quintessa";

const GEDCOM = `0 HEAD
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Renée /Bédard/
1 SEX F
1 BIRT
2 DATE 12 MAR 1820
2 PLAC Trois-Rivières, Québec
1 DEAT
2 DATE 1890
1 FAMS @F1@
0 @I2@ INDI
1 NAME Étienne /Lacroix/
1 SEX M
1 BIRT
2 DATE 1815
1 DEAT
2 DATE 1880
1 FAMS @F1@
0 @I3@ INDI
1 NAME Joséphine Marie /Lacroix/
1 SEX F
1 BIRT
2 DATE 1850
1 DEAT
2 DATE 1920
1 FAMC @F1@
1 FAMS @F2@
0 @I4@ INDI
1 NAME Алексей /Алексеев/
1 SEX M
1 BIRT
2 DATE 1845
1 DEAT
2 DATE 1910
1 FAMS @F2@
0 @I5@ INDI
1 NAME ${LIVING_GIVEN} /Ångström/
1 SEX F
1 BIRT
2 DATE 3 MAR 2015
1 FAMC @F2@
0 @F1@ FAM
1 HUSB @I2@
1 WIFE @I1@
1 CHIL @I3@
0 @F2@ FAM
1 HUSB @I4@
1 WIFE @I3@
1 CHIL @I5@
0 TRLR
`;

const cli = process.argv[2];
const screenshots = process.env.KW_SCREENSHOTS === "1" || process.argv.includes("--screenshots");
const root = fileURLToPath(new URL("../..", import.meta.url));
const failures = new Failures();
const work = fs.mkdtempSync(path.join(os.tmpdir(), "kw-modern-"));
const site = path.join(work, "site");
const url = (name) => pathToFileURL(path.join(site, name)).href;

function run(args) {
  console.log(`$ kinweaver-cli ${args.join(" ")}`);
  execFileSync(cli, args, { stdio: ["ignore", "inherit", "inherit"] });
}

// The screenshot of what `page` shows, as docs/screenshots/modern-<name>.png (through a .tmp
// file, so that a broken run leaves the picture before it).
async function picture(page, name) {
  const file = path.join(root, "docs", "screenshots", `modern-${name}.png`);
  fs.writeFileSync(`${file}.tmp`, await page.screenshot({ type: "png" }));
  fs.renameSync(`${file}.tmp`, file);
  console.log(`saved ${path.relative(root, file)}`);
}

// A command line without the page styles cannot make the site: nothing to test.
if (!execFileSync(cli, ["site", "--help"], { encoding: "utf8" }).includes("--style")) {
  console.log("skipped: this kinweaver-cli has no --style");
  process.exit(SKIPPED);
}

const browser = await launchBrowser();
try {
  const ged = path.join(work, "family.ged");
  fs.writeFileSync(ged, GEDCOM);
  fs.mkdirSync(site);
  // The Descendancy List first: the entry page (index.html) is the last run's, the records'.
  run(["site", ged, site, "--style", "modern", "--privacy", "living", "--type", "descendancy",
       "--start", "2", "--prefix", "desc"]);
  run(["site", ged, site, "--style", "modern", "--privacy", "living", "--type", "family",
       "--surnames"]);
  const files = fs.readdirSync(site).sort();
  const pages = files.filter((f) => /\.html?$/.test(f));
  failures.check(files.includes("index.html"), `no index.html among ${files.join(" ")}`);

  for (const f of files) {
    const text = fs.readFileSync(path.join(site, f), "utf8");
    failures.check(!text.includes(LIVING_GIVEN), `${f} names the living person`);
  }

  // The search box on the entry page, from disk.
  const page = await newPage(browser, failures, DESKTOP);
  await page.goto(url("index.html"));
  const hits = await search(page, "beda");
  const first = hits[0] ?? {};
  failures.check(/Bédard/i.test(first.text) && /Renée/.test(first.text) &&
                 /#I\d+$/.test(first.href ?? ""),
                 `"beda" found ${JSON.stringify(hits)}`);
  for (const [typed, name] of [["lacroix, jo", /Lacroix, Joséphine Marie/i],
                               ["алексеев", /Алексеев, Алексей/i]]) {
    const found = await search(page, typed);
    failures.check(found.length === 1 && name.test(found[0].text ?? ""),
                   `"${typed}" found ${JSON.stringify(found)}`);
  }
  let familyPage = null;
  if (first.href) {
    await search(page, "beda");
    if (screenshots) await picture(page, "search-desktop");
    await followFirst(page);
    const landed = await page.evaluate(() => ({
      file: decodeURIComponent(location.pathname.split("/").pop()), hash: location.hash,
      text: document.getElementById(location.hash.slice(1))?.textContent ?? null,
    }));
    const [target, hash] = first.href.split("#");
    familyPage = target;
    failures.check(landed.file === target && landed.hash === `#${hash}`,
                   `Enter went to ${landed.file}${landed.hash}, not ${first.href}`);
    failures.check(landed.text !== null && /Renée/.test(landed.text) && /Bédard/i.test(landed.text),
                   `the entry ${landed.hash} does not name Renée Bédard: ${landed.text}`);
  }

  // Every page at a phone's width.
  const phone = await newPage(browser, failures, PHONE);
  for (const name of pages) {
    await phone.goto(url(name));
    const fit = await phone.evaluate(() => ({
      scroll: document.documentElement.scrollWidth, width: window.innerWidth,
      font: parseFloat(getComputedStyle(document.body).fontSize),
    }));
    failures.check(fit.scroll <= fit.width,
                   `${name} scrolls sideways on a phone: ${fit.scroll} px wide in ${fit.width}`);
    failures.check(fit.font >= 16, `${name}: the body's type is ${fit.font} px on a phone`);
  }

  if (screenshots) {
    const descendancy = pages.find((f) => f.startsWith("desc"));
    const shots = [["entry", "index.html"], ["family", familyPage], ["descendancy", descendancy]];
    for (const [label, name] of shots) {
      if (!failures.check(name, `no page for the ${label} screenshot`)) continue;
      for (const [size, view] of [["desktop", page], ["phone", phone]]) {
        await view.goto(url(name));
        await picture(view, `${label}-${size}`);
      }
    }
  }

  // Valid HTML (the check is skipped without Tidy).
  const tidy = spawnSync(fileURLToPath(new URL("tidy_check.sh", import.meta.url)), [site],
                         { encoding: "utf8" });
  failures.check(tidy.status === 0 || tidy.status === 77, `tidy: ${tidy.stdout}${tidy.stderr}`);
} catch (e) {
  failures.check(false, e.message);
} finally {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}
failures.finish();
