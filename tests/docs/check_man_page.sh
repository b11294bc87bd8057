#!/bin/sh
# Formats the manual page with every warning on; fails on any warning. Exit 77 (skipped) when
# groff is not installed.
page=$1
command -v groff >/dev/null 2>&1 || { echo "groff is not installed"; exit 77; }
warnings=$(groff -t -man -Tutf8 -ww -z "$page" 2>&1) || { echo "$warnings"; exit 1; }
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi
if command -v mandoc >/dev/null 2>&1; then
  mandoc -Tlint -Wwarning "$page" || exit 1
fi
echo "$page: no warnings"
