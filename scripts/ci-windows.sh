#!/usr/bin/env bash
# Cross-builds randtable.exe for 32-bit Windows and runs its tests under Wine; exits non-zero on
# any failure. Installs what it needs (the i386 architecture, the cross compiler, Wine) as root,
# and needs no terminal, no standard input and no display.
#   build/windows      randtable.exe, with cmake/toolchain-mingw-i686.cmake
#   build/wine-probe   fault_probe.exe, the test program of the fault routes (tests/wine/windows)
#   build/wine-tests   the Linux test program of tests/wine, and the Wine prefix it runs in
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
exec </dev/null

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "wine32 needs the i386 architecture: dpkg --add-architecture i386 (as root)" >&2
    exit 1
  fi
  echo "== adding the i386 architecture"
  dpkg --add-architecture i386
fi
# With the architecture just added, wine32:i386 is missing, so the package lists are updated.
bash scripts/ensure-packages.sh cmake g++ libgtest-dev libgmock-dev strace \
  g++-mingw-w64-i686 wine wine32:i386

jobs=$(nproc)
toolchain=$root/cmake/toolchain-mingw-i686.cmake
cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRANDTABLE_WERROR=ON)

echo "== cross build: build/windows/randtable.exe"
cmake -S . -B build/windows "${cross[@]}" -DRANDTABLE_TESTS=OFF -DRANDTABLE_BENCHMARKS=OFF
cmake --build build/windows -j "$jobs"

echo "== cross build: build/wine-probe/fault_probe.exe"
cmake -S tests/wine/windows -B build/wine-probe "${cross[@]}"
cmake --build build/wine-probe -j "$jobs"

export WINEDEBUG=-all
export WINEPREFIX=$root/build/wine-tests/prefix
echo "== Wine prefix $WINEPREFIX (the first start creates it)"
trap 'sh tests/wine/wine_server.sh stop' EXIT
time sh tests/wine/wine_server.sh start

echo "== Wine tests: build/wine-tests"
cmake -S tests/wine -B build/wine-tests -DRANDTABLE_WERROR=ON \
  -DRANDTABLE_WINDOWS_EXE="$root/build/windows/randtable.exe" \
  -DRANDTABLE_WINDOWS_PROBE="$root/build/wine-probe/fault_probe.exe" \
  -DRANDTABLE_WINEPREFIX="$WINEPREFIX"
cmake --build build/wine-tests -j "$jobs"
ctest --test-dir build/wine-tests -L wine --output-on-failure -j "$jobs" 2>&1 |
  tee build/wine-tests/ctest.log
# Everything is installed here, so a skipped test means something is wrong.
if grep -q '(Skipped)' build/wine-tests/ctest.log; then
  echo "Wine tests were skipped; see build/wine-tests/ctest.log" >&2
  exit 1
fi
