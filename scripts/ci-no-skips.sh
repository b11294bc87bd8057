#!/usr/bin/env bash
# Fails when the last test run in the build folder BUILD skipped a test. A test skips when a tool
# it needs is missing; CI installs every one of them, so there a skip means something is wrong.
#   scripts/ci-no-skips.sh BUILD
set -euo pipefail
report=${1:?usage: $0 BUILD}/junit.xml
[ -f "$report" ] || { echo "no test report at $report" >&2; exit 1; }
# The counts are attributes of the one testsuite element, which spans several lines.
skipped=$(tr '\n\t' '  ' <"$report" | grep -o '<testsuite [^>]*' |
  sed -n 's/.* skipped="\([0-9]*\)".*/\1/p')
[ "${skipped:-0}" -eq 0 ] && exit 0
echo "$skipped tests were skipped in $report:" >&2
# The name of each skipped case.
awk '/<testcase /{ match($0, /name="[^"]*"/); name = substr($0, RSTART + 6, RLENGTH - 7) }
  /status="notrun"|<skipped/ { if (name != last) print "  " name; last = name }' "$report" >&2
exit 1
