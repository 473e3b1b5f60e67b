#!/usr/bin/env python3
"""Modern sites of every GEDCOM file of a folder (../shared/gedcom by default), every report type:
each run must complete with its privacy audit reporting 0 found, every page must pass HTML Tidy
without errors, and every link and anchor between the files must resolve.

usage: modern_sites_check.py KINWEAVER_CLI [GEDCOM_FOLDER]
Exits 77 (skipped) when the folder or tidy is missing.
"""
import html.parser
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

TYPES = [("family", ["--surnames", "--gendex", "--notes"]), ("descendancy", []),
         ("register", ["--notes"]), ("ahnentafel", [])]


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids, self.links = set(), []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name == "id" and value:
                self.ids.add(value)
            if name in ("href", "src") and value is not None:
                self.links.append(value)


def check_site(site):
    failures = []
    parsed = {}
    for name in os.listdir(site):
        if name.endswith((".htm", ".html")):
            p = Links()
            with open(os.path.join(site, name), encoding="utf-8-sig") as f:
                p.feed(f.read())
            parsed[name] = p
    for name, p in parsed.items():
        for link in p.links:
            if ":" in link.split("#")[0] or link.startswith("mailto:"):
                continue  # outside the site
            path, _, fragment = link.partition("#")
            target = urllib.parse.unquote(path) or name
            if not os.path.exists(os.path.join(site, target)):
                failures.append(f"{name}: link to a missing file {link}")
            elif fragment and target in parsed and fragment not in parsed[target].ids:
                failures.append(f"{name}: link to a missing anchor {link}")
    tidy = subprocess.run(["tidy", "-q", "-e", *sorted(os.path.join(site, n) for n in parsed)],
                          capture_output=True, text=True)
    for line in tidy.stderr.splitlines():
        if "Error:" in line:
            failures.append(f"tidy: {line}")
    return failures, len(parsed)


def main():
    cli = sys.argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "..", "..", "shared",
                                                                   "gedcom")
    if not os.path.isdir(folder) or shutil.which("tidy") is None:
        print("no GEDCOM folder or no tidy: skipped")
        return 77
    failures, runs, pages = [], 0, 0
    with tempfile.TemporaryDirectory() as work:
        for ged in sorted(f for f in os.listdir(folder) if f.lower().endswith(".ged")):
            tree = os.path.join(work, ged + ".kwt")
            subprocess.run([cli, "new", tree], capture_output=True, check=True)
            subprocess.run([cli, "import", tree, os.path.join(folder, ged)], capture_output=True)
            for kind, flags in TYPES:
                site = os.path.join(work, ged + "-" + kind)
                os.mkdir(site)
                r = subprocess.run([cli, "generate", tree, "--type", kind, "--out", site,
                                    "--style", "modern", "--privacy", "living", *flags],
                                   capture_output=True, text=True)
                runs += 1
                if r.returncode != 0:
                    if "Select an Individual" in r.stderr:
                        continue  # a tree without individuals has no lineage reports
                    failures.append(f"{ged} {kind}: {r.stderr.strip()}")
                    continue
                if " 0 found in " not in r.stderr:
                    failures.append(f"{ged} {kind}: no clean audit in {r.stderr.strip()!r}")
                found, n = check_site(site)
                pages += n
                failures += [f"{ged} {kind}: {f}" for f in found[:20]]
                print(f"{ged} {kind}: {n} pages, {r.stderr.strip().splitlines()[-1]}")
    for f in failures:
        print("FAILED:", f)
    print(f"{runs} runs, {pages} pages, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
