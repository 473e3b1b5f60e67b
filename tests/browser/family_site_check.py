#!/usr/bin/env python3
"""The family web site of a GEDCOM file (gramps-example.ged of ../shared/gedcom by default):
every source, citation, event, place and media object of the tree appears on a page, every page
passes HTML Tidy without errors, every link and anchor resolves, and the privacy audit of a run
that withholds the living finds nothing.

usage: family_site_check.py KINWEAVER_CLI [GEDCOM_FILE]
Exits 77 (skipped) when the file or tidy is missing.
"""
import html.parser
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import urllib.parse


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids, self.links = set(), []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name == "id" and value:
                self.ids.add(value)
            if name in ("href", "src") and value is not None:
                self.links.append(value)


def read_site(site):
    pages = {}
    for folder, _, files in os.walk(site):
        for name in files:
            if name.endswith((".htm", ".html")):
                path = os.path.relpath(os.path.join(folder, name), site)
                p = Page()
                with open(os.path.join(site, path), encoding="utf-8-sig") as f:
                    p.feed(f.read())
                pages[path] = p
    return pages


def broken_links(site, pages):
    failures = []
    for name, p in pages.items():
        for link in p.links:
            if ":" in link.split("#")[0]:
                continue  # outside the site
            path, _, fragment = link.partition("#")
            target = os.path.normpath(os.path.join(os.path.dirname(name),
                                                   urllib.parse.unquote(path))) if path else name
            if not os.path.exists(os.path.join(site, target)):
                failures.append(f"{name}: link to a missing file {link}")
            elif fragment and target in pages and fragment not in pages[target].ids:
                failures.append(f"{name}: link to a missing anchor {link}")
    return failures


def tidy_errors(site, pages):
    failures = []
    names = sorted(pages)
    for i in range(0, len(names), 200):
        tidy = subprocess.run(["tidy", "-q", "-e", *(os.path.join(site, n) for n in names[i:i + 200])],
                              capture_output=True, text=True)
        failures += [f"tidy: {line}" for line in tidy.stderr.splitlines() if "Error:" in line]
    return failures


def missing_records(tree, pages):
    """What of the tree no page shows, by kind."""
    ids = set()
    for p in pages.values():
        ids |= p.ids
    db = sqlite3.connect(tree)
    # The tree's own collation of names, which SQLite needs to read the indexes.
    db.create_collation("KWTEXT", lambda a, b: (a > b) - (a < b))
    counts = {}
    counts["sources"] = (db.execute("SELECT count(*) FROM Source").fetchone()[0],
                         sum(1 for (n,) in db.execute("SELECT RecNo FROM Source")
                             if f"source/{n // 1000}/{n}.html" in pages))
    counts["places"] = (db.execute("SELECT count(*) FROM Place").fetchone()[0],
                        sum(1 for (n,) in db.execute("SELECT PlaceNo FROM Place")
                            if f"place/{n // 1000}/{n}.html" in pages))
    # A citation appears as a footnote of a person page or on its source's page.
    cites = db.execute("SELECT RecNo, LineNo FROM Citation").fetchall()
    counts["citations"] = (len(cites), sum(1 for r, l in cites
                                           if f"cite-{r}-{l}" in ids or f"c{r}-{l}" in ids))
    facts = db.execute("SELECT RecNo, LineNo FROM Fact").fetchall()
    counts["events"] = (len(facts), sum(1 for r, l in facts if f"f{r}-{l}" in ids))
    media = db.execute("SELECT RecNo, LineNo, Seq FROM Media").fetchall()
    counts["media"] = (len(media), sum(1 for r, l, s in media if f"m{r}-{l}-{s}" in ids))
    return counts


def main():
    cli = sys.argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    ged = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        here, "..", "..", "..", "shared", "gedcom", "gramps-example.ged")
    if not os.path.isfile(ged) or shutil.which("tidy") is None:
        print("no GEDCOM file or no tidy: skipped")
        return 77
    failures = []
    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, "tree.kwt")
        subprocess.run([cli, "new", tree], capture_output=True, check=True)
        subprocess.run([cli, "import", tree, ged], capture_output=True, check=True)
        for privacy in ("none", "living"):
            site = os.path.join(work, "site-" + privacy)
            os.mkdir(site)
            r = subprocess.run([cli, "generate", tree, "--type", "website", "--out", site,
                                "--privacy", privacy, "--media-folder", os.path.dirname(ged)],
                               capture_output=True, text=True)
            if r.returncode != 0:
                failures.append(f"{privacy}: {r.stderr.strip()}")
                continue
            if privacy == "living" and " 0 found in " not in r.stderr:
                failures.append(f"no clean audit in {r.stderr.strip()!r}")
            pages = read_site(site)
            failures += broken_links(site, pages)[:20]
            failures += tidy_errors(site, pages)[:20]
            if privacy == "none":
                for kind, (total, shown) in missing_records(tree, pages).items():
                    print(f"{kind}: {shown} of {total} on the pages")
                    if shown != total:
                        failures.append(f"{kind}: {total - shown} of {total} on no page")
            print(f"{privacy}: {len(pages)} pages")
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
