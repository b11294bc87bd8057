#!/bin/sh
# Checks the static tarball of one architecture, randtable-VERSION-TRIPLET.tar.gz, as a user
# gets it: its entries (names, modes, owners, dates), a statically linked program with no
# program interpreter and no needed library, still hardened, stripped and pointing to the debug
# file beside the tarball; the program on a piped dialogue and the address of its report
# resolved with that debug file. With ISOLATE=yes the program runs alone in an empty root (a
# chroot, or where that is not allowed a user namespace's), else as it is or under
# RANDTABLE_EMULATOR.
#   check_static_tarball.sh SOURCE_DIR SCRATCH_DIR TARBALL DEBUG_FILE
# The environment may set:
#   RANDTABLE_EMULATOR  words put before the program: qemu-user without a sysroot (qemu-aarch64)
#   REFERENCE           words that run the packaged amd64 program: the static program must write
#                       its bytes for the same answers (tests/package/same_output.sh)
#   ISOLATE=yes         the run in an empty root (a program of this machine's processor)
#   SEEDED_TABLE_CHECK  tests/package's seeded_table_check: checks the program's random table
#                       against the model of its seed
#   ADDR2LINE, READELF  the target's binutils
# Exit 77 (skipped) without tar, gzip or binutils, or with ISOLATE=yes where neither chroot nor
# unshare can make the empty root.
set -eu
checker=check_static_tarball
. "$(dirname "$0")/check_start.sh"
prepare_check "tar, gzip, binutils" tar gzip "$addr2line" "$readelf"
tarball=$1
debug=$2
name=$(basename "$tarball" .tar.gz)
echo "tarball: $tarball, debug file: $debug"
[ "$(basename "$debug")" = "$name.debug" ] || fail "the debug file of $name.tar.gz is not $name.debug"

# The entries: one folder, four files, owned by root, dated alike, in the order of their names.
listing=$(LC_ALL=C TZ=UTC tar -tvzf "$tarball") || fail "tar cannot read $tarball"
[ "$(echo "$listing" | awk '{ print $1, $2, $NF }')" = "drwxr-xr-x 0/0 $name/
-rw-r--r-- 0/0 $name/LICENSE
-rw-r--r-- 0/0 $name/README.md
-rwxr-xr-x 0/0 $name/randtable
-rw-r--r-- 0/0 $name/randtable.1" ] || fail "$name.tar.gz holds: $listing"
[ "$(echo "$listing" | awk '{ print $4, $5 }' | sort -u | wc -l)" -eq 1 ] ||
  fail "the entries are not dated alike: $listing"
mkdir -p "$scratch/unpacked"
tar -xzf "$tarball" -C "$scratch/unpacked"
folder=$scratch/unpacked/$name
for file in README.md LICENSE; do
  cmp "$folder/$file" "$source_dir/$file" || fail "$file is not the source's"
done
cmp "$folder/randtable.1" "$source_dir/man/randtable.1" || fail "randtable.1 is not man/randtable.1"

# Statically linked: no interpreter, no needed library; hardened as the other builds, where that
# applies to a static program: full RELRO with immediate binding (static-pie: position
# independent too), and a stack that is not executable.
program=$folder/randtable
headers=$(LC_ALL=C "$readelf" -h -l -d -W "$program")
echo "$headers" | grep -q 'Requesting program interpreter' && fail "randtable has a program interpreter"
echo "$headers" | grep -q '(NEEDED)' && fail "randtable needs a shared library"
echo "$headers" | grep -q 'GNU_RELRO' || fail "randtable has no RELRO segment"
# MIPS toolchains mark every program's stack executable, the packages' too: older kernels emulate
# a floating-point branch's delay slot there.
if ! echo "$headers" | grep -q 'Machine: *MIPS'; then
  echo "$headers" | grep -Eq 'GNU_STACK +0x0+ 0x0+ 0x0+ 0x0+ 0x0+ RW ' ||
    fail "randtable's stack is executable: $(echo "$headers" | grep GNU_STACK)"
fi
case "$(echo "$headers" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p')" in
  DYN)
    echo "$headers" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' ||
      fail "the static-pie randtable does not bind at once"
    kind=static-pie
    ;;
  EXEC) kind=static ;;
  *) fail "randtable is neither an executable nor a position-independent one" ;;
esac
echo "randtable: $kind, no interpreter, no needed library"
if LC_ALL=C "$readelf" -S -W "$program" | grep -Eq ' \.(symtab|debug_[a-z]+|comment) '; then
  fail "randtable is not stripped"
fi
build_id() { LC_ALL=C "$readelf" -n "$1" | sed -n 's/^ *Build ID: *\([0-9a-f]*\)$/\1/p'; }
[ -n "$(build_id "$program")" ] && [ "$(build_id "$program")" = "$(build_id "$debug")" ] ||
  fail "randtable and $name.debug carry different build ids"
LC_ALL=C "$readelf" -p .gnu_debuglink "$program" | grep -qF "$name.debug" ||
  fail "randtable does not name $name.debug in .gnu_debuglink"
LC_ALL=C "$readelf" -S -W "$debug" | grep -q ' \.debug_line ' || fail "$name.debug has no line table"

# Where it runs: alone in an empty root, or under the emulator without the target's libraries.
if [ "${ISOLATE:-}" = yes ]; then
  root=$scratch/root
  mkdir -p "$root"
  cp "$program" "$root/randtable"
  if [ "$(id -u)" -eq 0 ] && chroot "$root" /randtable </dev/null >/dev/null 2>&1; then
    run="chroot $root /randtable"
  elif unshare --user --map-root-user chroot "$root" /randtable </dev/null >/dev/null 2>&1; then
    run="unshare --user --map-root-user chroot $root /randtable"
  else
    echo "neither chroot nor unshare --user can run a program in an empty root here"
    exit 77
  fi
  [ "$(cd "$root" && find . | sort | tr "\n" " ")" = ". ./randtable " ] || fail "the root holds more than randtable"
else
  run="${RANDTABLE_EMULATOR:-} $program"
fi
echo "run: $run"

status=0
# shellcheck disable=SC2086 # the command is words
printf '5\n2\n7\n7\n' | $run >"$scratch/output" || status=$?
[ "$status" -eq 0 ] || fail "the dialogue ended with $status"
five_sevens |
  cmp - "$scratch/output" || fail "the dialogue wrote something else"
if [ -n "${REFERENCE:-}" ]; then
  same_output "$REFERENCE" "$run"
  echo "check_static_tarball: randtable writes the bytes of $REFERENCE"
fi
if [ -n "${SEEDED_TABLE_CHECK:-}" ]; then
  # shellcheck disable=SC2086
  "$SEEDED_TABLE_CHECK" $run || fail "the static program's table is wrong"
fi

# The report's addresses are offsets into the image; addr2line takes them above the address the
# image is linked at, the first LOAD segment's (0 for static-pie).
status=0
# shellcheck disable=SC2086
printf '3\nx\n' | $run >"$scratch/output" || status=$?
[ "$status" -eq 106 ] || fail "a malformed answer ended with $status, not 106"
read_error_106_report "$scratch/output"
load=$(LC_ALL=C "$readelf" -l -W "$debug" | awk '$1 == "LOAD" { print $3; exit }')
[ -n "$load" ] || fail "no LOAD segment in $name.debug"
resolve() {
  offset=$1
  shift
  "$addr2line" "$@" -e "$debug" "$(printf '0x%x' $((load + 0x$offset)))" |
    sed 's/ (discriminator [0-9]*)$//'
}
check_resolved_report "$error" "$entry" "$folder/randtable" "addr2line -e $name.debug ($load + offset), offset"
echo "check_static_tarball: $name.tar.gz unpacks, runs by itself and resolves its report"
