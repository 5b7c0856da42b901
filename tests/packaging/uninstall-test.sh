#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs into a prefix of its own beside files that are not ours, uninstalls with the
# manifest, and finds every installed file gone, the program's own folders gone, the others'
# files untouched and the refreshed databases without our file types and desktop entry.
. "$(dirname "$0")/lib.sh"

prefix=$QUORVEL_WORK/uninstall-prefix
home=$QUORVEL_WORK/uninstall-home
rm -rf "$prefix" "$home"
mkdir -p "$prefix/bin" "$prefix/share/doc/other" "$home"
echo keep >"$prefix/bin/other-program"
echo keep >"$prefix/share/doc/other/README"

HOME=$home XDG_DATA_HOME=$home/.local/share \
  test_install --prefix "$prefix" >"$QUORVEL_WORK/uninstall-install.log"
manifest=$QUORVEL_WORK/uninstall-manifest.txt
cp "$TEST_MANIFEST" "$manifest"
# The files below the prefix but the databases and the others' files.
ours() {
  find "$prefix" -type f ! \( -path "$prefix/share/mime/*" ! -path "$prefix/share/mime/packages/*" \) \
    ! -name mimeinfo.cache ! -name other-program ! -path "$prefix/share/doc/other/*" | sort
}
# The manifest lists every file that was put down, the manual pages made while installing too.
listed=$(sort "$manifest")
put=$(ours)
[ "$listed" = "$put" ] || fail "manifest and installed files differ: $(diff <(echo "$listed") <(echo "$put"))"
grep -q '/man1/quorvel-cli.1$' "$manifest" || fail "manual page not in the manifest"
grep -q 'de.zunt.quorvel' "$prefix/share/applications/mimeinfo.cache" || fail "desktop database not made"

cmake -DQV_MANIFEST="$manifest" -P "$QUORVEL_SOURCE/cmake/Uninstall.cmake" \
  >"$QUORVEL_WORK/uninstall.log" || fail "uninstall failed: $(cat "$QUORVEL_WORK/uninstall.log")"

while read -r f; do [ ! -e "$f" ] || fail "still there: $f"; done <"$manifest"
for d in share/quorvel share/doc/quorvel; do [ ! -e "$prefix/$d" ] || fail "folder $d left"; done
[ "$(cat "$prefix/bin/other-program")" = keep ] || fail "another program's file touched"
[ "$(cat "$prefix/share/doc/other/README")" = keep ] || fail "another package's file touched"
# What is left besides the others' files is the two databases, which no longer know us.
left=$(ours)
[ -z "$left" ] || fail "files left: $left"
! grep -rqi quorvel "$prefix/share/mime" "$prefix/share/applications" ||
  fail "the databases still name Quorvel: $(grep -rli quorvel "$prefix/share")"
[ -z "$(find "$home" -mindepth 1)" ] || fail "install or uninstall wrote into the home folder"

# A second uninstall finds nothing to remove and fails for no reason.
cmake -DQV_MANIFEST="$manifest" -P "$QUORVEL_SOURCE/cmake/Uninstall.cmake" >/dev/null ||
  fail "second uninstall failed"
rm -rf "$prefix" "$home"
finish
