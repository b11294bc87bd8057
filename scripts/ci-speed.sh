#!/usr/bin/env bash
# Keeps the speed of the table's block paths on every processor that randtable ships for: counts
# the instructions of the whole job, 32767 numbers from -32768 to 32767, 16 a line, written into
# a file, for each line of bench/instruction-budget.txt, and fails when a count rises more than
# 1% above its line or falls more than 3% below it (a stale budget: set the line to the new
# count). A change that turns a block path off costs several times its line and fails.
#
#   scripts/ci-speed.sh [PROCESSOR...]
#
# PROCESSOR is a Debian architecture: this machine's (amd64) or one of cmake/cross-targets.txt;
# without one, every one of them. This machine's program is the release build (build/release,
# the release workflow), counted by callgrind; each other processor's is its static program, as
# the static tarball links it (build/speed/TRIPLET/static/randtable, the speed-cross workflow,
# built alone), counted under its qemu-user emulator, one instruction a translation block
# (bench/count-instructions.sh). Every run has an empty environment (env -i), as the loader's
# work, and so the count, grows with the environment's variables; the count moves by a few
# hundred with the seed, well inside the limits.
#
# A line names the processor's path and how it is forced (bench/instruction-budget.txt says
# how); the stage runs it so, checks that the run's table is whole (exit code 0, the prompts,
# then 2047 lines of 16 fields, each 4 to 6 characters of digits, blanks and a sign, ending in
# CR LF, and a last line of 15 fields without one), and says which path ran: the function of the
# program that executed the most instructions of those whose name holds the path's name (the
# profile's symbol, or qemu's); a path none of whose functions executed an instruction a number
# did not run, and its line fails.
#
# It ends with a table of every line's figures. A processor that the budget has no line for with
# its build's compiler is counted as it runs unforced, for a line to be added. Exits 1 when a
# line failed; else 77, naming each missing line, where one is missing; else 0.
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

budget_file=bench/instruction-budget.txt
targets_file=cmake/cross-targets.txt
numbers=32767
native=$(dpkg --print-architecture)

# The processors: this machine's, then those of the cross targets, in the list's order.
mapfile -t known < <(echo "$native"; awk '!/^#/ { print $2 }' "$targets_file")
processors=("$@")
[ $# -gt 0 ] || processors=("${known[@]}")
for processor in "${processors[@]}"; do
  printf '%s\n' "${known[@]}" | grep -qxF "$processor" ||
    { echo "unknown processor $processor: one of ${known[*]}" >&2; exit 2; }
done
# A cross target's field of cmake/cross-targets.txt: 1 the triplet, 3 the emulator.
target_field() { awk -v a="$1" -v f="$2" '!/^#/ && $2 == a { print $f }' "$targets_file"; }

packages=(cmake g++ make binutils valgrind)
for processor in "${processors[@]}"; do
  [ "$processor" = "$native" ] || packages+=(qemu-user "g++-$(target_field "$processor" 1)")
done
bash scripts/ensure-packages.sh "${packages[@]}"

work=$(mktemp -d /tmp/ci-speed.XXXXXX)
trap 'rm -rf "$work"' EXIT
printf '%s\n' 32767 16 -32768 32767 >"$work/answers"
prompts=$(tr -d '\n' <tests/support/prompts.txt)

# The build of a processor's program, and the folder it is in. Prints the folder.
build_folder() {
  if [ "$1" = "$native" ]; then echo build/release; else echo "build/speed/$(target_field "$1" 1)"; fi
}
build_program() {
  local processor=$1 folder log
  folder=$(build_folder "$processor")
  log="$work/build-$processor.log"
  echo "== $processor: build ($folder)"
  if [ "$processor" = "$native" ]; then
    cmake --workflow --preset release >"$log" 2>&1 || { cat "$log" >&2; return 1; }
  else
    RANDTABLE_TARGET=$(target_field "$processor" 1) cmake --workflow --preset speed-cross \
      >"$log" 2>&1 || { cat "$log" >&2; return 1; }
  fi
}
program_of() {
  if [ "$1" = "$native" ]; then echo "$(build_folder "$1")/randtable"
  else echo "$(build_folder "$1")/static/randtable"; fi
}

# A variable that a file of CMake's sets: set(NAME "VALUE").
cmake_value() { sed -n "s/^set($1 \"\\(.*\\)\")\$/\\1/p" "$2"; }
# The compiler of a build, as CMake found it: "ID-VERSION", as the budget's first column.
compiler_of() {
  local found
  found=$(ls -d "$1"/CMakeFiles/[0-9]*/ | sort -V | tail -n 1)/CMakeCXXCompiler.cmake
  echo "$(cmake_value CMAKE_CXX_COMPILER_ID "$found")-$(cmake_value CMAKE_CXX_COMPILER_VERSION "$found")"
}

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

# callgrind's profile as "COUNT NAME" lines, one per function: callgrind_annotate gives a
# function's instructions per source file of its code (its own and what was inlined into it),
# "COUNT (PERCENT)  FILE:NAME [OBJECT]".
callgrind_functions() {
  callgrind_annotate --threshold=100 --auto=no "$1" |
    awk '/^ *[0-9,]+ \( *[0-9.]+%\)  / && !/PROGRAM TOTALS/ {
      count = $1; gsub(",", "", count)
      name = $0; sub(/^ *[0-9,]+ \( *[0-9.]+%\)  [^:]*:/, "", name); sub(/ \[\/[^]]*\]$/, "", name)
      sum[name] += count }
      END { for (name in sum) print sum[name], name }'
}

# The path's function in a "COUNT NAME" list: of the program's own functions (namespace
# randtable) whose name holds the path's name, whatever its case (any name for an empty one),
# the one that executed the most; printed as "COUNT NAME" where it executed at least an
# instruction a number.
path_function() {
  awk -v path="$2" -v least="$numbers" '{
      count = $1; name = $0; sub(/^[0-9]+ /, "", name)
      if (name !~ /^randtable::/) next
      own = name; gsub(/\(anonymous namespace\)/, "", own); sub(/\(.*/, "", own); sub(/.*::/, "", own)
      if ((path == "" || index(tolower(own), tolower(path))) && count > best) {
        best = count; found = name }
    }
    END { if (best >= least) print best, found }' "$1"
}

# The run of one line, counted: the release program under callgrind on this machine, the static
# program under qemu for another processor, with the environment and options of the caller's
# arrays of those names. Leaves RUN.table, RUN.functions ("COUNT NAME") and RUN.log, and sets
# count, status and command (the command as one would type it).
#   count_run RUN PROCESSOR
count_run() {
  local run=$1 processor=$2 program
  program=$(program_of "$processor")
  local settings="${environment[*]}${environment[*]:+ }" given="${options[*]}${options[*]:+ }"
  status=0
  if [ "$processor" = "$native" ]; then
    command="env -i ${settings}valgrind --tool=callgrind $given$program"
    env -i ${environment[@]+"${environment[@]}"} "$(command -v valgrind)" --tool=callgrind \
      ${options[@]+"${options[@]}"} --callgrind-out-file="$run.callgrind" "$program" \
      <"$work/answers" >"$run.table" 2>"$run.log" || status=$?
    count=$(awk '/^summary:/ { print $2 }' "$run.callgrind" 2>/dev/null || true)
    if [ "$status" -eq 0 ]; then callgrind_functions "$run.callgrind" >"$run.functions"; fi
  else
    local emulator
    emulator=$(target_field "$processor" 3)
    command="bench/count-instructions.sh $settings$emulator $given$program"
    bench/count-instructions.sh --symbols "$run.functions" ${environment[@]+"${environment[@]}"} \
      "$emulator" ${options[@]+"${options[@]}"} "$program" <"$work/answers" >"$run.table" \
      2>"$run.log" || status=$?
    count=$(sed -n 's/^instructions: //p' "$run.log")
  fi
}

# The count against a line: "FIGURES<TAB>PROBLEM", the problem empty where the count is within
# the limits.
#   count_against COUNT BUDGET
count_against() {
  awk -v n="$1" -v b="$2" -v numbers="$numbers" 'BEGIN {
    if (b == "") { printf "%d instructions (%.1f a number)\t\n", n, n / numbers; exit }
    change = (n - b) * 100 / b
    problem = ""
    if (change > 1) problem = "more than 1% above the budget"
    if (change < -3) problem = "more than 3% below the budget, which is stale: set it to the count"
    printf "%d instructions (%.1f a number), budget %d: %+.2f%%\t%s\n", n, n / numbers, b, change,
      problem
  }'
}

# One line of the budget: runs the program as the line says, with its environment (NAME=VALUE
# words) and its counter's options (the words that start with "-", each with the word after it
# where it has no "=" of its own), checks the table and the path, and sets the count against
# the line. Without PATH and BUDGET it counts the processor's unforced run, for a line to add.
#   measure PROCESSOR PATH BUDGET [WORD...]
summary=()
failed=0
measure() {
  local processor=$1 path=$2 budget=$3 word
  shift 3
  local environment=() options=() needs=() value=0
  for word in "$@"; do
    # An option without "=" takes the next word as its value (-cpu pentium2).
    if [ "$value" = 1 ] && [[ $word != -* ]]; then
      options+=("$word")
      value=0
      continue
    fi
    value=0
    case "$word" in
      host:*) needs+=("${word#host:}") ;;
      -*=*) options+=("$word") ;;
      -*) options+=("$word"); value=1 ;;
      *=*) environment+=("$word") ;;
      *) echo "$budget_file: $processor $path: a word that is no setting: $word" >&2; exit 2 ;;
    esac
  done
  if [ -n "$path" ]; then
    echo "== $processor, $path path${*:+ ($*)}"
  else
    echo "== $processor, the path it takes unforced (no line of the budget)"
  fi
  local flag
  for flag in ${needs[@]+"${needs[@]}"}; do
    if ! grep -qw -- "$flag" /proc/cpuinfo; then
      echo "not measured: this machine's processor lacks $flag"
      summary+=("$(printf '%-9s %-10s %12s %9s %12s  %s' "$processor" "$path" - - "$budget" \
        "not measured (no $flag here)")")
      return
    fi
  done
  local run="$work/$processor-${path:-unforced}" count status command
  count_run "$run" "$processor"
  echo "$command <answers >table   (answers: 32767 16 -32768 32767)"
  local problems=() figures="" state
  if [ "$status" -ne 0 ]; then
    cat "$run.log" >&2
    problems+=("the run ended with exit code $status")
  else
    local fault ran problem
    fault=$(table_fault "$run.table")
    ran=$(path_function "$run.functions" "$path")
    if [ -z "$path" ]; then
      echo "ran: most of all, ${ran#* } (${ran%% *} instructions)"
    elif [ -n "$ran" ]; then
      echo "ran: the $path path, ${ran#* } (${ran%% *} instructions)"
    else
      echo "ran: no function named after the $path path executed $numbers instructions"
      problems+=("the $path path did not run")
    fi
    IFS=$'\t' read -r figures problem < <(count_against "$count" "$budget")
    [ -z "$problem" ] || problems+=("$problem")
    [ -z "$fault" ] || problems+=("the table is not whole: $fault")
  fi
  if [ ${#problems[@]} -ne 0 ]; then
    state=FAIL
    failed=1
    echo "${figures:+$figures: }FAIL: $(printf '%s; ' "${problems[@]}" | sed 's/; $//')"
  elif [ -z "$budget" ]; then
    state="no line"
    echo "$figures: no line of the budget"
  else
    state=PASS
    echo "$figures: PASS"
  fi
  summary+=("$(printf '%-9s %-10s %12s %9s %12s  %s' "$processor" "${path:--}" "${count:--}" \
    "$(awk -v n="${count:-0}" -v m="$numbers" 'BEGIN { printf "%.1f", n / m }')" "${budget:--}" \
    "$state")")
}

missing=()
for processor in "${processors[@]}"; do
  if ! build_program "$processor"; then
    echo "speed: the build for $processor failed" >&2
    exit 1
  fi
  compiler=$(compiler_of "$(build_folder "$processor")")
  mapfile -t lines < <(awk -v c="$compiler" -v p="$processor" \
    '!/^#/ && $1 == c && $2 == p { $1 = $2 = ""; sub(/^ +/, ""); print }' "$budget_file")
  if [ ${#lines[@]} -eq 0 ]; then
    echo "$budget_file has no line for $compiler $processor: add one for each of its paths" \
      "(\"$compiler $processor PATH INSTRUCTIONS [HOW]\"); its unforced count follows" >&2
    missing+=("$compiler $processor")
    measure "$processor" "" ""
    continue
  fi
  for line in "${lines[@]}"; do
    # PATH INSTRUCTIONS [WORD...]
    read -r -a fields <<<"$line"
    measure "$processor" "${fields[0]}" "${fields[1]}" "${fields[@]:2}"
  done
done

echo
echo "processor path         instructions  a number       budget  verdict"
for row in ${summary[@]+"${summary[@]}"}; do echo "$row"; done
echo
if [ "$failed" -ne 0 ]; then
  echo "speed: FAILED (budget: $budget_file)" >&2
  exit 1
fi
if [ ${#missing[@]} -ne 0 ]; then
  echo "speed: $budget_file has no line for: ${missing[*]}" >&2
  exit 77
fi
echo "speed: within the budget ($budget_file)"
