#!/usr/bin/env bash
# Makes the source tarball randtable-VERSION.tar.gz of a commit (default HEAD) in FOLDER: the tree
# as committed, under randtable-VERSION/, without debian/ (.gitattributes), and with the rpm spec
# packaging/randtable.spec completed from the facts written elsewhere: Version from project() in
# CMakeLists.txt, Summary and %description from debian/control, %changelog from NEWS (each entry
# dated as its heading and signed by debian/control's maintainer). git archive dates every entry
# by the commit and gzip -n leaves out the name and time, so one commit always gives the same
# bytes. Prints the tarball's path.
#   scripts/source-tarball.sh FOLDER [COMMIT]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: scripts/source-tarball.sh FOLDER [COMMIT]" >&2; exit 2; }
folder=$1
commit=${2:-HEAD}
cd "$(dirname "$0")/.."
fail() {
  echo "source-tarball: $*" >&2
  exit 1
}
committed() { git show "$commit:$1"; }

version=$(committed CMakeLists.txt | sed -n 's/^project(randtable VERSION \([0-9.]*\) .*/\1/p')
[ -n "$version" ] || fail "no version in CMakeLists.txt's project()"
committed NEWS | head -n 1 | grep -q "^randtable $version (" ||
  fail "NEWS begins with '$(committed NEWS | head -n 1)', not with version $version"
control=$(committed debian/control)
maintainer=$(echo "$control" | sed -n 's/^Maintainer: //p')
# The synopsis, with a capital as rpm's summaries have it; the extended description's lines
# without their leading blank, " ." an empty line.
summary=$(echo "$control" | sed -n 's/^Description: //p' | sed 's/^./\U&/')
description=$(echo "$control" | awk '/^Description: / { on = 1; next } on && /^ / { print; next } { on = 0 }' |
  sed 's/^ //; s/^\.$//')
[ -n "$maintainer" ] && [ -n "$summary" ] && [ -n "$description" ] ||
  fail "debian/control lacks the Maintainer, the synopsis or the description"
# NEWS: headings "randtable VERSION (YYYY-MM-DD)", items "  * ..." continued on lines of four
# blanks; rpm's form: "* Ddd Mmm DD YYYY MAINTAINER - VERSION-1", "- ..." continued by "  ...".
changelog=$(committed NEWS | while IFS= read -r line; do
  case "$line" in
    'randtable '*)
      heading=${line#randtable }
      day=$(LC_ALL=C date -u -d "$(echo "$heading" | sed 's/.*(\(.*\))$/\1/')" '+%a %b %d %Y') ||
        fail "NEWS: no date in '$line'"
      [ -z "${entries:-}" ] || echo
      entries=yes
      echo "* $day $maintainer - ${heading%% *}-1"
      ;;
    '  * '*) echo "- ${line#  \* }" ;;
    '    '*) echo "  ${line#    }" ;;
    '') ;;
    *) fail "NEWS: a line that is neither a heading nor an item: '$line'" ;;
  esac
done)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
committed packaging/randtable.spec >"$scratch/randtable.spec.in"
# Each @FIELD@ replaced by its text as it is (no character of the text is special).
VERSION=$version SUMMARY=$summary DESCRIPTION=$description CHANGELOG=$changelog awk '
  BEGIN { count = split("VERSION SUMMARY DESCRIPTION CHANGELOG", fields, " ") }
  { for (i = 1; i <= count; ++i) if (at = index($0, "@" fields[i] "@"))
      $0 = substr($0, 1, at - 1) ENVIRON[fields[i]] substr($0, at + length(fields[i]) + 2)
    print }' "$scratch/randtable.spec.in" >"$scratch/randtable.spec"
! grep -n '@[A-Z]\+@' "$scratch/randtable.spec" || fail "the spec names another field than these"

mkdir -p "$folder"
tarball=$folder/randtable-$version.tar.gz
# The committed spec is left out (.gitattributes), its completed copy added in its place.
git -c tar.umask=0022 archive --format=tar --prefix="randtable-$version/packaging/" \
  --add-file="$scratch/randtable.spec" --prefix="randtable-$version/" "$commit" |
  gzip -9 -n >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
