#!/bin/sh
# Checks the rpm packages of one architecture, randtable and randtable-debuginfo, as a user gets
# them: their metadata and files (rpm -qp), their contents unpacked with rpm2cpio, the program
# on a piped dialogue and the address of its run-time error report resolved with the debug file
# of randtable-debuginfo, found by the program's build id; with INSTALL=yes both are installed
# into an empty root with `rpm --root` (which needs root), the program run there, and both
# erased again, leaving no file.
#   check_rpm_packages.sh SOURCE_DIR SCRATCH_DIR RUNTIME.rpm DEBUGINFO.rpm
# The environment may set:
#   RANDTABLE_EMULATOR  words put before the program, such as "qemu-aarch64 -L /usr/aarch64-linux-gnu"
#   REFERENCE           words that run the packaged amd64 program: the packaged program must
#                       write its bytes for the same answers (tests/package/same_output.sh)
#   INSTALL=yes         the install into an empty root (a program that runs on this machine)
#   SEEDED_TABLE_CHECK  tests/package's seeded_table_check: checks the installed program's
#                       random table against the model of its seed
#   ADDR2LINE, READELF  the target's binutils
# Exit 77 (skipped) without rpm, rpm2cpio, cpio or binutils.
set -eu
checker=check_rpm_packages
. "$(dirname "$0")/check_start.sh"
prepare_check "rpm, cpio, gzip, binutils" rpm rpm2cpio cpio gzip "$addr2line" "$readelf"
runtime=$1
debuginfo=$2
echo "packages: $runtime $debuginfo"
# shellcheck disable=SC2016 # rpm's query format
query() { rpm -qp --qf "$2" "$1" 2>/dev/null; }

version=$(sed -n 's/^project(randtable VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
arch=$(query "$runtime" '%{ARCH}')
[ "$(query "$runtime" '%{NAME} %{VERSION}-%{RELEASE} %{LICENSE}')" = "randtable $version-1 MIT" ] ||
  fail "$runtime is $(query "$runtime" '%{NAME} %{VERSION}-%{RELEASE} %{LICENSE}')"
[ "$(query "$debuginfo" '%{NAME} %{VERSION}-%{RELEASE} %{ARCH}')" = "randtable-debuginfo $version-1 $arch" ] ||
  fail "$debuginfo is $(query "$debuginfo" '%{NAME} %{VERSION}-%{RELEASE} %{ARCH}')"
[ "$(basename "$runtime")" = "randtable-$version-1.$arch.rpm" ] || fail "$runtime is misnamed"
# No Packager or Group tag: the distribution that ships a package sets its Packager.
[ "$(query "$runtime" '%{PACKAGER}|%{GROUP}')" = "(none)|Unspecified" ] ||
  fail "Packager and Group are '$(query "$runtime" '%{PACKAGER}|%{GROUP}')'"
[ -n "$(query "$runtime" '%{SUMMARY}')" ] && [ -n "$(query "$runtime" '%{DESCRIPTION}')" ] ||
  fail "no summary or no description"
rpm -qp --changelog "$runtime" 2>/dev/null | head -n 1 | grep -q " - $version-1\$" ||
  fail "the changelog's first entry is not for $version-1"

# The files, with their modes and owners: the program, its build id's link, the changelog, the
# licence and the manual page.
# shellcheck disable=SC2016
files='[%{FILEMODES:perms} %{FILEUSERNAME}:%{FILEGROUPNAME} %{FILENAMES}\n]'
listed=$(query "$runtime" "$files" | grep -v '^d')
[ "$(echo "$listed" | grep -v ' /usr/lib/\.build-id/')" = "-rwxr-xr-x root:root /usr/bin/randtable
-rw-r--r-- root:root /usr/share/doc/randtable/NEWS
-rw-r--r-- root:root /usr/share/licenses/randtable/LICENSE
-rw-r--r-- root:root /usr/share/man/man1/randtable.1.gz" ] || fail "randtable holds: $listed"
unpacked=$scratch/unpacked
mkdir -p "$unpacked"
for package in "$runtime" "$debuginfo"; do
  rpm2cpio "$package" | (cd "$unpacked" && cpio -idm --quiet) || fail "rpm2cpio $package failed"
done
program=$unpacked/usr/bin/randtable
build_id=$(LC_ALL=C "$readelf" -n "$program" | sed -n 's/^ *Build ID: *\([0-9a-f]*\)$/\1/p')
[ -n "$build_id" ] || fail "usr/bin/randtable has no build id"
rest=${build_id#??}
# The debug file, where the debugger looks for it by the build id: a link into /usr/lib/debug.
debug_link=/usr/lib/debug/.build-id/${build_id%"$rest"}/$rest.debug
[ -L "$unpacked$debug_link" ] || fail "randtable-debuginfo has no $debug_link"
debug_path=$(readlink -f "$unpacked$debug_link")
debug_path=${debug_path#"$(cd "$unpacked" && pwd -P)"}
[ -f "$unpacked$debug_path" ] || fail "$debug_link leads nowhere"
if LC_ALL=C "$readelf" -S -W "$program" | grep -Eq ' \.(symtab|debug_[a-z]+|comment) '; then
  fail "usr/bin/randtable is not stripped"
fi
gzip -dc "$unpacked/usr/share/man/man1/randtable.1.gz" | cmp - "$source_dir/man/randtable.1" ||
  fail "the manual page is not man/randtable.1"
cmp "$unpacked/usr/share/licenses/randtable/LICENSE" "$source_dir/LICENSE" ||
  fail "the licence is not LICENSE"

# The packaged program: a piped dialogue, and a report resolved with the debug file.
# check_program WORDS: the program that WORDS run writes five 7s, two per line, and the report of
# a malformed answer, whose addresses resolve with the debug file.
check_program() {
  status=0
  # shellcheck disable=SC2086 # the program is words
  printf '5\n2\n7\n7\n' | $1 >"$scratch/output" || status=$?
  [ "$status" -eq 0 ] || fail "$1: the dialogue ended with $status"
  five_sevens |
    cmp - "$scratch/output" || fail "$1: the dialogue wrote something else"
  status=0
  # shellcheck disable=SC2086
  printf '3\nx\n' | $1 >"$scratch/output" || status=$?
  [ "$status" -eq 106 ] || fail "$1: a malformed answer ended with $status, not 106"
  read_error_106_report "$scratch/output"
  check_resolved_report "$error" "$entry" "$unpacked/usr/bin/randtable" "addr2line -e $debug_link"
}
resolve() {
  offset=$1
  shift
  "$addr2line" "$@" -e "$unpacked$debug_path" "0x$offset" | sed 's/ (discriminator [0-9]*)$//'
}
check_program "${RANDTABLE_EMULATOR:-} $program"
if [ -n "${REFERENCE:-}" ]; then
  same_output "$REFERENCE" "${RANDTABLE_EMULATOR:-} $program"
  echo "check_rpm_packages: the packaged program writes the bytes of $REFERENCE"
fi

if [ "${INSTALL:-}" = yes ]; then
  # An empty root holds no package that provides the C library: --nodeps. The database lies in
  # the root, where an rpm-based system keeps it.
  root=$scratch/root
  mkdir -p "$root"
  rpm --root "$root" --dbpath /var/lib/rpm -i --nodeps "$runtime" "$debuginfo" 2>"$scratch/rpm.log" ||
    { cat "$scratch/rpm.log" >&2; fail "rpm -i failed"; }
  [ "$(rpm --root "$root" --dbpath /var/lib/rpm -qa | sort)" = "randtable-$version-1.$arch
randtable-debuginfo-$version-1.$arch" ] || fail "installed: $(rpm --root "$root" --dbpath /var/lib/rpm -qa)"
  rpm --root "$root" --dbpath /var/lib/rpm -V --nodeps randtable randtable-debuginfo ||
    fail "the installed files differ from the packages' (rpm -V)"
  check_program "${RANDTABLE_EMULATOR:-} $root/usr/bin/randtable"
  if [ -n "${SEEDED_TABLE_CHECK:-}" ]; then
    "$SEEDED_TABLE_CHECK" "$root/usr/bin/randtable" || fail "the installed program's table is wrong"
  fi
  gzip -dc "$root/usr/share/man/man1/randtable.1.gz" | cmp - "$source_dir/man/randtable.1" ||
    fail "the installed manual page is not man/randtable.1"
  if command -v man >/dev/null 2>&1; then
    MANPATH=$root/usr/share/man man -P cat randtable 2>/dev/null | grep -q 'randtable' ||
      fail "man does not show the installed manual page"
  fi
  rpm --root "$root" --dbpath /var/lib/rpm -e randtable-debuginfo randtable 2>"$scratch/rpm.log" ||
    { cat "$scratch/rpm.log" >&2; fail "rpm -e failed"; }
  left=$(cd "$root" && find . ! -type d ! -path './var/lib/rpm/*')
  [ -z "$left" ] || fail "rpm -e left: $left"
  [ -z "$(rpm --root "$root" --dbpath /var/lib/rpm -qa)" ] || fail "rpm -e left a package"
  echo "check_rpm_packages: installed into an empty root, run there and erased"
fi
echo "check_rpm_packages: $(basename "$runtime") and $(basename "$debuginfo") are well-formed"
