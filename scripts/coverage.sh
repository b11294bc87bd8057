#!/usr/bin/env bash
# Runs every test of the coverage build (build/coverage, gcov instrumentation) and writes the
# report of the program's own code: build/coverage/coverage/index.html, and its totals and the
# lines of each folder (build/coverage/coverage/summary.txt). Fails when a test fails or the lines
# that ran are below the floor that cmake/CoverageReport.cmake sets. Installs gcovr when it is
# missing (as root).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-dev.sh
bash scripts/ensure-packages.sh gcovr
# Counts of an earlier run would add up with this one's.
[ -d build/coverage ] && find build/coverage -name '*.gcda' -delete
cmake --workflow --preset coverage
