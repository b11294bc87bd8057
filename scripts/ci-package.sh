#!/usr/bin/env bash
# Builds the packages in build/package (the package preset: the release build, `cpack -G DEB`,
# which makes randtable and randtable-dbgsym, and the rpm packages and the static tarball of its
# default target) and checks what no other step checks: the metadata that `dpkg-deb -I` shows and
# the files the package holds, then the installed program and its debug symbols
# (tests/package/check_debian_packages.sh); the rpm packages installed into an empty root and
# erased (tests/package/check_rpm_packages.sh); the static program alone in an empty root
# (tests/package/check_static_tarball.sh). lintian, hardening-check and rpmlint are the
# release's (scripts/release.sh), whose amd64 packages are these bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure-packages.sh cmake g++ dpkg-dev gzip binutils rpm cpio tar

fail() {
  echo "ci-package: $*" >&2
  exit 1
}

echo "== build, rpm packages, static tarball and cpack -G DEB (build/package)"
rm -f build/package/randtable_*.deb build/package/randtable-dbgsym_*.deb build/package/*.rpm \
  build/package/randtable-*.tar.gz
mkdir -p build/package
cmake --workflow --preset package >build/package/workflow.log 2>&1 ||
  { cat build/package/workflow.log >&2; fail "the package workflow failed"; }
debs=(build/package/randtable_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one randtable_*.deb in build/package"
deb=${debs[0]}
dbgsym=$(ls build/package/randtable-dbgsym_*.deb)
dpkg-deb -I "$deb"

echo "== metadata"
field() { dpkg-deb -f "$deb" "$1"; }
version=$(sed -n 's/^RANDTABLE_VERSION:INTERNAL=//p' build/package/CMakeCache.txt)
[ -n "$version" ] || fail "no RANDTABLE_VERSION in build/package/CMakeCache.txt"
[ "$(field Package)" = randtable ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
[ "$(field Priority)" = optional ] || fail "Priority is '$(field Priority)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture is '$(field Architecture)'"
field Maintainer | grep -Eq '^[^<>]+ <[^<>@ ]+@[^<> ]+>$' ||
  fail "Maintainer '$(field Maintainer)' is not \"Name <address>\""
field Depends | grep -Eq '(^|, )libc6( |,|$)' || fail "Depends '$(field Depends)' lacks libc6"
description=$(field Description)
[ -n "$(echo "$description" | head -n 1)" ] || fail "no short description"
[ "$(echo "$description" | wc -l)" -ge 2 ] || fail "no long description"
# Every package that Depends names is installed here, so the packaged program can run.
for dependency in $(field Depends | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/ //g'); do
  dpkg-query -W -f='${Status}' "$dependency" 2>/dev/null | grep -q 'install ok installed' ||
    fail "the dependency $dependency is not installed on this machine"
done

echo "== contents"
contents=$(dpkg-deb -c "$deb")
echo "$contents"
for file in ./usr/bin/randtable ./usr/share/man/man1/randtable.1.gz \
  ./usr/share/doc/randtable/copyright ./usr/share/doc/randtable/changelog.gz; do
  echo "$contents" | awk '{ print $NF }' | grep -qxF "$file" || fail "the package lacks $file"
done

echo "== the installed program and randtable-dbgsym"
sh tests/package/check_debian_packages.sh "$PWD" "$PWD/build/package" "$deb" "$dbgsym"

echo "== the rpm packages, installed into an empty root"
program=$PWD/build/package/randtable
INSTALL=yes REFERENCE=$program sh tests/package/check_rpm_packages.sh "$PWD" \
  "$PWD/build/package/check-rpm" build/package/randtable-"$version"-1.*.rpm \
  build/package/randtable-debuginfo-"$version"-1.*.rpm

echo "== the static tarball, its program alone in an empty root"
ISOLATE=yes REFERENCE=$program sh tests/package/check_static_tarball.sh "$PWD" \
  "$PWD/build/package/check-tarball" build/package/randtable-"$version"-*-linux-*.tar.gz \
  build/package/randtable-"$version"-*-linux-*.debug

echo "ci-package: $deb and $dbgsym, the rpm packages and the static tarball are well-formed"
