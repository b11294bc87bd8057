#!/usr/bin/env bash
# Checks the program in each Debian package named for the protections that Debian's hardened
# builds give (hardening-check, package devscripts): PIE, the stack protector, fortified
# functions, full RELRO and immediate binding. Fails when one is missing.
#   hardening-check.sh PACKAGE.deb...
# hardening-check disassembles the program with objdump, which here knows only x86 ("can't
# disassemble for architecture UNKNOWN!" for any other): a package of another architecture gets
# that architecture's own objdump (TRIPLET-objdump, binutils-TRIPLET). Two lines of its report
# are no finding; the note printed under each says why.
set -euo pipefail
bash "$(dirname "$0")/ensure-packages.sh" devscripts binutils dpkg-dev
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# hardening-check looks for the probe loop of a variable or very large frame in x86-64 code.
stack_clash_note="  (Stack clash protection: the program is built with -fstack-clash-protection, but
  none of its frames is variable or near a page (the largest take about 1 KiB), so the compiler
  put in no probe, and hardening-check recognises probes in x86-64 code only.)"
# hardening-check looks for the x86 CET marking (IBT, SHSTK) only.
cf_note="  (Control flow integrity: on x86 the program's own objects carry the CET marking
  (-fcf-protection), on arm64 its like, BTI and PAC (-mbranch-protection=standard), but Debian
  12's start files (Scrt1.o, crti.o, crtn.o) carry none, so the linker leaves it out of the
  program; the other architectures have no such marking. Not required (--nocfprotection); the
  arm64 code still signs its return addresses.)"

build_architecture=$(dpkg --print-architecture)
status=0
for deb in "$@"; do
  rm -rf "$scratch/root" "$scratch/bin"
  dpkg-deb -x "$deb" "$scratch/root"
  architecture=$(dpkg-deb -f "$deb" Architecture)
  tools=$PATH
  if [ "$architecture" != "$build_architecture" ]; then
    triplet=$(dpkg-architecture -a "$architecture" -qDEB_HOST_GNU_TYPE 2>/dev/null)
    # Debian's package names have "-" for the triplet's "_" (binutils-x86-64-linux-gnu).
    bash "$(dirname "$0")/ensure-packages.sh" "binutils-${triplet//_/-}"
    mkdir "$scratch/bin"
    ln -s "$(command -v "$triplet-objdump")" "$scratch/bin/objdump"
    tools=$scratch/bin:$PATH
  fi
  echo "hardening-check $deb: /usr/bin/randtable ($architecture)"
  report=$(PATH=$tools hardening-check --nocfprotection "$scratch/root/usr/bin/randtable" 2>&1) ||
    status=1
  echo "$report"
  if grep -q '^ Stack clash protection: unknown' <<<"$report"; then echo "$stack_clash_note"; fi
  if grep -q '^ Control flow integrity: no' <<<"$report"; then echo "$cf_note"; fi
done
exit "$status"
