#!/usr/bin/env bash
# Installs the build into a temporary prefix as `cmake --install` does for a user, and checks what
# the user gets: the files in their places, an installed kinweaver-cli that makes a web site of
# examples/sample.ged and carries the project's version, and an installed desktop program that
# finds its help pages from its own folder, also after the whole prefix has been moved.
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix="$tmp/usr"
cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.kinweaver.Kinweaver
expected=(bin/kinweaver-cli share/man/man1/kinweaver-cli.1.gz
          share/kinweaver/help/contents.html share/kinweaver/help/howtohelp.html
          share/kinweaver/help/10.html share/doc/kinweaver/README.md
          share/doc/kinweaver/copyright share/doc/kinweaver/changelog.gz)
desktop=false
[ -x "$build/src/qt/kinweaver" ] && desktop=true
if $desktop; then
  expected+=(bin/kinweaver share/man/man1/kinweaver.1.gz share/applications/$id.desktop
             share/icons/hicolor/scalable/apps/$id.svg share/mime/packages/$id.xml)
  for size in 48 128 256; do expected+=(share/icons/hicolor/${size}x$size/apps/$id.png); done
fi
for f in "${expected[@]}"; do [ -f "$prefix/$f" ] || fail "missing $f"; done
for f in bin/kinweaver-cli bin/kinweaver; do
  [ ! -e "$prefix/$f" ] || [ -x "$prefix/$f" ] || fail "$f is not executable"
done

if $desktop; then
  # Each PNG is as large as the folder it lies in says (width and height from the PNG header).
  for size in 48 128 256; do
    read -r w h < <(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/${size}x$size/apps/$id.png" |
                    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$w $h" = "$size $size" ] || fail "the ${size}x$size icon is ${w}x$h"
  done
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry not valid"
  # The shared MIME database accepts the file type and makes the tree type of it.
  out=$(update-mime-database "$prefix/share/mime" 2>&1) || fail "update-mime-database: $out"
  [ -f "$prefix/share/mime/application/x-kinweaver-tree.xml" ] || fail "no tree file type"
  # A tree is known by the mark in its header, whatever its name; another SQLite file is not.
  "$prefix/bin/kinweaver-cli" new "$tmp/tree.kwt" >/dev/null
  cp "$tmp/tree.kwt" "$tmp/tree.dat"
  cp "$tmp/tree.kwt" "$tmp/other.dat"
  printf '\0\0\0\0' | dd of="$tmp/other.dat" bs=1 seek=68 conv=notrunc status=none
  type_of() {
    XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$tmp/none" \
      gio info -a standard::content-type "$1" | sed -n 's/.*content-type: //p'
  }
  for want in tree.dat:application/x-kinweaver-tree other.dat:application/vnd.sqlite3; do
    got=$(type_of "$tmp/${want%%:*}")
    [ "$got" = "${want#*:}" ] || fail "${want%%:*} is taken for $got"
  done
fi

# The installed command-line program: its version, and a web site made of the sample.
out=$("$prefix/bin/kinweaver-cli" --version)
[ "$out" = "kinweaver-cli $version" ] || fail "--version says \"$out\""
first=$("$prefix/bin/kinweaver-cli" site "$source/examples/sample.ged" "$tmp/site" | head -n 1)
[ -f "$first" ] || fail "site made no first page (\"$first\")"
[ -f "$tmp/site/index.html" ] && [ -f "$tmp/site/person/0/1.html" ] || fail "site pages missing"
grep -q "with Kinweaver v$version" "$tmp/site/index.html" ||
  fail "the pages do not carry version $version"

# The installed desktop program finds its help from its own folder, wherever the prefix lies.
if $desktop; then
  export QT_QPA_PLATFORM=offscreen
  help=$("$prefix/bin/kinweaver" --help-folder)
  [ "$help" = "$prefix/share/kinweaver/help" ] || fail "help folder \"$help\", not under $prefix"
  mkdir "$tmp/elsewhere"
  mv "$prefix" "$tmp/elsewhere/prefix"
  help=$("$tmp/elsewhere/prefix/bin/kinweaver" --help-folder)
  [ "$help" = "$tmp/elsewhere/prefix/share/kinweaver/help" ] ||
    fail "moved prefix: help folder \"$help\""
fi
echo "install test: passed"
