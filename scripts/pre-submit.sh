#!/usr/bin/env bash
# The checks that CI would refuse a change for, a docs or comment change among them, run on the
# work tree before it is submitted:
#   1. the README's test command (the dev build, warnings as errors, and every test, the docs
#      tests among them): scripts/setup-dev.sh && cmake --workflow --preset dev
#   2. no test of that run skipped or disabled: scripts/ci-no-skips.sh build/dev
#   3. the report addresses and source lines that README.md and the manual page show, against
#      the release build: scripts/doc-addresses.sh --check
#   4. the formatting and static checks: scripts/ci-lint.sh
# Every step runs, so that one run names every fix. Each step's output goes to
# build/pre-submit/STEP.log; a step that fails shows the end of its log and the fix it needs.
# Exits 0 when every step passed, 1 when one failed, and 77 when none failed but one could not
# check everything here (a skipped test, or a tool or the docs' compiler missing, which CI has).
#   scripts/pre-submit.sh
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

case "${1:-}" in
  "") ;;
  -h | --help)
    awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
    exit 0
    ;;
  *) echo "pre-submit: unknown option $1 (it takes none)" >&2; exit 2 ;;
esac

logs=build/pre-submit
rm -rf "$logs"
mkdir -p "$logs"
failed=()
unchecked=()
started=$SECONDS

# step NAME LOG COMMAND...: runs one step with its output in $logs/LOG.log; leaves its exit code
# in $code and its time in $took.
code=0
took=0
step() {
  local name=$1 log=$logs/$2.log
  shift 2
  echo "== $name: $*"
  local begun=$SECONDS
  "$@" >"$log" 2>&1
  code=$?
  took=$((SECONDS - begun))
}

# shown LOG: the end of a step's log, indented.
shown() { tail -n 30 "$logs/$1.log" | sed 's/^/   | /'; }

# result LOG passed|failed|unchecked NAME [FIX]: says how a step ended; a failed or unchecked
# step shows the end of its log and the fix, and is listed again at the end.
result() {
  local log=$1 outcome=$2 name=$3 fix=${4:-}
  # A tool that a step installs only as root: the fix is the command that installs it.
  local missing
  missing=$(grep -m 1 'randtable: missing packages; run:' "$logs/$log.log" | sed 's/^randtable: //')
  [ -n "$missing" ] && fix=$missing
  case "$outcome" in
    passed) echo "   passed ($took s)"; return ;;
    failed) shown "$log"; echo "   FAILED ($took s). The fix: $fix"; failed+=("$name: $fix") ;;
    unchecked)
      shown "$log"
      echo "   not everything checked here ($took s): $fix"
      unchecked+=("$name: $fix")
      ;;
  esac
  echo "   (all of it: $logs/$log.log)"
}

# 1. The README's test command, as CI runs it.
name="the README's test command"
: >"$logs/started"
step "$name" tests bash -c 'scripts/setup-dev.sh && cmake --workflow --preset dev'
# Whether the tests ran, whatever their outcome: ctest wrote its report.
tests_ran=0
[ build/dev/junit.xml -nt "$logs/started" ] && tests_ran=1
if [ $code -eq 0 ]; then
  result tests passed "$name"
elif grep -q 'The following tests FAILED' "$logs/tests.log"; then
  result tests failed "$name" "make the failing tests above pass (a docs test names the line of \
README.md or man/randtable.1 that differs); ctest --test-dir build/dev --rerun-failed \
--output-on-failure runs them again"
else
  result tests failed "$name" "the build failed (warnings are errors): the first error in \
$logs/tests.log names the file and line"
fi

# 2. No skipped or disabled test in that run: CI installs every tool, and refuses both.
name="no test skipped or disabled"
if [ $tests_ran -eq 1 ]; then
  step "$name" skips bash scripts/ci-no-skips.sh build/dev
  if [ $code -eq 0 ]; then
    result skips passed "$name"
  elif grep -q 'tests are disabled' "$logs/skips.log"; then
    result skips failed "$name" "a disabled test (DISABLED_, or the DISABLED property) never \
runs, and CI refuses it: enable it"
  else
    result skips unchecked "$name" "these tests lack a tool here, which each names (ctest \
--test-dir build/dev -R TEST --output-on-failure); CI installs them all (the packages stage of \
.ci/run): install them and run again"
  fi
else
  echo "== $name: not run, since the tests did not run"
  unchecked+=("$name: the tests did not run")
fi

# 3. The docs' report addresses and source lines, against the release build that they name.
name="the docs' report addresses"
step "$name" doc-addresses bash scripts/doc-addresses.sh --check
if [ $code -eq 0 ] && ! grep -q 'not checked' "$logs/doc-addresses.log"; then
  result doc-addresses passed "$name"
elif [ $code -eq 0 ] || [ $code -eq 77 ]; then
  result doc-addresses unchecked "$name" "CI checks what it says was not checked or skipped"
elif grep -q 'stale\|in the release build writes:' "$logs/doc-addresses.log"; then
  result doc-addresses failed "$name" "scripts/doc-addresses.sh --update rewrites the stale \
addresses and lines in README.md and man/randtable.1; commit them with the change"
else
  result doc-addresses failed "$name" "the check could not run: its log says why"
fi

# 4. Formatting and static checks.
name="formatting and static checks"
step "$name" lint bash scripts/ci-lint.sh
if [ $code -eq 0 ]; then
  result lint passed "$name"
else
  result lint failed "$name" "clang-format -i FILE formats each file that clang-format names; \
each clang-tidy finding names its file, line and check (the naming rule: CONTRIBUTING.md, Style)"
fi

total=$((SECONDS - started))
if [ ${#failed[@]} -ne 0 ]; then
  echo "pre-submit: FAILED in $total s; CI would refuse the change. The fixes:"
  printf '  %s\n' "${failed[@]}" "${unchecked[@]}"
  exit 1
fi
if [ ${#unchecked[@]} -ne 0 ]; then
  echo "pre-submit: nothing failed in $total s, but not everything was checked here:"
  printf '  %s\n' "${unchecked[@]}"
  exit 77
fi
echo "pre-submit: passed in $total s: the tests, no skips, the docs' report addresses and lint"
