#!/usr/bin/env bash
# Checks the artefacts of a release in build/dist as a user gets them (scripts/release.sh runs
# it): lintian and hardening-check on every Debian package, rpmlint on every rpm package; for
# amd64 and each cross target the Debian and rpm packages and the static tarball
# (tests/package/check_*.sh), unpacked without root, their programs run (under qemu-user) against
# the amd64 Debian package's program and each report resolved with the debug package or file;
# the amd64 rpm packages installed into an empty root (as root), the amd64 static program alone
# in one; the Windows zip under Wine; and README.md's install table on build/dist.
#   scripts/release-checks.sh VERSION DEBIAN_VERSION SOURCE.rpm [TRIPLET...]
# SOURCE.rpm, the source package that rpmbuild made beside them, is checked with them (it is no
# artefact of the release: the source tarball holds the spec).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 3 ] || { echo "usage: $0 VERSION DEBIAN_VERSION SOURCE.rpm [TRIPLET...]" >&2; exit 2; }
version=$1 debian_version=$2 source_rpm=$3
shift 3
dist=build/dist
scratch=$PWD/build/release-checks
rm -rf "$scratch"
mkdir -p "$scratch"

# lintian with info and pedantic tags shown: any error or warning tag, and any hardening-* tag,
# fails (its own note that it runs as root is no finding).
echo "== lintian"
for deb in "$dist"/*.deb; do
  echo "lintian -I --pedantic $deb"
  tags=$(lintian -I --pedantic "$deb" 2>&1 | grep -v '^running with root privileges' || true)
  [ -z "$tags" ] || echo "$tags"
  ! echo "$tags" | grep -q -e '^[EW]: ' -e ' hardening-' || { echo "lintian: $deb fails" >&2; exit 1; }
done
echo "== hardening-check"
bash scripts/hardening-check.sh "$dist"/randtable_*.deb
echo "== rpmlint"
bash scripts/rpmlint-check.sh "$dist"/*.rpm "$source_rpm"

# The helper that checks a program's random table against the model of its seed, from the
# tests' own sources.
echo "== seeded_table_check"
cmake -S . -B "$scratch/tools" -DBUILD_TESTING=ON -DRANDTABLE_BENCHMARKS=OFF \
  -DRANDTABLE_WINE_TESTS=OFF >"$scratch/tools.log" 2>&1 &&
  cmake --build "$scratch/tools" --target seeded_table_check -j "$(nproc)" >>"$scratch/tools.log" 2>&1 ||
  { tail -n 30 "$scratch/tools.log" >&2; echo "release-checks: seeded_table_check failed" >&2; exit 1; }
export SEEDED_TABLE_CHECK=$scratch/tools/tests/package/seeded_table_check

build_architecture=$(dpkg --print-architecture)
dpkg-deb -x "$dist/randtable_${debian_version}_$build_architecture.deb" "$scratch/reference"
export REFERENCE=$scratch/reference/usr/bin/randtable
# check_architecture TRIPLET DEBIAN-ARCH RPM-ARCH EMULATOR: the artefacts of one architecture;
# EMULATOR is "" for this machine's programs.
check_architecture() {
  local triplet=$1 arch=$2 rpm_arch=$3 emulator=$4 folder=$scratch/$1
  echo "== $triplet: the Debian packages, the rpm packages and the static tarball"
  local tools=() where=(ISOLATE=yes) install=() with_libraries=""
  if [ -n "$emulator" ]; then
    tools=(ADDR2LINE="$triplet-addr2line" READELF="$triplet-readelf" OBJDUMP="$triplet-objdump")
    where=(RANDTABLE_EMULATOR="$emulator")
    with_libraries="$emulator -L /usr/$triplet"
  elif [ "$(id -u)" -eq 0 ]; then
    install=(INSTALL=yes)
  fi
  env ${tools[@]+"${tools[@]}"} RANDTABLE_EMULATOR="$with_libraries" \
    sh tests/package/check_debian_packages.sh "$PWD" "$folder/deb" \
    "$dist/randtable_${debian_version}_$arch.deb" "$dist/randtable-dbgsym_${debian_version}_$arch.deb"
  env ${tools[@]+"${tools[@]}"} ${install[@]+"${install[@]}"} RANDTABLE_EMULATOR="$with_libraries" \
    sh tests/package/check_rpm_packages.sh "$PWD" "$folder/rpm" \
    "$dist/randtable-$version-1.$rpm_arch.rpm" "$dist/randtable-debuginfo-$version-1.$rpm_arch.rpm"
  env ${tools[@]+"${tools[@]}"} "${where[@]}" sh tests/package/check_static_tarball.sh "$PWD" \
    "$folder/tarball" "$dist/randtable-$version-$triplet.tar.gz" \
    "$dist/randtable-$version-$triplet.debug"
}
check_architecture x86_64-linux-gnu "$build_architecture" "$(rpm --eval %_arch)" ""
# The seed's model is checked on this machine's programs only.
unset SEEDED_TABLE_CHECK
for target in "$@"; do
  read -r arch emulator rpm_arch < <(awk -v target="$target" '!/^#/ && $1 == target { print $2, $3, $5 }' \
    cmake/cross-targets.txt)
  check_architecture "$target" "$arch" "$rpm_arch" "$emulator"
done

echo "== the Windows zip"
WINEPREFIX=$scratch/wineprefix WINEDEBUG=-all sh tests/package/check_windows_zip.sh \
  "$dist/randtable-$version-win32.zip" "$PWD" "$scratch/zip"
WINEPREFIX=$scratch/wineprefix wineserver -k 2>/dev/null || true
echo "== README.md's install table"
WINEPREFIX=$scratch/wineprefix WINEDEBUG=-all sh tests/package/check_install_table.sh "$PWD" \
  "$scratch/install-table" "$dist"
WINEPREFIX=$scratch/wineprefix wineserver -k 2>/dev/null || true
echo "release-checks: every artefact of $dist passes"
