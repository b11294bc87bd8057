# Sourced by the package tests; failures go to the caller's `fail`.

# read_error_106_report OUTPUT sets `error` and `entry` to the two addresses of the report of error
# 106 that the program wrote to the file OUTPUT: the check that raised it and the entry code.
read_error_106_report() {
  report=$(tr -d '\r' <"$1")
  error=$(echo "$report" | sed -n 's/.*Runtime error 106 at \$\([0-9A-F]\{8\}\)$/\1/p')
  entry=$(echo "$report" | sed -n '3s/^  \$\([0-9A-F]\{8\}\)$/\1/p')
  [ -n "$error" ] && [ -n "$entry" ] || fail "no report of error 106 in: $report"
}

# check_resolved_report ERROR ENTRY PROGRAM LABEL checks what the shipped files say of the report's
# two offsets, with no source file opened: in PROGRAM's disassembly, the instruction before ERROR
# is a call of randtable::IOCheck(), on the third of the lines of its call sites in
# program/dialogue.cpp (a question checks after its prompt, the prompt's write-out, ReadInteger
# and ReadLineEnd); the one before ENTRY calls randtable::ProgramRun(), in program/main.cpp.
# The caller's `resolve OFFSET [OPTION...]` runs its addr2line, with the options, on the debug
# information for an offset into the image; objdump is the one beside the caller's `addr2line`
# (or OBJDUMP). LABEL says how an offset was resolved.
check_resolved_report() {
  objdump=${OBJDUMP:-$(echo "${addr2line:-addr2line}" | sed 's/addr2line\(-[0-9]*\)\{0,1\}$/objdump\1/')}
  command -v "$objdump" >/dev/null 2>&1 || fail "$objdump is not installed (binutils)"
  # shellcheck disable=SC2154 # the caller's scratch folder
  listing=$scratch/disassembly.txt
  # -z: zero words too, which objdump folds into "..." otherwise (MIPS's nop is one). A stripped
  # program keeps no marks of where 32-bit ARM's Thumb code lies: a return address with its low
  # bit set says that the code is Thumb.
  thumb=
  if LC_ALL=C "$objdump" -f "$3" | grep -q 'littlearm\|bigarm' && [ $((0x$1 & 1)) -eq 1 ]; then
    thumb="-M force-thumb"
  fi
  # shellcheck disable=SC2086 # the option is two words or none
  LC_ALL=C "$objdump" -d -z $thumb --no-show-raw-insn "$3" >"$listing" ||
    fail "$objdump cannot read $3"
  # The image's base, which the disassembly's addresses are above: a PE image's ImageBase, an ELF
  # program's first loaded segment.
  base=$(LC_ALL=C "$objdump" -p "$3" | awk '
    $1 == "ImageBase" { print "0x" $2; exit }
    $1 == "LOAD" { for (k = 1; k < NF; ++k) if ($k == "vaddr") { print $(k + 1); exit } }')
  [ -n "$base" ] || fail "no image base in $3"

  location=$(resolve "$1")
  echo "$4 0x$1: $location"
  case "$location" in
    *program/dialogue.cpp:*) ;;
    *) fail "the error address resolves to '$location', not program/dialogue.cpp" ;;
  esac
  check=$(called_at "$1")
  is_function "$check" "randtable::IOCheck()" 9randtable7IOCheckEv ||
    fail "0x$1 does not follow a call of randtable::IOCheck(): $(before "$1")"
  lines=$(returns_from "$check" | while read -r site; do resolve "$site"; done |
    sed -n 's/.*program\/dialogue\.cpp:\([0-9]*\)$/\1/p' | sort -n -u | paste -sd ' ')
  # shellcheck disable=SC2086 # the lines are words
  set -- "$@" $lines
  [ $# -eq 8 ] || fail "the checks of program/dialogue.cpp are not on four lines: $lines"
  [ "${location##*:}" = "$7" ] || fail "line ${location##*:} is not the third of the checks' lines $lines"

  entry_location=$(resolve "$2")
  echo "$4 0x$2: $entry_location"
  case "$entry_location" in
    *program/main.cpp:*) ;;
    *) fail "the stack address resolves to '$entry_location', not program/main.cpp" ;;
  esac
  is_function "$(called_at "$2")" "randtable::ProgramRun()" 9randtable10ProgramRunEv ||
    fail "0x$2 does not follow a call of randtable::ProgramRun(): $(before "$2")"
}

# is_function OFFSET NAME MANGLED: whether the function at the offset is NAME, as addr2line -C
# writes it, or ends with MANGLED, where it leaves a Windows image's name mangled.
is_function() {
  case "$(resolve "$1" -f -C | head -n 1)" in
    "$2" | *"$3") return 0 ;;
  esac
  return 1
}

# code_address OFFSET: the address of the instruction at the offset. 32-bit ARM's Thumb code
# returns to an address with its low bit set, which names the instruction set, not a byte.
code_address() {
  if grep -m 1 'file format' "$listing" | grep -q 'littlearm\|bigarm'; then
    echo $(((base + 0x$1) & ~1))
  else
    echo $((base + 0x$1))
  fi
}

# before OFFSET: the call instruction that returns to the offset: the instruction before it, or
# two before on MIPS, which runs the instruction after a call (its delay slot) first.
before() {
  awk -v at="$(printf '%x' "$(code_address "$1")")" '
    /file format .*mips/ { slot = 1 }
    $1 == at ":" { print slot ? second : previous; exit }
    $1 ~ /^[0-9a-f]+:$/ { second = previous; previous = $0 }' "$listing"
}

# called_at OFFSET: the offset (hexadecimal digits) of what the instruction before OFFSET calls,
# the last hexadecimal address among its operands ("call 2a40", "bl 2a40", "brasl %r14,2a40").
called_at() {
  target=$(before "$1" | sed 's/<.*//' | tr ',\t' '  ' | awk '{ for (k = NF; k > 2; --k) if ($k ~ /^(0x)?[0-9a-f]+$/) { sub(/^0x/, "", $k); print $k; exit } }')
  [ -n "$target" ] || { echo 0; return; }
  printf '%X\n' $((0x$target - base))
}

# returns_from OFFSET: the return addresses (offsets) of each call of the code at OFFSET.
returns_from() {
  awk -v target="$(printf '%x' $((base + 0x$1)))" '
    /file format .*mips/ { slot = 1 }
    $1 ~ /^[0-9a-f]+:$/ {
      if (after == 1) { sub(/:$/, "", $1); print $1 }
      if (after > 0) --after
      line = $0; sub(/<.*/, "", line); gsub(/[,\t]/, " ", line)
      count = split(line, words, " ")
      if (count > 2 && (words[count] == target || words[count] == "0x" target)) after = 1 + slot
    }' "$listing" | while read -r address; do printf '%X\n' $((0x$address - base)); done
}
