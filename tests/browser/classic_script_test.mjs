// Classic pages read by a real browser with hostile texts in them: a banner title typed with a
// script in it, a preset title made from a name that is an image with an error handler, and
// links whose scheme is spelled with character references. Headless Chromium opens every page
// the runs wrote; no script of theirs may run (no dialog, no mark set on the window). The
// entity-spelled schemes never reach a page: the options command refuses them, and a run from a
// stored record that holds one fails without writing the link.
//
// usage: node classic_script_test.mjs KINWEAVER_CLI
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { Failures, launchBrowser, newPage } from "./chromium.mjs";

const cli = process.argv[2];
const failures = new Failures();
const work = fs.mkdtempSync(path.join(os.tmpdir(), "kw-classic-script-"));

const MARK = "window.__kwScriptRan=1";
const GEDCOM = `0 HEAD
1 CHAR UTF-8
0 @I1@ INDI
1 NAME <img src=x onerror=${MARK}> /Smith/
1 SEX M
1 BIRT
2 DATE 1820
1 FAMS @F1@
0 @I2@ INDI
1 NAME Mary /Jones/
1 SEX F
1 FAMS @F1@
0 @I3@ INDI
1 NAME <script>${MARK}</script> /Smith/
1 SEX F
1 FAMC @F1@
0 @F1@ FAM
1 HUSB @I1@
1 WIFE @I2@
1 CHIL @I3@
0 TRLR
`;

function run(args) {
  return spawnSync(cli, args, { encoding: "utf8" });
}

const tree = path.join(work, "tree.kwt");
const ged = path.join(work, "hostile.ged");
fs.writeFileSync(ged, GEDCOM);
for (const args of [["new", tree], ["import", tree, ged], ["options", tree, "UseTitle=1", "BannTitle=Stored"]]) {
  const r = run(args);
  if (!failures.check(r.status === 0, `${args[0]}: ${r.stderr}`)) {
    failures.finish();
    process.exit();
  }
}

// The runs: a typed title with a script; the preset title of a lineage report from a person
// whose name is markup; the family records with the names in their pages.
const runs = [
  ["--type", "family", "--surnames", "--title", `<script>${MARK}</script>Our family`],
  ["--type", "descendancy", "--start", "1"],
  ["--type", "register", "--start", "1"],
  ["--type", "ahnentafel", "--start", "3"],
];
const pages = [];
runs.forEach((extra, i) => {
  const out = path.join(work, `site${i}`);
  fs.mkdirSync(out);
  const r = run(["generate", tree, "--out", out, "--style", "classic", "--privacy", "none",
                 ...extra]);
  failures.check(r.status === 0, `generate ${extra.join(" ")}: ${r.stderr}`);
  for (const name of fs.readdirSync(out)) {
    if (name.endsWith(".htm")) pages.push(path.join(out, name));
  }
});
failures.check(pages.length >= 4, `only ${pages.length} pages were written`);

// Links with the scheme spelled by character references: refused by the options' checks...
const schemes = ["&#106;avascript:alert(1)", "&#x6A;avascript:alert(1)", "java&#x09;script:alert(1)",
                 "javascript&colon;alert(1)", "&#106avascript:alert(1)"];
for (const url of schemes) {
  const r = run(["options", tree, "UseURLOption=1", `HomeURL=${url}`, "HomeTextSel=1",
                 "HomeText=<Home>"]);
  failures.check(r.status === 1 && r.stderr.includes("Script Not Allowed as URL"),
                 `options took HomeURL=${url}: ${r.stderr}`);
}

// ...and a stored record that holds one anyway (written past the program) makes no page.
const sqlite = spawnSync("sqlite3", ["-version"]);
if (sqlite.status === 0) {
  for (const url of schemes) {
    const set = spawnSync("sqlite3", [tree,
      `UPDATE Options SET UseURLOption = 1, HomeTextSel = 1, HomeImageSel = 0, ` +
      `HomeText = '<Home>', HomeURL = '${url.replaceAll("'", "''")}'`], { encoding: "utf8" });
    if (!failures.check(set.status === 0, `sqlite3: ${set.stderr}`)) break;
    const out = path.join(work, "stored");
    fs.rmSync(out, { recursive: true, force: true });
    fs.mkdirSync(out);
    const r = run(["generate", tree, "--out", out, "--type", "family", "--style", "classic"]);
    failures.check(r.status === 1, `a run with the stored HomeURL ${url} succeeded`);
    for (const name of fs.readdirSync(out)) {
      const text = fs.readFileSync(path.join(out, name), "utf8");
      failures.check(!text.includes(url), `${name} holds the link ${url}`);
    }
  }
} else {
  console.log("sqlite3 is not installed: the stored-record case is left out");
}

const browser = await launchBrowser();
try {
  const page = await newPage(browser, failures);
  page.on("dialog", async (dialog) => {
    failures.check(false, `a dialog opened on ${page.url()}: ${dialog.message()}`);
    await dialog.dismiss();
  });
  for (const file of pages) {
    await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
    await new Promise((resolve) => setTimeout(resolve, 100));  // an image's error handler
    const ran = await page.evaluate(() => window.__kwScriptRan === 1);
    failures.check(!ran, `a script ran on ${path.basename(path.dirname(file))}/${path.basename(file)}`);
  }
  console.log(`${pages.length} classic pages opened`);
} finally {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}
failures.finish();
