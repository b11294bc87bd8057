#!/usr/bin/env bash
# Cross-builds randtable for 64-bit ARM Linux (the arm64 preset), runs the unit, end-to-end and
# package tests against the arm64 binaries under qemu-aarch64, makes the arm64 Debian packages
# and checks them with lintian. Installs what it needs as root: the arm64 architecture for
# GoogleTest's arm64 libraries, the cross compiler and qemu-user.
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "the arm64 tests need the arm64 architecture; run: sudo dpkg --add-architecture arm64" >&2
    exit 1
  fi
  echo "== adding the arm64 architecture"
  dpkg --add-architecture arm64
fi
bash scripts/ensure-packages.sh cmake dpkg-dev gzip g++-aarch64-linux-gnu qemu-user \
  libgtest-dev:arm64 libgmock-dev:arm64 lintian

echo "== arm64: build, tests under qemu-aarch64, packages (build/arm64)"
rm -f build/arm64/*.deb
cmake --workflow --preset arm64

echo "== lintian"
bash scripts/lintian-check.sh build/arm64/randtable_*_arm64.deb build/arm64/randtable-dbgsym_*_arm64.deb
