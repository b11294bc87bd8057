#!/bin/sh
# Unpacks randtable-VERSION-win32.zip as a user would and checks it: the four files and nothing
# else, the texts with CR LF line ends, randtable.exe stripped, a piped dialogue under Wine, and
# the address of a run-time error report resolved to its source line with the zip's own debug
# file and the cross toolchain's addr2line.
#   check_windows_zip.sh ZIP SOURCE_DIR SCRATCH_DIR
# Runs in the caller's Wine prefix (WINEPREFIX). Exit 77 (skipped) without Wine, unzip or the
# cross toolchain's binutils.
set -eu
zip=$1
source_dir=$2
scratch=$3
prefix=i686-w64-mingw32

fail() {
  echo "check_windows_zip: $*" >&2
  exit 1
}
. "$(dirname "$0")/resolved_report.sh"
for tool in wine unzip $prefix-addr2line $prefix-objdump; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
done
[ -f "$zip" ] || fail "no zip at $zip"

rm -rf "$scratch"
mkdir -p "$scratch"
unzip -q "$zip" -d "$scratch/unpacked"
name=$(basename "$zip" .zip)
folder=$scratch/unpacked/$name
contents=$(cd "$scratch/unpacked" && find . -type f | sort)
[ "$contents" = "./$name/LICENSE.txt
./$name/README.txt
./$name/randtable.exe
./$name/randtable.exe.debug" ] || fail "the zip holds: $contents"

# The texts, as a Windows editor shows them: the sources with CR LF.
for text in README.md:README.txt LICENSE:LICENSE.txt; do
  sed 's/$/\r/' "$source_dir/${text%%:*}" | cmp - "$folder/${text#*:}" ||
    fail "${text#*:} is not ${text%%:*} with CR LF line ends"
done

# The program is stripped; its debug file carries the line tables.
exe=$folder/randtable.exe
debug=$folder/randtable.exe.debug
if $prefix-objdump -h "$exe" | grep -q '\.debug_'; then
  fail "randtable.exe is not stripped"
fi
$prefix-objdump -h "$debug" | grep -q '\.debug_line' || fail "randtable.exe.debug has no line table"
# Marked for address-space randomisation and data execution prevention.
characteristics=$($prefix-objdump -p "$exe")
for flag in DYNAMIC_BASE NX_COMPAT; do
  echo "$characteristics" | grep -qw "$flag" || fail "randtable.exe is not marked $flag"
done

# A piped dialogue: five 7s, two per line, after the prompts that the tests expect (one a line in
# tests/support/prompts.txt, shown without line ends).
status=0
printf '5\n2\n7\n7\n' | wine "$exe" >"$scratch/output" 2>"$scratch/wine.log" || status=$?
[ "$status" -eq 0 ] || { cat "$scratch/wine.log" >&2; fail "the dialogue ended with $status"; }
{ tr -d '\n' <"$source_dir/tests/support/prompts.txt"; printf '   7   7\r\n   7   7\r\n   7'; } |
  cmp - "$scratch/output" || fail "the dialogue wrote something else"

# A malformed second answer: error 106 at the check after its ReadInteger.
status=0
printf '3\nx\n' | wine "$exe" >"$scratch/output" 2>>"$scratch/wine.log" || status=$?
[ "$status" -eq 106 ] || fail "a malformed answer ended with $status, not 106"
read_error_106_report "$scratch/output"

# The report's addresses are offsets into the image: addr2line takes them above its base.
image_base=$($prefix-objdump -p "$debug" | sed -n 's/^ImageBase[[:space:]]*\([0-9a-fA-F]*\)$/\1/p')
[ -n "$image_base" ] || fail "no ImageBase in randtable.exe.debug"
addr2line=$prefix-addr2line
resolve() {
  offset=$1
  shift
  "$addr2line" "$@" -e "$debug" "$(printf '0x%x' $((0x$image_base + 0x$offset)))" |
    sed 's/ (discriminator [0-9]*)$//'
}
check_resolved_report "$error" "$entry" "$exe" \
  "$prefix-addr2line -e randtable.exe.debug (0x$image_base + offset), offset"
echo "check_windows_zip: $name.zip unpacks, runs and resolves its report"
