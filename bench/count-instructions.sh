#!/usr/bin/env bash
# Counts the instructions that a program executes under qemu-user, on any processor it emulates:
# qemu runs the program one instruction a translation block and logs every block it executes,
# so the count of those log lines is the count of instructions (on x86-64 a function's count
# equals callgrind's for it; the whole process's differs by about 1%, as the C library's start-up
# finds another processor). The run has an empty environment (env -i) but for the NAME=VALUE
# words given before the emulator, as the instruction budget is measured.
#
#   bench/count-instructions.sh [--symbols FILE] [NAME=VALUE...] QEMU [QEMU-OPTION...] PROGRAM
#     [ARG...] <INPUT >OUTPUT
#
# QEMU is the emulator (qemu-aarch64, qemu-i386 -cpu pentium2 ...); PROGRAM should be linked
# statically, as qemu is given no libraries of the target, and have its symbols. The program's
# input and output are this script's. The count goes to standard error as "instructions: N";
# --symbols FILE writes each symbol that executed, with its instructions ("COUNT NAME", names
# demangled where c++filt is installed, the most first; "?" for code outside every symbol). The
# exit code is the program's; the emulator's own messages go to standard error.
set -euo pipefail

symbols=""
if [ "${1:-}" = --symbols ]; then
  symbols=${2:?"--symbols needs a file"}
  shift 2
fi
environment=()
while [ $# -gt 0 ] && [[ $1 == *=* ]]; do
  environment+=("$1")
  shift
done
if [ $# -lt 2 ]; then
  sed -n '9,17p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
qemu=$1
shift
# qemu 8.1 renamed -singlestep, which Debian 12's qemu 7.2 still has.
one_instruction=-singlestep
"$qemu" -h 2>&1 | grep -q -- '-one-insn-per-tb' && one_instruction=-one-insn-per-tb

work=$(mktemp -d /tmp/count-instructions.XXXXXX)
trap 'rm -rf "$work"' EXIT
# The log goes through a pipe, read as it is written: a whole run's log is hundreds of megabytes.
# This shell holds the pipe open too, so that the reader ends even where the emulator never
# opens its log (an unknown option, a missing program).
mkfifo "$work/log"
exec 3<>"$work/log"
# A block's line: "Trace CPU: HOST [FLAGS/PC/...] SYMBOL"; the symbol is empty outside them all.
awk -v total="$work/total" '/^Trace / {
    n++
    name = $NF
    if (name ~ /^\[/ || name ~ /\]$/) name = "?"
    count[name]++
  }
  END {
    printf "%d\n", n >total
    for (name in count) printf "%d %s\n", count[name], name
  }' <"$work/log" >"$work/by-symbol" 3>&- &
reader=$!
status=0
env -i ${environment[@]+"${environment[@]}"} "$qemu" "$one_instruction" -d exec,nochain \
  -D "$work/log" "$@" 3>&- || status=$?
exec 3>&-
wait "$reader"
echo "instructions: $(cat "$work/total")" >&2
if [ -n "$symbols" ]; then
  demangle() { if command -v c++filt >/dev/null; then c++filt; else cat; fi; }
  sort -k1,1nr "$work/by-symbol" | demangle >"$symbols"
fi
exit "$status"
