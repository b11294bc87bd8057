#!/usr/bin/env bash
# Cross-builds randtable for Linux on other processors, one GNU triplet of
# cmake/cross-targets.txt at a time (the cross presets and cmake/toolchain-linux.cmake), and runs
# its tests behind qemu-user (i386 natively on an x86-64 machine, with the i386 C library).
# Installs what it needs as root: the cross compiler, qemu-user or the i386 libraries, and
# GoogleTest's sources, which a cross build compiles for itself. The targets' packages are the
# release's (scripts/release.sh), which checks them.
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
  packages=(cmake make dpkg-dev gzip binutils googletest "g++-$target")
  case "$target" in
    i686-*) packages+=(libc6:i386 libstdc++6:i386 libgcc-s1:i386) ;;
    *) packages+=(qemu-user) ;;
  esac
  bash scripts/ensure-packages.sh "${packages[@]}"

  echo "== $target: build and tests (build/cross/$target, the $workflow workflow)"
  RANDTABLE_TARGET=$target cmake --workflow --preset "$workflow"
  bash scripts/ci-no-skips.sh "build/cross/$target"
done
