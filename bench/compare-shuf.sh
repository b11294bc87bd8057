#!/usr/bin/env bash
# Measures randtable writing a whole table (32767 numbers from -32768 to 32767, 16 a line) to a
# file, against `shuf -i 0-65535 -r -n 32767` writing as many numbers to a file, and against the
# floor (bench/floor.c: a program that only makes the same writes to the same file): wall time,
# instructions, write calls and heap allocations, each set against the performance budget.
#
# Usage: bench/compare-shuf.sh [--annotate] [path/to/randtable]
#   Without a path it builds with `cmake --workflow --preset bench` (build/bench).
#   --annotate also prints the hottest source lines and functions of randtable (callgrind).
# Environment: RUNS (the fewest paired wall-time rounds, default 30), MAX_RUNS (the most, default
# 1000), KEEP=1 keeps the work folder.
#
# The limits are those of the performance budget: randtable's wall time at most 1.05 of the
# floor's and 0.5 of shuf's, at most 20 instructions a number on a processor with AVX2 and 55
# on one without (counted with an empty environment, env -i), one write per 256 bytes and no heap
# allocation under main.
#
# The bytes, write sizes and system calls of each program come from one traced run of it, the
# one whose table is checked. The wall times are medians over paired rounds, taken 10 rounds at a
# time until the median of each ratio is known to within 2% (a 95% confidence interval from the
# rounds' spread), or MAX_RUNS is reached; the spread is printed with them (the middle half of the
# rounds, and all of them). A ratio known to within 2% is judged by its median; one known less
# well is too noisy to measure: its line says so, and is neither PASS nor FAIL (on a busy
# machine the ratios themselves move, not only their spread).
#
# It prints PASS or FAIL per budget line, with how far the figure is from its limit (n/a where a
# tool to measure it is missing), and exits with:
#   0  every line that was measured passed;
#   1  a line was measured and missed its limit (whatever else was too noisy);
#   2  nothing could be measured: a failed build, a missing program or tool, a table not whole;
#   3  too noisy to measure: no line that was measured missed, but a wall-time ratio was not
#      known to within 2% after MAX_RUNS rounds (the machine is too busy: run it again when it
#      is quieter, or with a higher MAX_RUNS).
# Wall times move with the machine's load: a tool to measure with, not a CI stage
# (scripts/ci-speed.sh keeps the instruction counts).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-30}
max_runs=${MAX_RUNS:-1000}
[ "$max_runs" -ge "$runs" ] || max_runs=$runs
annotate=0
binary=""
for argument in "$@"; do
  case "$argument" in
    --annotate) annotate=1 ;;
    -h | --help)
      # The comment block at the top of this file.
      awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
      exit 0
      ;;
    *) binary=$argument ;;
  esac
done

numbers=32767
answers=(32767 16 -32768 32767)
# The performance budget. The instructions' limit is that of the block path that the program
# takes here: with AVX2 where the processor has it.
budget_time_floor=1.05
budget_time_shuf=0.5
if grep -qw avx2 /proc/cpuinfo 2>/dev/null; then
  budget_ir_per_number=20 ir_limit_for="with AVX2"
else
  budget_ir_per_number=55 ir_limit_for="without AVX2"
fi
# The precision of a wall-time ratio's median that ends the rounds: 2% (95%).
precision=0.02

if [ -z "$binary" ]; then
  build="$root/build/bench"
  echo "building randtable in $build"
  if ! (cd "$root" && cmake --workflow --preset bench) >"/tmp/compare-shuf-build.$$.log" 2>&1; then
    cat "/tmp/compare-shuf-build.$$.log" >&2
    rm -f "/tmp/compare-shuf-build.$$.log"
    echo "the build failed" >&2
    exit 2
  fi
  rm -f "/tmp/compare-shuf-build.$$.log"
  binary="$build/randtable"
fi
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
[ -x "$binary" ] || { echo "no program at $binary" >&2; exit 2; }
command -v shuf >/dev/null || { echo "shuf is missing (coreutils)" >&2; exit 2; }

work=$(mktemp -d /tmp/compare-shuf.XXXXXX)
if [ "${KEEP:-0}" = 1 ]; then
  echo "work folder: $work"
else
  trap 'rm -rf "$work"' EXIT
fi
printf '%s\n' "${answers[@]}" >"$work/answers"
command -v cc >/dev/null || { echo "cc is missing (gcc)" >&2; exit 2; }
cc -O2 -o "$work/floor" "$root/bench/floor.c"

# The two jobs as shell command lines, each writing to a file of its own.
q() { printf '%q' "$1"; }
rt_job="$(q "$binary") < $(q "$work/answers") > $(q "$work/randtable.out")"
shuf_job="shuf -i 0-65535 -r -n $numbers > $(q "$work/shuf.out")"
commands=()

have() { command -v "$1" >/dev/null; }

# One run of each first, traced where strace is installed: its output gives the bytes, its trace
# the writes and the system calls, so that every count of the table below is of the same run.
# The table must be whole, or the figures mean nothing.
traced() {
  local trace=$1
  shift
  if have strace; then strace -o "$trace" "$@"; else "$@"; fi
}
status=0
traced "$work/randtable.trace" "$binary" <"$work/answers" >"$work/randtable.out" || status=$?
rt_lines=$(tr -cd '\n' <"$work/randtable.out" | wc -c)
if [ "$status" -ne 0 ] || [ "$rt_lines" -ne $((numbers / 16)) ]; then
  echo "randtable did not write the whole table (exit code $status, $rt_lines line ends)" >&2
  exit 2
fi
traced "$work/shuf.trace" shuf -i 0-65535 -r -n "$numbers" >"$work/shuf.out"
rt_bytes=$(wc -c <"$work/randtable.out")
shuf_bytes=$(wc -c <"$work/shuf.out")


# Wall time: paired rounds, each running randtable, the floor and shuf once, in turn, so that
# the three meet the same state of the machine. Times in ms from bash's clock, with no process
# started to read it; the ratios are the medians of each round's ratios.
floor_job="$(q "$work/floor") $rt_bytes > $(q "$work/floor.out")"
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The job runs from this shell, as a plain command with its redirections: no shell in between.
elapsed_ms() {
  local start=$EPOCHREALTIME
  eval "$1"
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", (b - a) * 1000 }'
}
for _ in 1 2 3; do sh -c "$rt_job"; sh -c "$floor_job"; sh -c "$shuf_job"; done
# The middle half and the whole range of a column of figures: "Q1-Q3 (MIN-MAX)".
spread() {
  sort -n | awk '{ v[NR] = $1 } END {
    q1 = v[int((NR + 3) / 4)]; q3 = v[int((3 * NR + 3) / 4)]
    printf "%.3f-%.3f (%.3f-%.3f)", q1, q3, v[1], v[NR] }'
}
ratios() { awk -v a="$1" -v b="$2" '{ printf "%.4f\n", $a / $b }' "$work/rounds"; }
# The half-width of a 95% confidence interval of a column's median, as a fraction of the median:
# 1.96 x 1.2533 x sigma / sqrt(n), sigma estimated from the middle half (IQR / 1.349).
uncertainty() {
  sort -n | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    iqr = v[int((3 * NR + 3) / 4)] - v[int((NR + 3) / 4)]
    printf "%.4f", 1.96 * 1.2533 * iqr / 1.349 / sqrt(NR) / m }'
}
# Stable: both ratios' medians known to within the precision.
stable_enough() {
  awk -v a="$(ratios 1 2 | uncertainty)" -v b="$(ratios 1 3 | uncertainty)" -v p="$precision" \
    'BEGIN { exit !(a <= p && b <= p) }'
}
: >"$work/rounds"
rounds=0
while :; do
  for _ in $(seq 10); do
    echo "$(elapsed_ms "$rt_job") $(elapsed_ms "$floor_job") $(elapsed_ms "$shuf_job")" >>"$work/rounds"
  done
  rounds=$((rounds + 10))
  [ "$rounds" -ge "$max_runs" ] && break
  [ "$rounds" -ge "$runs" ] && stable_enough && break
done
stable=$(stable_enough && echo "stable" || echo "not stable at MAX_RUNS")
timer="paired rounds"
rt_ms=$(awk '{ print $1 }' "$work/rounds" | median)
floor_ms=$(awk '{ print $2 }' "$work/rounds" | median)
shuf_ms=$(awk '{ print $3 }' "$work/rounds" | median)
time_floor=$(ratios 1 2 | median)
time_shuf=$(ratios 1 3 | median)
# What the floor itself takes of shuf's time: no program that makes randtable's writes is faster.
floor_shuf=$(ratios 2 3 | median)
rt_spread=$(awk '{ print $1 }' "$work/rounds" | spread)
floor_spread=$(awk '{ print $2 }' "$work/rounds" | spread)
shuf_spread=$(awk '{ print $3 }' "$work/rounds" | spread)
time_floor_spread=$(ratios 1 2 | spread)
time_shuf_spread=$(ratios 1 3 | spread)
percent() { awk -v u="$1" 'BEGIN { printf "%.1f%%", u * 100 }'; }
time_floor_uncertainty=$(ratios 1 2 | uncertainty)
time_shuf_uncertainty=$(ratios 1 3 | uncertainty)
time_floor_within=$(percent "$time_floor_uncertainty")
time_shuf_within=$(percent "$time_shuf_uncertainty")
commands+=("$rounds rounds of: $rt_job; $floor_job; $shuf_job   (each timed by bash's \$EPOCHREALTIME)")

# Instructions: callgrind's total Ir of the whole process, loader and start-up included, with an
# empty environment, as the budget counts them (the loader's work grows with the environment).
ir_of() { awk '/^summary:/ { print $2 }' "$1"; }
rt_ir="" shuf_ir=""
if have valgrind; then
  valgrind=$(command -v valgrind)
  env -i "$valgrind" --tool=callgrind --callgrind-out-file="$work/randtable.callgrind" \
    "$binary" <"$work/answers" >"$work/randtable.out" 2>/dev/null
  env -i "$valgrind" --tool=callgrind --callgrind-out-file="$work/shuf.callgrind" \
    "$(command -v shuf)" -i 0-65535 -r -n "$numbers" >"$work/shuf.out" 2>/dev/null
  rt_ir=$(ir_of "$work/randtable.callgrind")
  shuf_ir=$(ir_of "$work/shuf.callgrind")
  commands+=("env -i valgrind --tool=callgrind --callgrind-out-file=randtable.callgrind $rt_job")
  commands+=("env -i valgrind --tool=callgrind --callgrind-out-file=shuf.callgrind $shuf_job")
fi

# System calls: every write with its size, and the count of all calls.
write_sizes() {
  # "N x SIZE" for each size, the largest count first.
  awk '/^write\(/ { print $NF }' "$1" | sort -n | uniq -c | sort -rn |
    awk '{ printf "%s%s x %s", (NR > 1 ? ", " : ""), $1, $2 }'
}
rt_writes="" shuf_writes="" rt_sizes="" shuf_sizes="" rt_calls="" shuf_calls="" rt_short=""
if have strace; then
  # A call per line of the trace; a signal's line ("---") and the end's ("+++") are none.
  all_calls() { grep -cv '^\(---\|+++\)' "$1" || true; }
  grep '^write(' "$work/randtable.trace" >"$work/randtable.writes" || true
  grep '^write(' "$work/shuf.trace" >"$work/shuf.writes" || true
  rt_writes=$(grep -c '^write(' "$work/randtable.writes" || true)
  shuf_writes=$(grep -c '^write(' "$work/shuf.writes" || true)
  rt_sizes=$(write_sizes "$work/randtable.writes")
  shuf_sizes=$(write_sizes "$work/shuf.writes")
  rt_calls=$(all_calls "$work/randtable.trace")
  shuf_calls=$(all_calls "$work/shuf.trace")
  # Writes other than the last that are not a whole 256-byte block.
  rt_short=$(awk '/^write\(/ { if (last != "" && last != 256) n++; last = $NF } END { print n + 0 }' \
    "$work/randtable.writes")
  commands+=("strace -o randtable.trace $rt_job   (the bytes, writes and calls of randtable)")
  commands+=("strace -o shuf.trace $shuf_job   (the same of shuf)")
fi

# Heap: memcheck's total heap usage, and for randtable the blocks allocated below main (xtree).
heap_allocs() { sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p' "$1" | tr -d ,; }
rt_heap="" shuf_heap="" rt_heap_main=""
if have valgrind; then
  valgrind --tool=memcheck --xtree-memory=full --xtree-memory-file="$work/randtable.xtree" \
    "$binary" <"$work/answers" >"$work/randtable.out" 2>"$work/randtable.memcheck"
  valgrind --tool=memcheck shuf -i 0-65535 -r -n "$numbers" >"$work/shuf.out" \
    2>"$work/shuf.memcheck"
  rt_heap=$(heap_allocs "$work/randtable.memcheck")
  shuf_heap=$(heap_allocs "$work/shuf.memcheck")
  # Inclusive allocated blocks of main; no line for main means nothing was allocated under it.
  rt_heap_main=$(callgrind_annotate --inclusive=yes --show=totBk --threshold=100 \
    "$work/randtable.xtree" 2>/dev/null |
    awk '{ for (k = 2; k <= NF; k++) if ($k ~ /:main$/) { gsub(",", "", $1); print $1; exit } }')
  rt_heap_main=${rt_heap_main:-0}
  commands+=("valgrind --tool=memcheck --xtree-memory=full --xtree-memory-file=randtable.xtree $rt_job")
  commands+=("callgrind_annotate --inclusive=yes --show=totBk randtable.xtree   (blocks under main)")
  commands+=("valgrind --tool=memcheck $shuf_job")
fi

# The table of figures.
na() { [ -n "$1" ] && echo "$1" || echo "n/a"; }
verdict() {
  if [ -z "$1" ]; then echo "n/a"; elif [ "$1" = 1 ]; then echo PASS; else echo FAIL; fi
}
# A figure against its limit: PASS or FAIL, and how far the figure is from the limit in its own
# unit.
#   judged FIGURE LIMIT
judged() {
  [ -n "$1" ] || { echo "n/a"; return; }
  awk -v v="$1" -v m="$2" 'BEGIN {
    ok = v <= m
    if (v > m) distance = sprintf("%g over", v - m)
    else if (v < m) distance = sprintf("%g under", m - v)
    else distance = "at the limit"
    printf "%s, %s\n", (ok ? "PASS" : "FAIL"), distance
  }'
}
# A wall-time ratio against its limit: judged by its median where that is known to within the
# precision, else too noisy to measure.
#   judged_time MEDIAN UNCERTAINTY LIMIT
judged_time() {
  if awk -v u="$2" -v p="$precision" 'BEGIN { exit !(u > p) }'; then
    awk -v u="$2" -v p="$precision" \
      'BEGIN { printf "too noisy to measure: within %.1f%%, %.1f%% needed\n", u * 100, p * 100 }'
  else
    judged "$1" "$3"
  fi
}
row() { printf '%-30s %14s %14s   %-26s %s\n' "$@"; }

ir_per_rt="" ir_per_shuf="" ir_fraction=""
if [ -n "$rt_ir" ] && [ -n "$shuf_ir" ]; then
  ir_per_rt=$(awk -v a="$rt_ir" -v n="$numbers" 'BEGIN { printf "%.1f", a / n }')
  ir_per_shuf=$(awk -v a="$shuf_ir" -v n="$numbers" 'BEGIN { printf "%.1f", a / n }')
  ir_fraction=$(awk -v a="$rt_ir" -v b="$shuf_ir" 'BEGIN { printf "%.3f", a / b }')
fi
# The bytes of the traced run, whose writes these are.
ok_writes="" write_budget=""
if [ -n "$rt_writes" ]; then
  write_budget=$((rt_bytes / 256 + 1))
  ok_writes=$([ "$rt_writes" -le "$write_budget" ] && [ "$rt_short" -eq 0 ] && echo 1 || echo 0)
fi
ok_heap=""
[ -n "$rt_heap_main" ] && ok_heap=$([ "$rt_heap_main" -eq 0 ] && echo 1 || echo 0)

echo
echo "randtable: $binary"
echo "job: $numbers numbers to a file; randtable answers 32767, 16, -32768, 32767"
echo
# Each budget line's verdict, kept for the exit code.
verdicts=(
  "$(judged_time "$time_floor" "$time_floor_uncertainty" "$budget_time_floor")"
  "$(judged_time "$time_shuf" "$time_shuf_uncertainty" "$budget_time_shuf")"
  "$(judged "$ir_per_rt" "$budget_ir_per_number")"
  "$(verdict "$ok_writes")"
  "$(verdict "$ok_heap")"
)
row "figure" "randtable" "shuf" "budget" "verdict"
row "wall time, median (ms)" "$rt_ms" "$shuf_ms" "($timer, $rounds, $stable)" ""
row "wall time of the floor (ms)" "$floor_ms" "" "" ""
row "wall time, randtable / floor" "$time_floor" "" "<= $budget_time_floor" "${verdicts[0]}"
row "wall time, randtable / shuf" "$time_shuf" "" "<= $budget_time_shuf" "${verdicts[1]}"
row "wall time, floor / shuf" "$floor_shuf" "" "" ""
row "instructions (Ir), whole run" "$(na "$rt_ir")" "$(na "$shuf_ir")" "" ""
row "Ir per number" "$(na "$ir_per_rt")" "$(na "$ir_per_shuf")" \
  "<= $budget_ir_per_number ($ir_limit_for)" "${verdicts[2]}"
row "Ir, randtable / shuf" "$(na "$ir_fraction")" "" "" ""
row "bytes written" "$rt_bytes" "$shuf_bytes" "" ""
row "write calls" "$(na "$rt_writes")" "$(na "$shuf_writes")" "<= $(na "$write_budget"), 256 each" \
  "${verdicts[3]}"
row "system calls, all" "$(na "$rt_calls")" "$(na "$shuf_calls")" "" ""
row "heap allocs, whole run" "$(na "$rt_heap")" "$(na "$shuf_heap")" "" ""
row "heap allocs under main" "$(na "$rt_heap_main")" "" "0" "${verdicts[4]}"
echo
echo "write sizes, randtable: $(na "$rt_sizes")"
echo "write sizes, shuf:      $(na "$shuf_sizes")"
echo
echo "spread over the $rounds rounds, middle half (and all):"
echo "  randtable (ms)      $rt_spread"
echo "  floor (ms)          $floor_spread"
echo "  shuf (ms)           $shuf_spread"
echo "  randtable / floor   $time_floor_spread, median within $time_floor_within (95%)"
echo "  randtable / shuf    $time_shuf_spread, median within $time_shuf_within (95%)"
echo
if [ "${KEEP:-0}" = 1 ]; then
  echo "commands (files in $work):"
else
  echo "commands (files in a work folder removed at exit; KEEP=1 keeps it):"
fi
for line in "${commands[@]}"; do echo "  $line"; done

if [ "$annotate" = 1 ] && [ -n "$rt_ir" ]; then
  echo
  echo "randtable, hottest functions by own Ir, then inclusive (divide by $numbers for per number):"
  callgrind_annotate --auto=no "$work/randtable.callgrind" | sed -n '/^Ir .*file:function/,$p' |
    head -16
  echo
  callgrind_annotate --auto=no --inclusive=yes "$work/randtable.callgrind" |
    sed -n '/^Ir .*file:function/,$p' | head -12
fi

# The lines' names, for the last word.
names=("randtable / floor" "randtable / shuf" "Ir per number" "write calls" "heap allocs under main")
failures=0 noisy=()
for k in "${!verdicts[@]}"; do
  case "${verdicts[$k]}" in
    FAIL*) failures=$((failures + 1)) ;;
    "too noisy"*) noisy+=("${names[$k]}") ;;
  esac
done
echo
noise=""
if [ ${#noisy[@]} -ne 0 ]; then
  noise="too noisy to measure in $rounds rounds: $(printf '%s, ' "${noisy[@]}" | sed 's/, $//')"
fi
if [ "$failures" -ne 0 ]; then
  echo "compare-shuf: $failures of ${#verdicts[@]} budget lines FAILED${noise:+; $noise}"
  exit 1
fi
if [ -n "$noise" ]; then
  echo "compare-shuf: $noise; no line measured failed: run it again on a quieter machine, or" \
    "with a higher MAX_RUNS"
  exit 3
fi
echo "compare-shuf: no budget line failed"
