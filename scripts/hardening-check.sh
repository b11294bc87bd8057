#!/usr/bin/env bash
# Checks the program in each Debian package named for the protections that Debian's hardened
# builds give (hardening-check, package devscripts): PIE, the stack protector, fortified
# functions, full RELRO and immediate binding. Fails when one is missing.
#   hardening-check.sh PACKAGE.deb...
# The control-flow marking (CET) is not required: the program's own objects carry it on x86
# (-fcf-protection), but Debian 12's start files (Scrt1.o, crti.o, crtn.o) carry no CET note, so
# the linker leaves it out of the program.
set -euo pipefail
bash "$(dirname "$0")/ensure-packages.sh" devscripts binutils
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for deb in "$@"; do
  rm -rf "$scratch/root"
  dpkg-deb -x "$deb" "$scratch/root"
  echo "hardening-check $deb: /usr/bin/randtable"
  hardening-check --nocfprotection "$scratch/root/usr/bin/randtable" || status=1
done
exit "$status"
