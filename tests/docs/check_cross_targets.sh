#!/bin/sh
# Fails unless the docs name the cross targets of cmake/cross-targets.txt: README names every
# target's GNU triplet and Debian architecture and no other triplet; each further document
# names no triplet that the list lacks (it points to the list instead of repeating it).
#   sh check_cross_targets.sh LIST README [DOCUMENT...]
list=$1
readme=$2
[ -n "$list" ] && [ -n "$readme" ] || { echo "usage: $0 LIST README [DOCUMENT...]"; exit 2; }
shift 2
# The build machine's own triplet, x86_64-linux-gnu, names the amd64 tarball.
listed=$( (awk '!/^#/ { print $1 }' "$list"; echo x86_64-linux-gnu) | sort -u)
# The words of a document that are GNU triplets of Linux.
triplets() { grep -o '[a-z0-9_]*-linux-gnu[a-z0-9]*' "$1" | sort -u; }
status=0
for triplet in $(triplets "$readme"); do
  echo "$listed" | grep -qxF "$triplet" || { echo "$readme names $triplet, which $list lacks"; status=1; }
done
for triplet in $listed; do
  triplets "$readme" | grep -qxF "$triplet" || { echo "$readme does not name $triplet"; status=1; }
done
for architecture in $(awk '!/^#/ { print $2 }' "$list"); do
  grep -qF "\`$architecture\`" "$readme" ||
    { echo "$readme does not name the architecture \`$architecture\`"; status=1; }
done
for document in "$@"; do
  for triplet in $(triplets "$document"); do
    echo "$listed" | grep -qxF "$triplet" ||
      { echo "$document names $triplet, which $list lacks"; status=1; }
  done
done
[ "$status" -eq 0 ] && echo "the docs name the cross targets of $list"
exit "$status"
