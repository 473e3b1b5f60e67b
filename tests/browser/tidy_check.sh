#!/usr/bin/env bash
# Checks every web page of a site folder with HTML Tidy: fails when Tidy finds an error in any
# page (warnings are printed but do not fail).
#   tests/browser/tidy_check.sh FOLDER
# Exits 77 (skipped) when tidy is not installed.
set -uo pipefail
folder=${1:?usage: tidy_check.sh FOLDER}
if ! command -v tidy >/dev/null; then
  echo "skipped: tidy is not installed"
  exit 77
fi
pages=0 bad=0
while IFS= read -r -d '' page; do
  pages=$((pages + 1))
  out=$(tidy -q -e "$page" 2>&1)
  status=$?
  [ -n "$out" ] && printf '%s:\n%s\n' "$page" "$out"
  # tidy: 0 clean, 1 warnings only, 2 errors
  if [ "$status" -ge 2 ]; then
    bad=$((bad + 1))
  fi
done < <(find "$folder" -maxdepth 1 -type f \( -name '*.htm' -o -name '*.html' \) -print0 | sort -z)
if [ "$pages" -eq 0 ]; then
  echo "no pages in $folder"
  exit 1
fi
echo "$pages pages checked, $bad with errors"
[ "$bad" -eq 0 ]
