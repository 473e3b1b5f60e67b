#!/usr/bin/env bash
# Checks the files made for installing, as the distributions' tools check them.
#   check_data.sh manpages BUILD_DIR   every manual page renders without a warning, and names
#                                      every command and option its program's --help lists
#   check_data.sh desktop ENTRY        the desktop entry is valid
set -euo pipefail
fail() { echo "check_data: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is not installed ($2; scripts/deps.sh installs it)"; }

case "$1" in
  manpages)
    build=$2
    need man man-db
    # How Debian's package checker renders a page; any warning fails.
    check_page() {
      local warnings
      warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
                 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null) || fail "man failed on $1"
      [ -z "$warnings" ] || fail "$1: $warnings"
    }
    # Every option --help lists is in the page (as \-\-name).
    check_options() {
      local page=$1 help=$2 opt
      for opt in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
        grep -qF -- "${opt//-/\\-}" "$page" || fail "$page does not describe $opt"
      done
    }
    cli_page="$build/packaging/kinweaver-cli.1"
    if [ -f "$cli_page" ]; then
      check_page "$cli_page"
      cli="$build/src/cli/kinweaver-cli"
      help=$("$cli" --help)
      check_options "$cli_page" "$help"
      for cmd in $(sed -n '/^Subcommands:/,$p' <<<"$help" | awk 'NR > 1 && NF {print $1}'); do
        grep -qE "^\.BI? $cmd( |$)" "$cli_page" || fail "$cli_page has no command $cmd"
        check_options "$cli_page" "$("$cli" "$cmd" --help)"
      done
    fi
    page="$build/packaging/kinweaver.1"
    if [ -f "$page" ]; then
      check_page "$page"
      check_options "$page" "$(QT_QPA_PLATFORM=offscreen "$build/src/qt/kinweaver" --help)"
    fi
    ;;
  desktop)
    need desktop-file-validate desktop-file-utils
    desktop-file-validate "$2" || fail "$2 is not valid"
    ;;
  *) fail "unknown check $1" ;;
esac
echo "check_data $1: passed"
