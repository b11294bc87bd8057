#!/usr/bin/env bash
# Checks the program in each Debian package named for the protections of Debian's hardened
# builds (hardening-check, package devscripts): PIE, the stack protector, fortified functions,
# full RELRO and immediate binding; fails when one is missing. A package of another architecture
# gets that architecture's objdump (binutils-TRIPLET): the host's disassembles x86 alone. Two
# lines of its report are no finding; the note printed under each says why.
#   hardening-check.sh PACKAGE.deb...
set -euo pipefail
bash "$(dirname "$0")/ensure-packages.sh" devscripts binutils dpkg-dev
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# hardening-check looks for the probe loop of a variable or very large frame in x86-64 code.
stack_clash_note="  (Stack clash protection: built with -fstack-clash-protection, but no frame is
  variable or near a page (the largest about 1 KiB), so the compiler put in no probe.)"
# hardening-check looks for the x86 CET marking (IBT, SHSTK) only.
cf_note="  (Control flow integrity: the program's objects carry the CET marking (-fcf-protection)
  on x86, BTI and PAC on arm64, but Debian 12's start files carry none, so the linker leaves it
  out of the program. Not required (--nocfprotection); arm64 still signs return addresses.)"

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
