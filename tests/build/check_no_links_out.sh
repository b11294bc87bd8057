#!/bin/sh
# Fails when a symbolic link in the build folder leads out of it, or nowhere: a walk of the build
# folder (a packager's tools, gcovr, find) must stay inside it.
#   check_no_links_out.sh BUILD_DIR
set -eu
build=$(realpath "$1")
out=$(find "$build" -type l | while IFS= read -r link; do
  target=$(readlink -f "$link") || target=""
  case $target in
    "$build"/*) [ -e "$target" ] || echo "$link -> $(readlink "$link") (nowhere)" ;;
    *) echo "$link -> $(readlink "$link")" ;;
  esac
done)
if [ -n "$out" ]; then
  echo "check_no_links_out: links that leave $build:" >&2
  echo "$out" >&2
  exit 1
fi
echo "check_no_links_out: no link leaves $build"
