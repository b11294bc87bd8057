#!/usr/bin/env bash
# Fails when the last test run in the build folder BUILD skipped a test or left a disabled one
# out, and names each. A test skips when a tool it needs is missing; CI installs every one of
# them, so there a skip means something is wrong. A disabled test (a GoogleTest case renamed
# DISABLED_..., or the DISABLED test property) never runs at all.
#   scripts/ci-no-skips.sh BUILD
set -euo pipefail
report=${1:?usage: $0 BUILD}/junit.xml
[ -f "$report" ] || { echo "no test report at $report" >&2; exit 1; }
# ctest's JUnit report: a skipped case has status="notrun" and a <skipped> element, a disabled one
# status="disabled"; the status follows the name in the testcase element's first line. The
# testsuite element's own counts (skipped="N", disabled="N", on lines of their own) fail the run
# too, should the cases' form ever change.
awk '!cases && match($0, /(skipped|disabled)="[0-9]+"/) {
    split(substr($0, RSTART, RLENGTH), pair, "=")
    gsub(/"/, "", pair[2])
    total[pair[1]] = pair[2] + 0
  }
  /<testcase / {
    cases = 1
    match($0, /name="[^"]*"/)
    name = substr($0, RSTART + 6, RLENGTH - 7)
    if ($0 ~ /status="disabled"/) disabled[++disabledCount] = name
    else if ($0 ~ /status="notrun"/) skipped[++skippedCount] = name
  }
  END {
    if (total["skipped"] > skippedCount) skippedCount = total["skipped"]
    if (total["disabled"] > disabledCount) disabledCount = total["disabled"]
    if (skippedCount) print skippedCount " tests were skipped in " FILENAME ":"
    for (i = 1; i in skipped; i++) print "  " skipped[i]
    if (disabledCount) print disabledCount " tests are disabled in " FILENAME ":"
    for (i = 1; i in disabled; i++) print "  " disabled[i]
    exit (skippedCount + disabledCount > 0)
  }' "$report" >&2
