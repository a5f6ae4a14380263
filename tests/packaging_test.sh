#!/usr/bin/env bash
# Installs into a temporary tree and checks it, checks the man page, builds
# the Debian package and runs the program unpacked from it.
#   tests/packaging_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The tree that cmake --install makes under DESTDIR.
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
expected="usr/bin/dodoveze
usr/share/doc/dodoveze/CHANGELOG.md
usr/share/doc/dodoveze/LICENSE
usr/share/doc/dodoveze/README.md
usr/share/man/man1/dodoveze.1.gz"
tree=$(cd "$work/stage" && find . -type f | sed 's|^\./||' | sort)
[[ "$tree" == "$expected" ]] || fail "installed tree:"$'\n'"$tree"
version=$("$work/stage/usr/bin/dodoveze" --version)
[[ "$version" == "dodoveze $(sed -n 's/^project(dodoveze VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")" ]] \
  || fail "installed --version says '$version'"

# The man page formats without a single warning.
warnings=$(zcat "$work/stage/usr/share/man/man1/dodoveze.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
[[ -z "$warnings" ]] || fail "man page warnings: $warnings"
for section in NAME SYNOPSIS DESCRIPTION KEYS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES BUGS AUTHORS COPYRIGHT; do
  grep -q "^\.SH \"\?$section\"\?$" "$source/doc/dodoveze.1" || fail "man page has no $section section"
done

# The Debian package: its files, its dependencies, and the program in it.
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in ./usr/bin/dodoveze ./usr/share/man/man1/dodoveze.1.gz ./usr/share/doc/dodoveze/LICENSE \
            ./usr/share/doc/dodoveze/README.md; do
  grep -qx -- "$file" <<<"$contents" || fail "package lacks $file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libpulse0 libasound2; do
  grep -q "$library" <<<"$depends" || fail "package does not depend on $library: $depends"
done
dpkg-deb -x "$deb" "$work/unpacked"
version=$("$work/unpacked/usr/bin/dodoveze" --version)
[[ "$version" == dodoveze\ * ]] || fail "unpacked --version says '$version'"
echo "installed tree, man page and package: all as expected"
