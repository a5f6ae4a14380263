#!/usr/bin/env bash
# Installs into a temporary tree and removes it again, checks the man page,
# builds the Debian package for this release and checks it (lintian, strip,
# hardening) and runs the program unpacked from it.
#   tests/packaging_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
version=$(sed -n 's/^project(dodoveze VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
tree_of() { (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | sort); }

# A program that is stripped of its symbols and of the compilers' notes.
check_stripped() {  # binary
  local kind sections
  kind=$(file -L "$1")
  grep -q ', stripped' <<<"$kind" || fail "$1 is not stripped: $kind"
  sections=$(readelf -S -W "$1")
  ! grep -qE ' \.(comment|note) ' <<<"$sections" || fail "$1 keeps a .comment or .note section"
}

# make install's script into a DESTDIR holding one directory of its own, then
# uninstall: everything the install made goes, the directory that was there
# stays, and nothing it records lands in the build directory.
stage=$work/stage
mkdir -p "$stage/usr/share/man/man1"
touch "$stage/usr/share/man/man1/other.1"
before=$(tree_of "$stage")
DESTDIR=$stage INSTALL_RECORD=$work/record "$source/tools/install-build" install "$build" /usr >/dev/null
expected="usr/bin/dodoveze
usr/share/doc/dodoveze/README.md
usr/share/doc/dodoveze/changelog.gz
usr/share/doc/dodoveze/copyright
usr/share/man/man1/dodoveze.1.gz
usr/share/man/man1/other.1"
tree=$(cd "$stage" && find . -type f | sed 's|^\./||' | sort)
[[ "$tree" == "$expected" ]] || fail "installed tree:"$'\n'"$tree"
check_stripped "$stage/usr/bin/dodoveze"
installed_version=$("$stage/usr/bin/dodoveze" --version)
[[ "$installed_version" == "dodoveze $version" ]] || fail "installed --version says '$installed_version'"
# The short options are the long ones; an unknown one is named, status 2.
program=$stage/usr/bin/dodoveze
[[ "$("$program" -h)" == "$("$program" --help)" ]] || fail "-h is not --help"
[[ "$("$program" -V)" == "$("$program" --version)" ]] || fail "-V is not --version"
status=0
complaint=$("$program" --foo 2>&1 >/dev/null) || status=$?
[[ $status -eq 2 && "$complaint" == "dodoveze: unknown option '--foo'"$'\n'* ]] ||
  fail "--foo gave status $status and: $complaint"
[[ ! -e "$build/install_record.txt" ]] || ! grep -q "$work" "$build/install_record.txt" ||
  fail "the test's install was recorded in the build directory"
INSTALL_RECORD=$work/record "$source/tools/install-build" uninstall "$build" >/dev/null
after=$(tree_of "$stage")
[[ "$after" == "$before" ]] || fail "after uninstall:"$'\n'"$after"$'\n'"before install:"$'\n'"$before"

# The copyright file is Debian's machine-readable form and holds the licence.
head -n 1 "$source/doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "doc/copyright is not in the machine-readable form"
licence=$(sed -n '/^Permission is hereby/,$p' "$source/LICENSE")
copied=$(sed -n '/^ Permission is hereby/,$p' "$source/doc/copyright" | sed 's/^ //; s/^\.$//')
[[ "$licence" == "$copied" ]] || fail "doc/copyright's licence text differs from LICENSE"

# The man page formats without a single warning.
warnings=$(groff -man -Tutf8 -ww -z "$source/doc/dodoveze.1" 2>&1)
[[ -z "$warnings" ]] || fail "man page warnings: $warnings"
for section in NAME SYNOPSIS DESCRIPTION KEYS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES BUGS AUTHORS COPYRIGHT; do
  grep -q "^\.SH \"\?$section\"\?$" "$source/doc/dodoveze.1" || fail "man page has no $section section"
done

# The Debian package, built as make deb builds it: its name and version carry
# the release, its files, its dependencies, the program hardened and
# stripped, lintian without an error or a warning, and the program in it.
deb=$("$source/tools/build-deb" "$work/package-build" 2>"$work/build-deb.log" | tail -n 1) ||
  { cat "$work/build-deb.log" >&2; fail "tools/build-deb failed"; }
name=$(basename "$deb")
[[ "$name" =~ ^dodoveze_${version//./\\.}-1~(deb[0-9a-z]+|ubuntu[0-9.]+)_[a-z0-9]+\.deb$ ]] ||
  fail "the package's name does not say its release: $name"
package_version=$(dpkg-deb -f "$deb" Version)
[[ "$name" == "dodoveze_${package_version}_$(dpkg-deb -f "$deb" Architecture).deb" ]] ||
  fail "the package's name $name does not match its version $package_version"
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
expected="./usr/bin/dodoveze
./usr/share/doc/dodoveze/README.md
./usr/share/doc/dodoveze/changelog.Debian.gz
./usr/share/doc/dodoveze/changelog.gz
./usr/share/doc/dodoveze/copyright
./usr/share/man/man1/dodoveze.1.gz"
[[ "$contents" == "$expected" ]] || fail "package files:"$'\n'"$contents"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q libc6 <<<"$depends" || fail "package does not depend on libc6: $depends"
# The sound libraries are loaded at run time: recommended, and not needed to start.
recommends=$(dpkg-deb -f "$deb" Recommends)
for library in libpulse0 libasound2; do
  grep -q "$library" <<<"$recommends" || fail "package does not recommend $library: $recommends"
  ! grep -q "$library" <<<"$depends" || fail "package depends on $library: $depends"
done
dpkg-deb -x "$deb" "$work/unpacked"
binary=$work/unpacked/usr/bin/dodoveze
check_stripped "$binary"
# (Each listing is read whole first: grep -q stopping early would fail the pipe.)
dynamic=$(readelf -d -W "$binary")
grep -q 'FLAGS_1.*NOW.*PIE' <<<"$dynamic" || fail "the packaged program is not PIE with bindnow"
headers=$(readelf -l -W "$binary")
grep -q GNU_RELRO <<<"$headers" || fail "the packaged program has no RELRO"
symbols=$(readelf --dyn-syms -W "$binary")
grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "the packaged program has no fortified calls"
changelog_version=$(zcat "$work/unpacked/usr/share/doc/dodoveze/changelog.Debian.gz" | sed -n '1s/^dodoveze (\(.*\)) .*/\1/p')
[[ "$changelog_version" == "$package_version" ]] || fail "changelog.Debian.gz is for $changelog_version"
unpacked_version=$("$binary" --version)
[[ "$unpacked_version" == "dodoveze $version" ]] || fail "unpacked --version says '$unpacked_version'"
if command -v lintian >/dev/null 2>&1; then
  tags=$(lintian --info --fail-on error,warning "$deb" 2>/dev/null) || fail "lintian:"$'\n'"$tags"
  [[ -z "$tags" ]] || echo "lintian's notes:"$'\n'"$tags"
else
  echo "lintian is not installed: the package was not checked by it"
fi
echo "install and uninstall, man page and package: all as expected"
