#!/usr/bin/env bash
# Runs rpmlint on the rpm packages named, with the project's settings (packaging/rpmlint.toml)
# and filters (packaging/randtable.rpmlintrc, one reason a filter); fails on any error (E:) or
# warning (W:) that is left, and names it.
#   rpmlint-check.sh PACKAGE.rpm...
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/ensure-packages.sh" rpmlint
rpmlintrc=$here/packaging/randtable.rpmlintrc
echo "rpmlint $*"
status=0
findings=$(rpmlint -c "$here/packaging/rpmlint.toml" -r "$rpmlintrc" "$@" 2>&1) ||
  status=$?
echo "$findings"
if [ "$status" -ne 0 ] || echo "$findings" | grep -q ': [EW]: '; then
  echo "rpmlint: errors or warnings in $*" >&2
  exit 1
fi
