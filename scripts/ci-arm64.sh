#!/usr/bin/env bash
# Cross-builds randtable for 64-bit ARM Linux (the arm64 preset), runs the unit, end-to-end and
# package tests against the arm64 binaries under qemu-aarch64, makes the arm64 Debian packages
# and checks them with lintian. Installs what it needs as root: the cross compiler, qemu-user
# and GoogleTest's sources, which the arm64 build compiles for itself.
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

bash scripts/ensure-packages.sh cmake make dpkg-dev gzip binutils g++-aarch64-linux-gnu qemu-user \
  googletest lintian

echo "== arm64: build, tests under qemu-aarch64, packages (build/arm64)"
rm -f build/arm64/*.deb
cmake --workflow --preset arm64

echo "== lintian"
bash scripts/lintian-check.sh build/arm64/randtable_*_arm64.deb build/arm64/randtable-dbgsym_*_arm64.deb
