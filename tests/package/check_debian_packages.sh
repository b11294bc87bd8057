#!/bin/sh
# Checks the two Debian packages of one architecture, randtable and randtable-dbgsym, as a user
# gets them: their metadata (the dependencies that dpkg-shlibdeps worked out, among them
# libgcc-s1 where the program needs libgcc_s, and none qualified by an architecture), both
# unpacked into a scratch root (dpkg-deb -x), a stripped program that runs, and debug
# information found by the program's build id, with which addr2line names the source line of
# each address of a run-time error report.
#   check_debian_packages.sh SOURCE_DIR SCRATCH_DIR RUNTIME.deb DBGSYM.deb
# The environment may set RANDTABLE_EMULATOR (words put before the program, such as
# "qemu-aarch64 -L /usr/aarch64-linux-gnu"), REFERENCE (words that run the amd64 package's
# program: this one must write its bytes, tests/package/same_output.sh), ADDR2LINE and READELF
# (the target's binutils). Exit 77 (skipped) without dpkg-deb or binutils.
set -eu
checker=check_debian_packages
. "$(dirname "$0")/check_start.sh"
prepare_check "dpkg, binutils" dpkg-deb "$addr2line" "$readelf"
runtime=$1
dbgsym=$2
echo "packages: $runtime $dbgsym"
field() { dpkg-deb -f "$runtime" "$1"; }
[ "$(field Package)" = randtable ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = utils ] && [ "$(field Priority)" = optional ] ||
  fail "Section and Priority are '$(field Section)' and '$(field Priority)'"
field Maintainer | grep -Eq '^[^<>]+ <[^<>@ ]+@[^<> ]+>$' ||
  fail "Maintainer '$(field Maintainer)' is not \"Name <address>\""
[ "$(field Description | wc -l)" -ge 2 ] || fail "no long description"
depends=$(field Depends)
echo "Depends: $depends"
echo "$depends" | grep -Eq '(^|, )libc6 \(>= 2\.[0-9]+\)' || fail "Depends lacks libc6 (>= VERSION)"
case "$depends" in *:*) fail "Depends names a package of one architecture: $depends" ;; esac
[ "$(dpkg-deb -f "$dbgsym" Package)" = randtable-dbgsym ] || fail "$dbgsym is not randtable-dbgsym"
[ "$(dpkg-deb -f "$dbgsym" Depends)" = "randtable (= $(field Version))" ] ||
  fail "randtable-dbgsym depends on '$(dpkg-deb -f "$dbgsym" Depends)'"

root=$scratch/root
dpkg-deb -x "$runtime" "$root"
dpkg-deb -x "$dbgsym" "$root"
program=$root/usr/bin/randtable
# The program needs libgcc_s on some processors (i386, armel, armhf): then the package depends
# on libgcc-s1.
if LC_ALL=C "$readelf" -d "$program" | grep -q 'Shared library: \[libgcc_s\.so\.1\]'; then
  echo "$depends" | grep -Eq '(^|, )libgcc-s1( |,|$)' || fail "the program needs libgcc_s: $depends"
fi

# The program is stripped: no symbol table, no debug sections.
sections=$(LC_ALL=C "$readelf" -S -W "$program")
if echo "$sections" | grep -Eq ' \.(symtab|debug_[a-z]+|comment) '; then
  fail "usr/bin/randtable is not stripped"
fi
build_id=$(LC_ALL=C "$readelf" -n "$program" | sed -n 's/^ *Build ID: *\([0-9a-f]*\)$/\1/p')
[ -n "$build_id" ] || fail "usr/bin/randtable has no build id"
# usr/lib/debug/.build-id/NN/REST.debug for the build id NNREST.
rest=${build_id#??}
debug_path=usr/lib/debug/.build-id/${build_id%"$rest"}/$rest.debug
debug_file=$root/$debug_path
[ -f "$debug_file" ] || fail "randtable-dbgsym lacks $debug_path"
debug_files=$(dpkg-deb -c "$dbgsym" | awk '$1 !~ /^d/ { if ($(NF - 1) == "->") print $(NF - 2) " -> " $NF; else print $NF }')
[ "$debug_files" = "./$debug_path
./usr/share/doc/randtable-dbgsym -> randtable" ] || fail "randtable-dbgsym holds: $debug_files"
files=$(dpkg-deb -c "$runtime" | awk '$1 !~ /^d/ { print $NF }')
[ "$files" = "./usr/bin/randtable
./usr/share/doc/randtable/NEWS.gz
./usr/share/doc/randtable/changelog.Debian.gz
./usr/share/doc/randtable/copyright
./usr/share/lintian/overrides/randtable
./usr/share/man/man1/randtable.1.gz" ] || fail "randtable holds: $files"

# The installed program raises error 106 on a malformed second answer.
status=0
# shellcheck disable=SC2086 # the emulator is words
printf '3\nx\n' | ${RANDTABLE_EMULATOR:-} "$program" >"$scratch/output" || status=$?
[ "$status" -eq 106 ] || fail "a malformed answer ended with $status, not 106"
read_error_106_report "$scratch/output"

# addr2line on the debug file names the check that raised it, and the entry code.
resolve() {
  offset=$1
  shift
  "$addr2line" "$@" -e "$debug_file" "0x$offset" | sed 's/ (discriminator [0-9]*)$//'
}
check_resolved_report "$error" "$entry" "$program" "addr2line -e $debug_path"
if [ -n "${REFERENCE:-}" ]; then
  same_output "$REFERENCE" "${RANDTABLE_EMULATOR:-} $program"
  echo "check_debian_packages: the packaged program writes the bytes of $REFERENCE"
fi
echo "check_debian_packages: $(basename "$runtime") and $(basename "$dbgsym") are well-formed"
