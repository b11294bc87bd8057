#!/usr/bin/env bash
# What the development build and its tests need before CMake can configure: cmake, a C++
# compiler, make, and GoogleTest (Debian's googletest package holds its sources, which the build
# compiles when libgtest-dev is not installed). Installs what is missing when run as root;
# otherwise names the apt-get command on one line and fails. Everything else the tests use
# (strace, groff, mandoc, Wine, the cross compiler, ...) is optional: a test that lacks its tool
# skips and says which.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v make >/dev/null || need+=(make)
if [ ! -f /usr/src/googletest/CMakeLists.txt ] &&
  ! ls /usr/lib/*/cmake/GTest/GTestConfig.cmake >/dev/null 2>&1; then
  need+=(googletest)
fi
[ ${#need[@]} -eq 0 ] && exit 0
exec bash scripts/ensure-packages.sh "${need[@]}"
