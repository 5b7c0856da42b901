#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed AppStream metainfo validates without a single remark, also together with the
# desktop entry and the icons it names, and says what the installed tree holds: the desktop
# entry, the programs, the file types and the program's version.
# (--no-net: the screenshot's address is not fetched, as the tests run offline.)
. "$(dirname "$0")/lib.sh"
need_installed

id=de.zunt.quorvel
meta=$PREFIX/share/metainfo/$id.metainfo.xml
[ -f "$meta" ] || { echo "FAIL: no $meta" >&2; exit 1; }

# validate and validate-tree exit 0 with remarks (info, pedantic); each remark is a line "X: ".
remarks() { grep -E '^[EWIP]: ' <<<"$1" || true; }
out=$(appstreamcli validate --pedantic --no-net "$meta" 2>&1) || fail "validate: $out"
[ -z "$(remarks "$out")" ] || fail "validate: $(remarks "$out")"
out=$(appstreamcli validate-tree --pedantic --no-net "$PREFIX" 2>&1) || fail "validate-tree: $out"
[ -z "$(remarks "$out")" ] || fail "validate-tree: $(remarks "$out")"

tag() { sed -n "s|.*<$1>\(.*\)</$1>.*|\1|p" "$meta"; }
[ "$(tag id)" = "$id" ] || fail "id is '$(tag id)'"
[ "$(tag project_license)" = "GPL-3.0-or-later" ] || fail "licence is '$(tag project_license)'"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$meta")
[ -f "$PREFIX/share/applications/$launchable" ] || fail "launchable '$launchable' not installed"
grep -q '<summary xml:lang="de">' "$meta" || fail "no German summary"
grep -q '<p xml:lang="de">' "$meta" || fail "no German description"

# The programs it provides are exactly the installed ones (a build without the editor installs
# the command line alone).
provided=$(tag binary | sort | tr '\n' ' ')
installed=$({ ls "$PREFIX/bin"; [ "$QUORVEL_HAS_EDITOR" = 1 ] || echo quorvel; } | sort | tr '\n' ' ')
[ "$provided" = "$installed" ] || fail "provides '$provided', installed '$installed'"
# The file types it provides are exactly the defined ones.
provided=$(tag mediatype | sort | tr '\n' ' ')
defined=$(sed -n 's|.*<mime-type type="\([^"]*\)">.*|\1|p' "$PREFIX/share/mime/packages/quorvel.xml" |
  sort | tr '\n' ' ')
[ "$provided" = "$defined" ] || fail "provides '$provided', defined '$defined'"

# The newest release is the program's version.
if [ "$QUORVEL_HAS_CLI" = 1 ]; then
  newest=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$meta" | head -1)
  version=$("$PREFIX/bin/quorvel-cli" --version)
  grep -qF "$newest" <<<"$version" || fail "newest release $newest, the program says '$version'"
fi

finish
