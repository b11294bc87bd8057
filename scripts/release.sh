#!/usr/bin/env bash
# Makes a release of the checked-out commit into build/dist: for amd64 (built natively) and for
# each architecture of cmake/cross-targets.txt (cross-compiled) the Debian packages randtable and
# randtable-dbgsym, the rpm packages randtable and randtable-debuginfo, and the static tarball
# randtable-VERSION-TRIPLET.tar.gz with its debug file randtable-VERSION-TRIPLET.debug; the
# Windows zip; the source tarball randtable-VERSION.tar.gz; and SHA256SUMS over them. Every Debian package is checked with lintian and
# hardening-check, every rpm package with rpmlint; each architecture's rpm packages and tarball
# are unpacked and their programs run (under qemu-user, without the target's libraries for the
# static one) against the amd64 Debian package's program (tests/package); the amd64 rpm packages
# are installed into an empty root and the amd64 static program runs alone in one. Installs what
# it needs (as root) and works from a fresh clone.
#
# Usage: scripts/release.sh [--maintainer "Name <address>"] [--targets "TRIPLET..."] [--no-checks]
#   --maintainer  the packages' Maintainer (default: $RANDTABLE_MAINTAINER, or else the
#                 placeholder of cmake/Packaging.cmake, with a warning)
#   --targets     the cross-compiled architectures, as GNU triplets (default: every one of
#                 cmake/cross-targets.txt)
#   --no-checks   none of the checks (for a second release of the same bytes)
#   -h, --help    this text, and nothing else
#
#   build/package                  amd64: the package preset
#   build/cross-package/TRIPLET    each other architecture: the cross-package preset
#   build/release-checks           the checks' scratch folders
#   build/windows                  randtable-VERSION-win32.zip: the windows preset
# Every archive is dated by the commit (SOURCE_DATE_EPOCH) and the build folders are mapped out
# of the debug information, so two runs on one commit give the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

targets=$(awk '!/^#/ { print $1 }' cmake/cross-targets.txt)
checks=yes
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help)
      awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
      exit 0
      ;;
    --maintainer)
      export RANDTABLE_MAINTAINER=${2:?--maintainer takes \"Name <address>\"}
      shift 2
      ;;
    --targets)
      targets=${2:?--targets takes GNU triplets}
      shift 2
      ;;
    --no-checks)
      checks=no
      shift
      ;;
    *)
      echo "release: unknown argument $1 (see --help)" >&2
      exit 2
      ;;
  esac
done
# CPack gives the archive members of a .deb the modes of the files it writes.
umask 022

compilers=()
for target in $targets; do compilers+=("g++-$target"); done
checkers=()
if [ "$checks" = yes ]; then checkers=(lintian devscripts rpmlint cpio qemu-user); fi
bash scripts/ensure-packages.sh cmake make g++ git dpkg-dev gzip tar zip rpm binutils \
  g++-mingw-w64-i686 "${compilers[@]}" ${checkers[@]+"${checkers[@]}"}

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
echo "== release of $(git describe --always --dirty), dated $(date -u -d "@$SOURCE_DATE_EPOCH")"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: the work tree has changes that no commit holds; the release is of them" >&2
fi
if ! git describe --exact-match --tags HEAD >/dev/null 2>&1; then
  echo "release: HEAD carries no tag; tag the release's commit (git tag -a vVERSION)" >&2
fi
if [ -z "${RANDTABLE_MAINTAINER:-}" ]; then
  echo "release: no maintainer given (--maintainer or RANDTABLE_MAINTAINER): the packages name" \
    "the placeholder of cmake/Packaging.cmake" >&2
fi

# workflow PRESET LOG [TRIPLET]: one workflow, its output in LOG.
workflow() {
  echo "== $1 ${3:-}"
  mkdir -p "$(dirname "$2")"
  RANDTABLE_TARGET=${3:-} cmake --workflow --preset "$1" >"$2" 2>&1 ||
    { tail -n 50 "$2" >&2; echo "release: the $1 workflow ${3:-} failed" >&2; exit 1; }
}
rm -rf build/dist build/package build/cross-package build/windows
workflow package build/package.log
for target in $targets; do
  workflow cross-package "build/cross-package/$target.log" "$target"
done
workflow windows build/windows.log

mkdir -p build/dist
# copy_artefacts FOLDER: the packages, the tarball and its debug file of one architecture's
# build, into build/dist; fails when one is missing.
copy_artefacts() {
  local folder=$1 pattern found
  for pattern in 'randtable_*.deb' 'randtable-dbgsym_*.deb' 'randtable-[0-9]*.rpm' \
    'randtable-debuginfo-*.rpm' 'randtable-*.tar.gz' 'randtable-*-linux-*.debug'; do
    # shellcheck disable=SC2206 # the pattern is a glob
    found=("$folder"/$pattern)
    [ -f "${found[0]}" ] || { echo "release: no $pattern in $folder" >&2; exit 1; }
    cp "${found[@]}" build/dist/
  done
}
copy_artefacts build/package
for target in $targets; do copy_artefacts "build/cross-package/$target"; done
cp build/windows/randtable-*-win32.zip build/dist/
# The sources of the commit, with the rpm spec (scripts/source-tarball.sh).
bash scripts/source-tarball.sh build/dist >/dev/null

if [ "$checks" = yes ]; then
  echo "== lintian"
  bash scripts/lintian-check.sh build/dist/*.deb
  echo "== hardening-check"
  bash scripts/hardening-check.sh build/dist/randtable_*.deb
  echo "== rpmlint"
  bash scripts/rpmlint-check.sh build/dist/*.rpm

  # Each architecture's rpm packages and tarball, their programs against the amd64 Debian
  # package's. The rpm packages hold the Debian packages' program, byte for byte, which lintian
  # and hardening-check have passed.
  version=$(sed -n 's/^RANDTABLE_VERSION:INTERNAL=//p' build/package/CMakeCache.txt)
  rm -rf build/release-checks
  mkdir -p build/release-checks
  dpkg-deb -x "build/dist/randtable_${version}_amd64.deb" build/release-checks/reference
  export REFERENCE=$PWD/build/release-checks/reference/usr/bin/randtable
  # check_architecture FOLDER TRIPLET DEBIAN-ARCH EMULATOR: the artefacts of the build in FOLDER, as
  # build/dist holds them; EMULATOR is "" for this machine's programs.
  check_architecture() {
    local folder=$1 triplet=$2 arch=$3 emulator=$4 scratch=build/release-checks/$2
    echo "== $triplet: the rpm packages and the static tarball"
    local runtime debuginfo
    runtime=build/dist/$(basename "$(ls "$folder"/randtable-[0-9]*.rpm)")
    debuginfo=build/dist/$(basename "$(ls "$folder"/randtable-debuginfo-*.rpm)")
    local tools=() install=() where=(ISOLATE=yes)
    if [ -n "$emulator" ]; then
      tools=(ADDR2LINE="$triplet-addr2line" READELF="$triplet-readelf")
      where=(RANDTABLE_EMULATOR="$emulator")
    else
      install=(INSTALL=yes)
    fi
    env ${tools[@]+"${tools[@]}"} ${install[@]+"${install[@]}"} \
      RANDTABLE_EMULATOR="${emulator:+$emulator -L /usr/$triplet}" \
      sh tests/package/check_rpm_packages.sh "$PWD" "$scratch/rpm" "$runtime" "$debuginfo"
    dpkg-deb --fsys-tarfile "build/dist/randtable_${version}_$arch.deb" |
      tar -xO ./usr/bin/randtable | cmp - "$scratch/rpm/unpacked/usr/bin/randtable" ||
      { echo "release: the $arch rpm package's program is not the Debian package's" >&2; exit 1; }
    env ${tools[@]+"${tools[@]}"} "${where[@]}" sh tests/package/check_static_tarball.sh "$PWD" \
      "$scratch/tarball" "build/dist/randtable-$version-$triplet.tar.gz" \
      "build/dist/randtable-$version-$triplet.debug"
  }
  check_architecture build/package x86_64-linux-gnu amd64 ""
  for target in $targets; do
    line=$(awk -v target="$target" '!/^#/ && $1 == target' cmake/cross-targets.txt)
    check_architecture "build/cross-package/$target" "$target" \
      "$(echo "$line" | awk '{ print $2 }')" "$(echo "$line" | awk '{ print $3 }')"
  done
fi

(cd build/dist && sha256sum -- *.deb *.rpm *.tar.gz *.debug *.zip >SHA256SUMS)
echo "== build/dist"
ls -l build/dist
cat build/dist/SHA256SUMS
