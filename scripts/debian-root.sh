#!/usr/bin/env bash
# Makes a clean Debian build root with mmdebstrap (the buildd variant: essential packages and
# build-essential), with PACKAGES installed in it too.
#   scripts/debian-root.sh SUITE DIR [PACKAGES...]
# SUITE is a Debian suite (bookworm, trixie, ...); DIR must not exist or be empty.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: scripts/debian-root.sh SUITE DIR [PACKAGES...]" >&2; exit 2; }
suite=$1
dir=$2
shift 2
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh mmdebstrap
include=()
if [ $# -gt 0 ]; then include=(--include="$(IFS=,; echo "$*")"); fi
mmdebstrap --variant=buildd --quiet ${include[@]+"${include[@]}"} "$suite" "$dir" \
  http://deb.debian.org/debian
