#!/usr/bin/env bash
# The report addresses that README.md and man/randtable.1 show, and the source lines addr2line
# gives for them, are those of the release build for amd64 made with Debian 12's g++ 12.2 (the
# release preset). This builds that preset in build/release, runs its report of error 106 (the
# docs' example: a malformed second answer) and resolves the error's address with addr2line as
# each example of the docs does, then compares.
#
# Usage: scripts/doc-addresses.sh [--check | --update]
#   --check   (the default) fails, naming each stale address or line and the right one
#   --update  rewrites the stale ones in README.md and man/randtable.1
#
# On another machine or compiler the addresses differ: it builds nothing, says why and exits 77.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=check
case "${1:---check}" in
  --check) ;;
  --update) mode=update ;;
  -h | --help)
    awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
    exit 0
    ;;
  *) echo "doc-addresses: unknown option $1 (--check or --update)" >&2; exit 2 ;;
esac

docs=(README.md man/randtable.1)
build=build/release
binary=$build/randtable

fail() {
  echo "doc-addresses: $*" >&2
  exit 1
}

# The docs name amd64 and g++ 12.2: anything else gives other addresses, which is no fault.
cxx=${CXX:-g++}
if [ "$(uname -m)" != x86_64 ] || ! "$cxx" --version 2>/dev/null | head -n 1 | grep -q 'g++' ||
  [ "$("$cxx" -dumpfullversion 2>/dev/null | cut -d. -f1,2)" != 12.2 ]; then
  echo "doc-addresses: skipped: the docs' addresses are those of g++ 12.2 on x86-64, and this is" \
    "$("$cxx" --version 2>/dev/null | head -n 1 || echo "no $cxx") on $(uname -m)"
  exit 77
fi

mkdir -p "$build"
cmake --workflow --preset release >"$build/workflow.log" 2>&1 ||
  { cat "$build/workflow.log" >&2; fail "the release workflow failed"; }
# A build folder configured before with another compiler would give other addresses.
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER_\(ID\|VERSION\) "\(.*\)")$/\2/p' \
  "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | paste -sd ' ')
case "$compiler" in
  "GNU 12.2."*) ;;
  *) fail "$build is configured with $compiler, not g++ 12.2: remove $build and run again" ;;
esac

# The report of a malformed second answer: the error's address and the return address.
report=$(printf '3\nx\n' | "$binary" | tr -d '\r') && fail "no run-time error from $binary"
error=$(echo "$report" | sed -n 's/.*Runtime error 106 at \$\([0-9A-F]\{8\}\)$/\1/p')
entry=$(echo "$report" | sed -n '3s/^  \$\([0-9A-F]\{8\}\)$/\1/p')
if [ -z "$error" ] || [ -z "$entry" ]; then fail "no report of error 106 from $binary: $report"; fi

# The README's report of error 101 after one failed write that the next write gets past (its
# example, run under strace, which injects the failure): the address of the check after it.
if ! command -v strace >/dev/null; then
  [ "${CI:-}" = true ] && fail "the report of error 101 needs strace, which CI installs"
  echo "doc-addresses: the report of error 101 not checked: no strace"
  error101=
else
  error101=$(printf '300\n7\n1\n1\n' |
    strace -qq -o /dev/null -e trace=write -e inject=write:error=EIO:when=1 "$binary" |
    tr -d '\r' | sed -n 's/.*Runtime error 101 at \$\([0-9A-F]\{8\}\)$/\1/p') || true
  [ -n "$error101" ] || fail "no report of error 101 from $binary under strace"
fi

# A source line as the docs show it and as addr2line writes it, without the folder before the
# source tree (".../", "./" or the build's own) and without roff's escapes.
normal() { sed -e 's/^[[:space:]]*//; s/^\\&//; s/\\-/-/g; s/ (discriminator [0-9]*)$//' -e 's#^[^ ]*/\(\(program\|console\|platform\|random\)/\)#\1#'; }

status=0
for doc in "${docs[@]}"; do
  # The documented report: "Runtime error 106 at $A", "  $A", "  $B".
  at=$(grep -n 'Runtime error 106 at \$[0-9A-F]\{8\}$' "$doc" | cut -d: -f1 | head -n 1)
  [ -n "$at" ] || fail "$doc shows no report of error 106"
  shown_error=$(sed -n "${at}s/.*\\\$\\([0-9A-F]\\{8\\}\\)$/\\1/p" "$doc")
  shown_entry=$(sed -n "$((at + 2))s/^  \\\$\\([0-9A-F]\\{8\\}\\)$/\\1/p" "$doc")
  [ -n "$shown_entry" ] || fail "$doc:$((at + 2)): not the report's return address"

  # Every place that shows either address: "$XXXXXXXX" in a report, "0xXXXXXXXX" for addr2line.
  for pair in "$shown_error:$error:address of error 106's check" "$shown_entry:$entry:return address"; do
    IFS=: read -r shown right what <<<"$pair"
    [ "$shown" = "$right" ] && continue
    grep -n -e "\\\$$shown" -e "0x$shown" "$doc" | cut -d: -f1 | while read -r line; do
      echo "$doc:$line: $shown is stale: the release build's $what is $right"
    done
    [ "$mode" = update ] && sed -i -e "s/\\\$$shown\\b/\$$right/g" -e "s/0x$shown\\b/0x$right/g" "$doc"
    status=1
  done

  # The report of error 101, where the doc shows one: its check's address.
  shown101=$(sed -n 's/.*Runtime error 101 at \$\([0-9A-F]\{8\}\)$/\1/p' "$doc" | head -n 1)
  if [ -n "$shown101" ] && [ -n "$error101" ] && [ "$shown101" != "$error101" ]; then
    grep -n "\\\$$shown101" "$doc" | cut -d: -f1 | while read -r line; do
      echo "$doc:$line: $shown101 is stale: the release build's address of error 101's check is $error101"
    done
    [ "$mode" = update ] && sed -i "s/\\\$$shown101\\b/\$$error101/g" "$doc"
    status=1
  fi

  # Each addr2line example of the error's address (on its line or, after a "\\", the next): the
  # lines after it up to a blank line or the block's end are its output, which the release
  # build's addr2line with the same options must write. An example without output is skipped.
  grep -n 'addr2line .*-e ' "$doc" | cut -d: -f1 | while read -r line; do
    command=$(sed -n "${line}p;$((line + 1))p" "$doc" | sed 's/\\-/-/g' | paste -sd ' ')
    echo "$command" | grep -q -e "0x$shown_error\\b" -e "0x$error\\b" || continue
    options=$(echo "$command" | sed 's/.*addr2line \(.*\)-e .*/\1/')
    first=$((line + 1))
    sed -n "${line}p" "$doc" | grep -q '\\e\?$' && first=$((line + 2))
    shown_lines=$(sed -n "$first,\$p" "$doc" | awk '/^[[:space:]]*$|^```|^\.EE|^\$ /{ exit } { print }')
    [ -n "$shown_lines" ] || continue
    # shellcheck disable=SC2086 # the options are words
    right_lines=$(addr2line $options -e "$binary" "0x$error" | normal)
    [ "$(echo "$shown_lines" | normal)" = "$right_lines" ] && continue
    echo "$doc:$line: addr2line ${options}in the release build writes:"
    echo "$right_lines" | sed 's/^/    /'
    echo "  where $doc shows:"
    echo "$shown_lines" | sed 's/^/    /'
    [ "$mode" = update ] || exit 1
    [ "$(echo "$shown_lines" | wc -l)" = "$(echo "$right_lines" | wc -l)" ] ||
      { echo "doc-addresses: $doc:$line: not as many lines: update it by hand" >&2; exit 2; }
    # Each line keeps what comes before its source path (an indent, ".../", "\\&./").
    number=$first
    while read -r right; do
      old=$(sed -n "${number}p" "$doc")
      shown=$(echo "$old" | normal)
      LINE_TEXT="${old%"$shown"}$right" awk -v n="$number" 'NR == n { $0 = ENVIRON["LINE_TEXT"] } 1' \
        "$doc" >"$doc.new" && mv "$doc.new" "$doc"
      number=$((number + 1))
    done <<<"$right_lines"
    exit 1
  done || { [ $? -eq 2 ] && exit 1; status=1; }
done

# The Windows example in the README: the error's address in the zip's randtable.exe (the windows
# preset's) plus the image base, as addr2line takes it. It needs the mingw compiler and Wine,
# which CI has; elsewhere this part is skipped and says so.
windows_shown=$(sed -n 's/.*i686-w64-mingw32-addr2line -e randtable\.exe\.debug 0x\([0-9A-F]*\)$/\1/p' \
  README.md)
[ -n "$windows_shown" ] || fail "README.md shows no addr2line example for randtable.exe"
if command -v i686-w64-mingw32-g++ >/dev/null && command -v wine >/dev/null; then
  cmake --workflow --preset windows >"$build/windows-workflow.log" 2>&1 ||
    { cat "$build/windows-workflow.log" >&2; fail "the windows workflow failed"; }
  exe=build/windows/randtable.exe
  # A prefix of its own outside the tree: a prefix's z: drive links to /.
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/randtable-doc-addresses.XXXXXX")
  trap 'rm -rf "$WINEPREFIX" "$WINEPREFIX.log"' EXIT
  export WINEPREFIX WINEDEBUG=-all
  sh tests/wine/wine_server.sh start
  windows_report=$(printf '3\nx\n' | wine "$exe" 2>/dev/null | tr -d '\r') || true
  sh tests/wine/wine_server.sh stop
  windows_error=$(echo "$windows_report" |
    sed -n 's/.*Runtime error 106 at \$\([0-9A-F]\{8\}\)$/\1/p')
  [ -n "$windows_error" ] || fail "no report of error 106 from $exe under Wine: $windows_report"
  image_base=$(i686-w64-mingw32-objdump -p "$exe" | awk '$1 == "ImageBase" { print $2 }')
  windows_right=$(printf '%X' $((0x$windows_error + 0x$image_base)))
  if [ "$windows_shown" != "$windows_right" ]; then
    echo "README.md: 0x$windows_shown is stale: randtable.exe's error address plus its image" \
      "base is 0x$windows_right"
    [ "$mode" = update ] && sed -i "s/\(i686-w64-mingw32-addr2line .*\)0x$windows_shown\b/\10x$windows_right/" README.md
    status=1
  fi
elif [ "${CI:-}" = true ]; then
  fail "the Windows example needs i686-w64-mingw32-g++ and wine, which CI installs"
else
  echo "doc-addresses: the Windows example not checked: no i686-w64-mingw32-g++ or no wine"
fi

if [ "$status" -eq 0 ]; then
  echo "doc-addresses: ${docs[*]} show the release build's report (\$$error, \$$entry) and its lines"
elif [ "$mode" = update ]; then
  echo "doc-addresses: updated ${docs[*]}: the report is \$$error, \$$entry"
else
  fail "the docs are stale; scripts/doc-addresses.sh --update rewrites them"
fi
