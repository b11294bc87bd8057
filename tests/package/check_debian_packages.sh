#!/bin/sh
# Installs the two Debian packages, randtable and randtable-dbgsym, into a scratch root and checks
# what a user gets: a stripped program that runs, and debug information found by the program's
# build id, with which addr2line names the source line of each address of a run-time error
# report.
#   check_debian_packages.sh SOURCE_DIR BUILD_DIR [RUNTIME.deb DBGSYM.deb]
# Without the two packages it makes them with `cpack` from BUILD_DIR's configuration, in
# BUILD_DIR/tests/package. RANDTABLE_EMULATOR (words put before the program, such as
# qemu-aarch64), ADDR2LINE and READELF serve a cross build. Exit 77 (skipped) without dpkg-dev
# or binutils.
set -eu
source_dir=$1
build_dir=$2
scratch=$build_dir/tests/package
addr2line=${ADDR2LINE:-addr2line}
readelf=${READELF:-readelf}

fail() {
  echo "check_debian_packages: $*" >&2
  exit 1
}
. "$(dirname "$0")/resolved_report.sh"

for tool in dpkg-deb dpkg-shlibdeps "$addr2line" "$readelf"; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "$tool is not installed (dpkg-dev, binutils)"; exit 77; }
done
mkdir -p "$scratch"
if [ $# -ge 4 ]; then
  runtime=$3
  dbgsym=$4
else
  rm -rf "$scratch/out"
  cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
  runtime=$(ls "$scratch"/out/randtable_*.deb)
  dbgsym=$(ls "$scratch"/out/randtable-dbgsym_*.deb)
fi
echo "packages: $runtime $dbgsym"
[ "$(dpkg-deb -f "$dbgsym" Package)" = randtable-dbgsym ] || fail "$dbgsym is not randtable-dbgsym"
[ "$(dpkg-deb -f "$dbgsym" Depends)" = "randtable (= $(dpkg-deb -f "$runtime" Version))" ] ||
  fail "randtable-dbgsym depends on '$(dpkg-deb -f "$dbgsym" Depends)'"

root=$scratch/root
rm -rf "$root"
dpkg -x "$runtime" "$root"
dpkg -x "$dbgsym" "$root"
program=$root/usr/bin/randtable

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
debug_files=$(dpkg-deb -c "$dbgsym" | awk '$1 !~ /^d/ { print $NF }')
[ "$debug_files" = "./$debug_path
./usr/share/doc/randtable-dbgsym/changelog.gz
./usr/share/doc/randtable-dbgsym/copyright" ] || fail "randtable-dbgsym holds: $debug_files"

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
echo "check_debian_packages: the report resolves from randtable-dbgsym"
