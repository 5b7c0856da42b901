#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packaging agrees with the rest of the tree: the package's version is the
# program's, every build dependency is in scripts/install-deps, the homepage is the
# metainfo's, debian/rules is executable. With QUORVEL_TEST_DEB=1 (several minutes) it also
# builds the package with `make deb` into a scratch folder (lintian must show no error), looks
# at its contents, installs it with dpkg into a throw-away root (whose missing base system
# dpkg is told to overlook), runs quorvel-cli --version from there and purges it again.
. "$(dirname "$0")/lib.sh"

deb=$QUORVEL_SOURCE/debian
version=$(dpkg-parsechangelog -l "$deb/changelog" -S Version)
[ "$version" = "$QUORVEL_VERSION" ] || fail "debian/changelog has $version, the program $QUORVEL_VERSION"
[ "$(cat "$deb/source/format")" = "3.0 (native)" ] || fail "source format is not 3.0 (native)"
[ -x "$deb/rules" ] || fail "debian/rules is not executable"
grep -q 'dh \$@ --buildsystem=cmake' "$deb/rules" || fail "debian/rules does not use dh with CMake"

# The build dependencies (first alternative, without versions) are in the one list of packages.
deps=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$deb/control" | sed '$d' | sed 's/^Build-Depends://' |
  tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/^ *//; s/ *$//' | grep -v '^$\|^debhelper-compat')
[ -n "$deps" ] || fail "no Build-Depends found"
listed=$(sed -n '/^PACKAGES=(/,/^)/p' "$QUORVEL_SOURCE/scripts/install-deps" | sed 's/#.*//')
for d in $deps; do
  grep -qw -- "$d" <<<"$listed" || fail "build dependency $d is not in scripts/install-deps"
done
homepage=$(sed -n 's/^Homepage: //p' "$deb/control")
grep -qF "<url type=\"homepage\">$homepage</url>" "$QUORVEL_SOURCE/resources/de.zunt.quorvel.metainfo.xml" ||
  fail "homepage $homepage differs from the metainfo's"

if [ "${QUORVEL_TEST_DEB:-0}" = 1 ]; then
  out=$QUORVEL_WORK-deb
  make -C "$QUORVEL_SOURCE" --no-print-directory deb DEB="$out" >"$QUORVEL_WORK-deb.log" 2>&1 ||
    fail "make deb failed: $(tail -20 "$QUORVEL_WORK-deb.log")"
  package=$out/quorvel_${version}_$(dpkg --print-architecture).deb
  if [ -f "$package" ]; then
    contents=$(dpkg-deb -c "$package" | awk '{print $6}')
    for f in ./usr/bin/quorvel ./usr/bin/quorvel-cli ./usr/share/applications/de.zunt.quorvel.desktop \
        ./usr/share/metainfo/de.zunt.quorvel.metainfo.xml ./usr/share/man/man1/quorvel-cli.1.gz \
        ./usr/share/bash-completion/completions/quorvel-cli ./usr/share/zsh/vendor-completions/_quorvel-cli \
        ./usr/share/fish/vendor_completions.d/quorvel-cli.fish ./usr/share/doc/quorvel/copyright; do
      grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
    done
    root=$QUORVEL_WORK-deb-root
    rm -rf "$root"
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
    touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
    dpkg_root() { dpkg --root="$root" --force-depends --force-script-chrootless --log=/dev/null "$@"; }
    dpkg_root -i "$package" >"$QUORVEL_WORK-deb-dpkg.log" 2>&1 ||
      fail "dpkg -i failed: $(cat "$QUORVEL_WORK-deb-dpkg.log")"
    got=$("$root/usr/bin/quorvel-cli" --version) || fail "quorvel-cli --version failed in the package"
    [ "$got" = "quorvel-cli $version" ] || fail "the packaged quorvel-cli says '$got'"
    dpkg_root -P quorvel >>"$QUORVEL_WORK-deb-dpkg.log" 2>&1 || fail "dpkg -P failed"
    left=$(find "$root" -type f ! -path "$root/var/lib/dpkg/*")
    [ -z "$left" ] || fail "purging the package left $left"
    rm -rf "$root" "$out"
  else
    fail "no package $package"
  fi
fi
finish
