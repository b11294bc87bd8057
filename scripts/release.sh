#!/usr/bin/env bash
# Makes a release of the checked-out commit into build/dist: the Debian packages randtable and
# randtable-dbgsym for amd64 (built natively) and for each architecture of
# cmake/cross-targets.txt (cross-compiled), the Windows zip, and SHA256SUMS over them; every
# package is checked with lintian and hardening-check. Installs what it needs (as root) and works
# from a fresh clone.
#
# Usage: scripts/release.sh [--maintainer "Name <address>"] [--targets "TRIPLET..."] [--no-checks]
#   --maintainer  the packages' Maintainer (default: $RANDTABLE_MAINTAINER, or else the
#                 placeholder of cmake/Packaging.cmake, with a warning)
#   --targets     the cross-compiled architectures, as GNU triplets (default: every one of
#                 cmake/cross-targets.txt)
#   --no-checks   no lintian and no hardening-check (for a second release of the same bytes)
#   -h, --help    this text, and nothing else
#
#   build/package                  amd64: the package preset
#   build/cross-package/TRIPLET    each other architecture: the cross-package preset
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
bash scripts/ensure-packages.sh cmake make g++ git dpkg-dev gzip zip lintian devscripts binutils \
  g++-mingw-w64-i686 "${compilers[@]}"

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
cp build/package/randtable*.deb build/windows/randtable-*-win32.zip build/dist/
for target in $targets; do cp "build/cross-package/$target"/randtable*.deb build/dist/; done

if [ "$checks" = yes ]; then
  echo "== lintian"
  bash scripts/lintian-check.sh build/dist/*.deb
  echo "== hardening-check"
  bash scripts/hardening-check.sh build/dist/randtable_*.deb
fi

(cd build/dist && sha256sum -- *.deb *.zip >SHA256SUMS)
echo "== build/dist"
ls -l build/dist
cat build/dist/SHA256SUMS
