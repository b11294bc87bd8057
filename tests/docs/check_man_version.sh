#!/bin/sh
# Checks that the manual page's title line names the program's version, as its footer shows it:
# the fourth argument of .TH must be "randtable VERSION".
#   sh check_man_version.sh PAGE VERSION
page=$1
version=$2
if [ -z "$page" ] || [ -z "$version" ]; then
  echo "usage: $0 PAGE VERSION"
  exit 2
fi
title=$(grep '^\.TH ' "$page") || { echo "$page: no .TH line"; exit 1; }
source=$(printf '%s\n' "$title" | sed -n 's/^\.TH [^ ]* [^ ]* [^ ]* "\([^"]*\)".*/\1/p')
if [ "$source" != "randtable $version" ]; then
  echo "$page: .TH names \"$source\", not \"randtable $version\" (the version of project()):"
  echo "  $title"
  exit 1
fi
echo "$page: .TH names randtable $version"
