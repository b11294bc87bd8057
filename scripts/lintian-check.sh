#!/usr/bin/env bash
# Runs lintian (with info and pedantic tags shown) on each Debian package named; fails on any
# error (E:) or warning (W:) tag, and on any hardening-* tag of whatever level.
#   lintian-check.sh PACKAGE.deb...
set -euo pipefail
bash "$(dirname "$0")/ensure-packages.sh" lintian
status=0
for deb in "$@"; do
  echo "lintian -I --pedantic $deb"
  # lintian's own note that it runs as root is no finding of the package.
  tags=$(lintian -I --pedantic "$deb" 2>&1 | grep -v '^running with root privileges' || true)
  [ -z "$tags" ] || echo "$tags"
  if echo "$tags" | grep -q -e '^[EW]: ' -e ' hardening-'; then
    echo "lintian: errors, warnings or hardening tags in $deb" >&2
    status=1
  fi
done
exit "$status"
