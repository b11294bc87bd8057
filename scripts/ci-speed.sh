#!/usr/bin/env bash
# Keeps the speed of the table's block path: counts the instructions of the release build
# (build/release, the release workflow, brought up to date first) writing the whole job, 32767
# numbers from -32768 to 32767, 16 a line, into a file, with callgrind, and fails when the count
# rises more than 1% above its line of bench/instruction-budget.txt, or falls more than 3% below
# it (a stale budget: set the line to the new count). A change that turns the block path off
# costs several times the budget and fails.
#
# The budget is per build of the block path: the one the program takes on this processor (with
# wide vectors where it has AVX2, as platform::HasWideVectors says), and on an AVX2 processor the
# portable one too, with glibc's record of the processor told to hide AVX2
# (GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2). Each run has an empty environment (env -i): the
# loader's work, and so the count, grows with the environment's variables. The count moves by
# about 200 with the seed, well inside the limits.
#
# Each run's table is checked too: exit code 0, the prompts, then 2047 lines of 16 fields
# (each 4 to 6 characters of digits, blanks and a sign) ending in CR LF and a last line of 15
# fields without one. The stage says which path ran: the profile names the block routine
# (RunWide or RunPortable) unless the compiler inlined it.
#   scripts/ci-speed.sh
# Exits 77, naming the missing line, where the budget has no line for this compiler and
# processor.
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

bash scripts/ensure-packages.sh cmake g++ make valgrind

build=build/release
budget_file=bench/instruction-budget.txt
numbers=32767
work=$(mktemp -d /tmp/ci-speed.XXXXXX)
trap 'rm -rf "$work"' EXIT

echo "== release build ($build)"
if ! cmake --workflow --preset release >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  echo "the release build failed" >&2
  exit 1
fi
program=$PWD/$build/randtable

# The compiler and processor of the build, as CMake found them.
cmake_files=$(ls -d "$build"/CMakeFiles/[0-9]*/ | sort -V | tail -n 1)
cmake_value() { sed -n "s/^set($1 \"\\(.*\\)\")\$/\\1/p" "$cmake_files/$2"; }
compiler="$(cmake_value CMAKE_CXX_COMPILER_ID CMakeCXXCompiler.cmake)-$(cmake_value \
  CMAKE_CXX_COMPILER_VERSION CMakeCXXCompiler.cmake)"
processor=$(cmake_value CMAKE_SYSTEM_PROCESSOR CMakeSystem.cmake)

# The block paths to check: the one this processor takes first.
paths=(portable)
if [ "$processor" = x86_64 ] && grep -qw avx2 /proc/cpuinfo; then paths=(wide portable); fi

valgrind=$(command -v valgrind)
printf '%s\n' 32767 16 -32768 32767 >"$work/answers"
prompts=$(tr -d '\n' <tests/support/prompts.txt)

# The table of one run: the prompts, 2047 whole lines and a last one of 15 fields. Prints what is
# wrong, if anything.
table_fault() {
  local table=$1
  if [ "$(head -c "${#prompts}" "$table")" != "$prompts" ]; then
    echo "the output does not start with the prompts"
    return
  fi
  tail -c +"$((${#prompts} + 1))" "$table" | awk -v numbers="$numbers" '
    BEGIN { RS = "\r\n"; whole = int(numbers / 16); rest = numbers % 16 }
    { lines++ }
    /[^ 0-9-]/ {
      print "line " NR " holds other characters than digits, blanks and signs"; bad = 1; exit }
    NR <= whole && (length($0) < 64 || length($0) > 96) {
      print "line " NR " is " length($0) " characters long, not 16 fields of 4 to 6"
      bad = 1; exit }
    NR > whole && (length($0) < 4 * rest || length($0) > 6 * rest) {
      print "the last line is " length($0) " characters long, not " rest " fields of 4 to 6"
      bad = 1; exit }
    END { if (!bad && lines != whole + 1) print lines " lines, not " whole + 1 }'
}

failed=0
for path in "${paths[@]}"; do
  environment=()
  case "$path" in
    wide) name="the block path with wide vectors (AVX2, which this processor has)" ;;
    *)
      name="the block path without wide vectors"
      if [ "${paths[0]}" = wide ]; then
        environment=(GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2)
        name="$name (AVX2 hidden: ${environment[0]})"
      fi
      ;;
  esac
  echo "== $name"
  budget=$(awk -v c="$compiler" -v p="$processor" -v b="$path" \
    '!/^#/ && $1 == c && $2 == p && $3 == b { print $4 }' "$budget_file")
  if [ -z "$budget" ]; then
    echo "$budget_file has no line for $compiler $processor $path: measure it and add one" >&2
    exit 77
  fi
  status=0
  env -i "${environment[@]}" "$valgrind" --tool=callgrind \
    --callgrind-out-file="$work/$path.callgrind" "$program" <"$work/answers" \
    >"$work/$path.table" 2>"$work/$path.log" || status=$?
  echo "env -i ${environment[*]}${environment[*]:+ }valgrind --tool=callgrind" \
    "$build/randtable <answers >table   (answers: 32767 16 -32768 32767)"
  if [ "$status" -ne 0 ]; then
    cat "$work/$path.log" >&2
    echo "FAIL: the run ended with exit code $status" >&2
    failed=1
    continue
  fi
  fault=$(table_fault "$work/$path.table")
  if [ -n "$fault" ]; then
    echo "FAIL: the table is not whole: $fault" >&2
    failed=1
  fi
  count=$(awk '/^summary:/ { print $2 }' "$work/$path.callgrind")
  if grep -q 'RunWide(' "$work/$path.callgrind"; then
    ran="the block path with wide vectors (RunWide)"
  elif grep -q 'RunPortable(' "$work/$path.callgrind"; then
    ran="the block path without wide vectors (RunPortable)"
  else
    ran="no block routine: the statement path, or the block routine inlined"
  fi
  echo "ran: $ran"
  verdict=$(awk -v n="$count" -v b="$budget" -v numbers="$numbers" 'BEGIN {
    change = (n - b) * 100 / b
    state = "PASS"
    if (change > 1) state = "FAIL: more than 1% above the budget"
    if (change < -3) state = "FAIL: more than 3% below the budget, which is stale: set it to the count"
    printf "%d instructions (%.1f a number), budget %d: %+.2f%%: %s", n, n / numbers, b, change,
      state
  }')
  echo "$verdict"
  case "$verdict" in *FAIL*) failed=1 ;; esac
done

if [ "$failed" -ne 0 ]; then
  echo "speed: FAILED (budget: $budget_file, $compiler $processor)" >&2
  exit 1
fi
echo "speed: within the budget ($budget_file, $compiler $processor)"
