#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not installed yet; a package of
# another architecture (wine32:i386) adds that architecture first. As root it runs dpkg and
# apt-get; otherwise it names the command to run, on one line, and fails.
set -euo pipefail
missing=()
architectures=()
for package in "$@"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' &&
    continue
  missing+=("$package")
  case "$package" in
    *:*)
      architecture=${package##*:}
      if [ "$architecture" != "$(dpkg --print-architecture)" ] &&
        ! dpkg --print-foreign-architectures | grep -x "$architecture" >/dev/null; then
        architectures+=("$architecture")
      fi
      ;;
  esac
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  # A new architecture's packages need fresh lists.
  command=""
  for architecture in ${architectures[@]+"${architectures[@]}"}; do
    command+="sudo dpkg --add-architecture $architecture && "
  done
  if [ -n "$command" ]; then command+="sudo apt-get update && "; fi
  echo "randtable: missing packages; run: ${command}sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
for architecture in ${architectures[@]+"${architectures[@]}"}; do
  echo "adding the $architecture architecture"
  dpkg --add-architecture "$architecture"
done
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# A package that the lists do not know yet (a new architecture's) needs fresh lists.
if ! apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 \
  "${missing[@]}" >/dev/null 2>&1; then
  apt-get update -qq -o DPkg::Lock::Timeout=600
  apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}" \
    >/dev/null
fi
