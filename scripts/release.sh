#!/usr/bin/env bash
# Makes a release of the checked-out commit: the Debian packages for amd64 and arm64 (each with
# its randtable-dbgsym) and the Windows zip, checked with lintian, into build/dist with a
# SHA256SUMS over them. Installs what it needs (as root) and works from a fresh clone.
#   build/package        amd64: the package preset
#   build/arm64-package  arm64: the arm64-package preset, cross-compiled
#   build/windows        randtable-VERSION-win32.zip: the windows preset
# Every archive is dated by the commit (SOURCE_DATE_EPOCH) and the build folders are mapped out
# of the debug information, so two runs on one commit give the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null
# CPack gives the archive members of a .deb the modes of the files it writes.
umask 022

bash scripts/ensure-packages.sh cmake make g++ git dpkg-dev gzip zip lintian binutils \
  g++-aarch64-linux-gnu g++-mingw-w64-i686

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
echo "== release of $(git describe --always --dirty), dated $(date -u -d "@$SOURCE_DATE_EPOCH")"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: the work tree has changes that no commit holds; the release is of them" >&2
fi

rm -rf build/dist build/package build/arm64-package build/windows
for preset in package arm64-package windows; do
  echo "== $preset"
  mkdir -p "build/$preset"
  cmake --workflow --preset "$preset" >"build/$preset.log" 2>&1 ||
    { tail -n 50 "build/$preset.log" >&2; echo "release: the $preset workflow failed" >&2; exit 1; }
done

mkdir -p build/dist
cp build/package/randtable_*_amd64.deb build/package/randtable-dbgsym_*_amd64.deb \
  build/arm64-package/randtable_*_arm64.deb build/arm64-package/randtable-dbgsym_*_arm64.deb \
  build/windows/randtable-*-win32.zip build/dist/

echo "== lintian"
bash scripts/lintian-check.sh build/dist/*.deb

(cd build/dist && sha256sum -- *.deb *.zip >SHA256SUMS)
echo "== build/dist"
ls -l build/dist
cat build/dist/SHA256SUMS
