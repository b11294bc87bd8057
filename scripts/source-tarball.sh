#!/usr/bin/env bash
# Makes the source tarball randtable-VERSION.tar.gz of a commit (default HEAD) in FOLDER: the tree
# as committed, under randtable-VERSION/, without debian/ (.gitattributes). git archive dates
# every entry by the commit and gzip -n leaves out the name and time, so one commit always gives
# the same bytes. Prints the tarball's path.
#   scripts/source-tarball.sh FOLDER [COMMIT]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: scripts/source-tarball.sh FOLDER [COMMIT]" >&2; exit 2; }
folder=$1
commit=${2:-HEAD}
cd "$(dirname "$0")/.."
version=$(git show "$commit:CMakeLists.txt" |
  sed -n 's/^project(randtable VERSION \([0-9.]*\) .*/\1/p')
[ -n "$version" ] || { echo "source-tarball: no version in CMakeLists.txt's project()" >&2; exit 1; }
mkdir -p "$folder"
tarball=$folder/randtable-$version.tar.gz
git -c tar.umask=0022 archive --format=tar --prefix="randtable-$version/" "$commit" | gzip -9 -n >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
