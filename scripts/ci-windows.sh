#!/usr/bin/env bash
# Cross-builds randtable.exe for 32-bit Windows and runs its tests under Wine; exits non-zero on
# any failure or skipped test. Installs what it needs (the i386 architecture, the cross compiler,
# Wine) as root, and needs no terminal, no standard input and no display.
#   build/windows        randtable.exe and randtable-VERSION-win32.zip (the windows preset)
#   build/dev/windows    randtable.exe and fault_probe.exe, which the dev build makes for its
#                        Wine tests, and build/dev/tests/wine/wineprefix, the prefix they run in
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

bash scripts/ensure-packages.sh cmake g++ strace zip unzip g++-mingw-w64-i686 wine wine32:i386

echo "== cross build: build/windows/randtable.exe and its zip"
cmake --workflow --preset windows

echo "== Wine tests of the dev build"
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset wine
bash scripts/ci-no-skips.sh build/dev
