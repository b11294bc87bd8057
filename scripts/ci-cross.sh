#!/usr/bin/env bash
# Cross-builds randtable for Linux on other processors, one GNU triplet at a time (the cross
# presets and cmake/toolchain-linux.cmake), runs its tests behind qemu-user (i386 natively on an
# x86-64 machine, with the i386 C library), makes the target's Debian packages and checks them
# with lintian and hardening-check. Installs what it needs as root: the cross compiler, qemu-user
# or the i386 libraries, and GoogleTest's sources, which a cross build compiles for itself.
#   scripts/ci-cross.sh TRIPLET...        every test of each target (the cross workflow)
#   scripts/ci-cross.sh --e2e TRIPLET...  its end-to-end tests only (the cross-e2e workflow)
# Each target builds in build/cross/TRIPLET.
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

workflow=cross
if [ "${1:-}" = --e2e ]; then
  workflow=cross-e2e
  shift
fi
[ $# -gt 0 ] || { echo "usage: $0 [--e2e] TRIPLET..." >&2; exit 2; }

for target in "$@"; do
  packages=(cmake make dpkg-dev gzip binutils googletest lintian devscripts "g++-$target")
  case "$target" in
    i686-*) packages+=(libc6:i386 libstdc++6:i386 libgcc-s1:i386) ;;
    *) packages+=(qemu-user) ;;
  esac
  bash scripts/ensure-packages.sh "${packages[@]}"

  echo "== $target: build, tests, packages (build/cross/$target, the $workflow workflow)"
  rm -f "build/cross/$target"/*.deb
  RANDTABLE_TARGET=$target cmake --workflow --preset "$workflow"
  bash scripts/ci-no-skips.sh "build/cross/$target"

  debs=("build/cross/$target"/randtable_*.deb "build/cross/$target"/randtable-dbgsym_*.deb)
  bash scripts/lintian-check.sh "${debs[@]}"
  bash scripts/hardening-check.sh "${debs[0]}"
done
