#!/usr/bin/env python3
"""A page of a site read by a real browser (headless Chromium): names in Cyrillic and with
accents must come out in their own letters, which they do only when the browser takes the page
for UTF-8. Exits 77 (skipped) when Chromium is not installed.

usage: charset_test.py KINWEAVER_CLI
"""
import os
import shutil
import subprocess
import sys
import tempfile

GEDCOM = """0 HEAD
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Алексей /Алексеев/
1 SEX M
1 FAMS @F1@
0 @I2@ INDI
1 NAME Renée /Bédard/
1 SEX F
1 FAMS @F1@
0 @F1@ FAM
1 HUSB @I1@
1 WIFE @I2@
0 TRLR
"""


def run(*args):
    result = subprocess.run(args, capture_output=True, timeout=300)
    if result.returncode != 0:
        sys.exit(f"{' '.join(args)} failed: {result.stderr.decode(errors='replace')}")
    return result.stdout


def main():
    cli = sys.argv[1]
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if browser is None:
        print("Chromium is not installed: skipped")
        return 77
    with tempfile.TemporaryDirectory() as work:
        ged = os.path.join(work, "names.ged")
        with open(ged, "w", encoding="utf-8") as f:
            f.write(GEDCOM)
        tree = os.path.join(work, "names.kwt")
        site = os.path.join(work, "site")
        os.mkdir(site)
        run(cli, "new", tree)
        run(cli, "import", tree, ged)
        run(cli, "generate", tree, "--type", "family", "--out", site, "--surnames", "--privacy", "none")
        failures = []
        pages = sorted(p for p in os.listdir(site) if p.endswith(".htm"))
        if not pages:
            failures.append("no pages were written")
        for page in pages:
            dom = run(browser, "--headless", "--no-sandbox", "--disable-gpu",
                      "--user-data-dir=" + os.path.join(work, "profile"), "--dump-dom",
                      "file://" + os.path.join(site, page)).decode("utf-8")
            if page.endswith("indx.htm"):  # the index names everybody
                for name in ("Алексей", "АЛЕКСЕЕВ", "Renée", "BÉDARD"):
                    if name not in dom:
                        failures.append(f"{page}: {name!r} is not shown")
            if "Ã" in dom or "Ð" in dom:
                failures.append(f"{page}: the browser read UTF-8 as another set")
        for failure in failures:
            print(failure)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
