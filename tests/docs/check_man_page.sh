#!/bin/sh
# Checks the manual page with one formatter, every warning on; fails on any warning. Exit 77
# (skipped) when that formatter is not installed.
#   sh check_man_page.sh groff|mandoc PAGE
tool=$1
page=$2
command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: the manual page is not checked with it"; exit 77; }
case "$tool" in
  groff)
    warnings=$(groff -t -man -Tutf8 -ww -z "$page" 2>&1) || { echo "$warnings"; exit 1; }
    if [ -n "$warnings" ]; then
      echo "$warnings"
      exit 1
    fi
    ;;
  mandoc) mandoc -Tlint -Wwarning "$page" || exit 1 ;;
  *)
    echo "usage: $0 groff|mandoc PAGE"
    exit 2
    ;;
esac
echo "$page: no warnings from $tool"
