#!/usr/bin/env bash
# Makes a release of the checked-out commit into build/dist, each format from its one definition:
#   - the source tarball randtable-VERSION.tar.gz (scripts/source-tarball.sh), whose rpm spec has
#     its version, summary, description and changelog filled in;
#   - for amd64 and each architecture of cmake/cross-targets.txt the Debian packages randtable
#     and randtable-dbgsym from debian/ and the tarball, by sbuild (scripts/sbuild-build.sh) in a
#     Debian 12 root, cross-built with the target's libraries in the root, from which
#     dpkg-shlibdeps works out the dependencies (riscv64, which Debian 12 lacks, in a Debian 13
#     root); the rpm packages randtable and randtable-debuginfo from the tarball's spec, by
#     rpmbuild (scripts/rpm-build.sh), cross-compiled with Debian's cross compilers; the static
#     tarball randtable-VERSION-TRIPLET.tar.gz with its debug file (the package and
#     cross-package presets, in build/package and build/cross-package/TRIPLET);
#   - the Windows zip (the windows preset, build/windows) and SHA256SUMS over them all.
# The package builds run as a normal user (scripts/as-build-user.sh), in a folder of its home
# that is the same in every release, without their tests (CI's source packages' stage runs them).
# Then scripts/release-checks.sh checks the artefacts. Every archive is dated by the commit
# (SOURCE_DATE_EPOCH) and the build folders are mapped out of the debug information, so two runs
# on one commit give the same bytes. Installs what it needs (as root); works from a fresh clone.
#
# Usage: scripts/release.sh [--targets "TRIPLET..."] [--no-checks]
#   --targets     the cross-compiled architectures, as GNU triplets (default: every one of
#                 cmake/cross-targets.txt)
#   --no-checks   none of the checks (for a second release of the same bytes)
#   -h, --help    this text, and nothing else
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

targets=$(awk '!/^#/ { print $1 }' cmake/cross-targets.txt)
checks=yes
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    --targets) targets=${2:?--targets takes GNU triplets}; shift 2 ;;
    --no-checks) checks=no; shift ;;
    *) echo "release: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done
fail() { echo "release: $*" >&2; exit 1; }
# target_field TRIPLET N: the Nth field of the target's line of cmake/cross-targets.txt.
target_field() { awk -v t="$1" -v n="$2" '!/^#/ && $1 == t { print $n }' cmake/cross-targets.txt; }

# The cross compilers of the rpm packages and the static tarballs (sbuild's roots have their own).
needed=()
for target in $targets; do needed+=("g++-$target" "binutils-$target"); done
if [ "$checks" = yes ]; then
  needed+=(lintian devscripts rpmlint cpio qemu-user wine wine32:i386 unzip libgtest-dev
    libgmock-dev)
fi
bash scripts/ensure-packages.sh cmake make g++ git dpkg-dev gzip tar zip rpm elfutils debugedit \
  binutils sbuild mmdebstrap uidmap g++-mingw-w64-i686 "${needed[@]}"

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
echo "== release of $(git describe --always --dirty), dated $(date -u -d "@$SOURCE_DATE_EPOCH")"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: the work tree has changes that no commit holds; the release is of HEAD" >&2
fi
if ! git describe --exact-match --tags HEAD >/dev/null 2>&1; then
  echo "release: HEAD carries no tag; tag the release's commit (git tag -a vVERSION)" >&2
fi
version=$(sed -n 's/^project(randtable VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
debian_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
[ "${debian_version%-*}" = "$version" ] ||
  fail "debian/changelog's newest entry is for $debian_version, not for version $version"

rm -rf build/dist build/package build/cross-package build/windows
mkdir -p build/dist
work=$(bash scripts/as-build-user.sh --home)/randtable-release
rm -rf "$work"
mkdir -p "$work"
# The source tarball, and Debian's source package beside it.
tarball=$(bash scripts/source-tarball.sh build/dist)
cp "$tarball" "$work/randtable_$version.orig.tar.gz"
cp "$tarball" "$work/"
tar -xzf "$tarball" -C "$work"
cp -R debian "$work/randtable-$version/"
chmod -R u+rwX,go+rX "$work"
chown -R "$(stat -c %U "$work/..")" "$work"
(cd "$work" && bash "$OLDPWD/scripts/as-build-user.sh" dpkg-source -b "randtable-$version" \
  >source.log 2>&1) || { cat "$work/source.log" >&2; fail "dpkg-source -b failed"; }
dsc=$work/randtable_$debian_version.dsc

# debian_packages ARCH: randtable and randtable-dbgsym for ARCH, into WORK/deb-ARCH, by sbuild
# (scripts/sbuild-build.sh: lintian is the checks'), cross-built for the other architectures.
export DEB_BUILD_OPTIONS=nocheck
debian_packages() {
  local arch=$1 folder=$work/deb-$1 options=(--no-run-lintian)
  if [ "$arch" = riscv64 ]; then
    # Debian 13's riscv64. Debian 12's sbuild resolves a cross build's dependencies with its own
    # apt's solver, which does not run in a Debian 13 root: the root is given them before the
    # build instead.
    local setup="dpkg --add-architecture riscv64 && apt-get update -q && apt-get install -q -y"
    setup+=" --no-install-recommends debhelper cmake ninja-build crossbuild-essential-riscv64"
    # shellcheck disable=SC2054 # a list of profiles, one word
    options+=(--host=riscv64 --profiles=cross,nocheck --build-dep-resolver=null
      "--chroot-setup-commands=$setup libc6-dev:riscv64")
    bash scripts/sbuild-build.sh trixie "$dsc" "$folder" "${options[@]}"
  elif [ "$arch" = "$(dpkg --print-architecture)" ]; then
    bash scripts/sbuild-build.sh bookworm "$dsc" "$folder" "${options[@]}" --profiles=nocheck
  else
    bash scripts/sbuild-build.sh bookworm "$dsc" "$folder" "${options[@]}" --host="$arch" \
      --profiles=cross,nocheck
  fi
}
# Every Debian build at once, beside the rpm builds below: much of their time is the roots'
# unpacking and installing, which leaves the processors free.
debian_builds=()
for arch in "$(dpkg --print-architecture)" $(for t in $targets; do target_field "$t" 2; done); do
  echo "== Debian packages: $arch"
  debian_packages "$arch" >"$work/deb-$arch.log" 2>&1 &
  debian_builds+=("$arch:$!")
done

echo "== rpm packages: $(rpm --eval %_arch)"
bash scripts/rpm-build.sh "$work/randtable-$version.tar.gz" "$work/rpm-native" \
  --without check >/dev/null
for target in $targets; do
  echo "== rpm packages: $(target_field "$target" 5)"
  bash scripts/rpm-build.sh "$work/randtable-$version.tar.gz" "$work/rpm-$target" "$target" \
    --without check >/dev/null
done

# workflow PRESET LOG [TRIPLET]: one workflow, its output in LOG.
workflow() {
  echo "== $1 ${3:-}"
  mkdir -p "$(dirname "$2")"
  RANDTABLE_TARGET=${3:-} cmake --workflow --preset "$1" >"$2" 2>&1 ||
    { tail -n 50 "$2" >&2; fail "the $1 workflow ${3:-} failed"; }
}
workflow package build/package.log
for target in $targets; do
  workflow cross-package "build/cross-package/$target.log" "$target"
done
workflow windows build/windows.log

for build in "${debian_builds[@]}"; do
  wait "${build#*:}" ||
    { cat "$work/deb-${build%%:*}.log" >&2; fail "the Debian packages for ${build%%:*} failed"; }
done

cp "$work"/deb-*/randtable*.deb build/dist/
# The binary rpm packages: the source package is no artefact (the source tarball holds the spec).
find "$work" -maxdepth 2 -path "$work/rpm-*" -name '*.rpm' ! -name '*.src.rpm' -exec cp -t build/dist {} +
cp build/package/randtable-*.tar.gz build/package/randtable-*-linux-*.debug build/dist/
for target in $targets; do
  cp "build/cross-package/$target"/randtable-*.tar.gz \
    "build/cross-package/$target"/randtable-*-linux-*.debug build/dist/
done
cp build/windows/randtable-*-win32.zip build/dist/
(cd build/dist && sha256sum -- *.deb *.rpm *.tar.gz *.debug *.zip >SHA256SUMS)

if [ "$checks" = yes ]; then
  bash scripts/release-checks.sh "$version" "$debian_version" "$work/rpm-native/randtable-$version-1.src.rpm" \
    $targets
fi
echo "== build/dist"
ls -l build/dist
cat build/dist/SHA256SUMS
