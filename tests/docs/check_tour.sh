#!/bin/sh
# Fails unless CONTRIBUTING's tour of the tree ("Where things are") is true of the tree: it names
# every top-level folder (a path in or below it), every file and folder directly in each FOLDER
# given, and nothing that the tree does not have. The names are those in backquotes in the first
# column of the section's tables.
#   sh check_tour.sh CONTRIBUTING SOURCE_DIR FOLDER...
# In a git checkout the tree is what git tracks or would track, so that a new file counts before
# it is added; elsewhere (a source tarball) it is the folders and files as they lie. Either way
# it leaves out build folders (those with a CMakeCache.txt in them or one level down), and only
# the top-level folders and the FOLDERs' own entries are read: a packager's files under debian/
# change nothing. A top-level folder that .gitattributes keeps out of the source tarball
# (export-ignore, as debian/) may be named where the tree lacks it.
contributing=$1
source_dir=$2
[ -n "$contributing" ] && [ -n "$source_dir" ] ||
  { echo "usage: $0 CONTRIBUTING SOURCE_DIR FOLDER..."; exit 2; }
shift 2
source_dir=$(cd "$source_dir" && pwd -P) || exit 2
# The table rows of the section, then the backquoted names of each row's first cell.
tour=$(awk '/^## / { on = ($0 == "## Where things are") } on && /^\|/' "$contributing" |
  awk -F'|' '{ print $2 }' | grep -o '`[^`]*`' | tr -d '`' | sort -u)
[ -n "$tour" ] || { echo "$contributing has no tables under \"## Where things are\""; exit 1; }

is_build_folder() {
  [ -f "$1/CMakeCache.txt" ] || ls "$1"/*/CMakeCache.txt >/dev/null 2>&1
}

# Every path of the tree, relative to it: folders end in "/".
if command -v git >/dev/null 2>&1 &&
  [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$source_dir" ]; then
  paths() {
    git -C "$source_dir" ls-files --cached --others --exclude-standard |
      while read -r path; do [ -e "$source_dir/$path" ] && echo "$path"; done
  }
else
  # dpkg-source records the patches that it applied in .pc/.
  paths() {
    (cd "$source_dir" && find . -mindepth 1 \( -name .git -o -name .pc \) -prune -o -print) |
      sed 's|^\./||' | while read -r path; do
        if [ -d "$source_dir/$path" ]; then echo "$path/"; else echo "$path"; fi
      done
  }
fi
all=$(paths)
# The top-level folders, build folders left out; each FOLDER's own files and folders.
top=$(echo "$all" | sed -n 's|^\([^/]*\)/.*|\1|p' | sort -u | while read -r folder; do
  is_build_folder "$source_dir/$folder" || echo "$folder/"
done)
entries=$(for folder in "$@"; do
  echo "$all" | sed -n "s|^\\($folder/[^/][^/]*/\\{0,1\\}\\).*|\\1|p"
done | sort -u)
# The top-level folders that the source tarball leaves out.
exported_out=$(sed -n -e '/^#/d' -e 's|^/\{0,1\}\([^/[:space:]]*\)/\{0,1\}[[:space:]].*export-ignore.*|\1/|p' \
  "$source_dir/.gitattributes" 2>/dev/null)

status=0
for folder in $top; do
  echo "$tour" | awk -v folder="$folder" 'index($0, folder) == 1 { named = 1 } END { exit !named }' ||
    { echo "$contributing: the tour does not name the folder $folder: add a row for it"; status=1; }
done
for entry in $entries; do
  echo "$tour" | grep -qxF "$entry" ||
    { echo "$contributing: the tour does not name $entry: add a row for it"; status=1; }
done
for name in $tour; do
  [ -e "$source_dir/$name" ] && continue
  echo "$exported_out" | grep -qxF "${name%%/*}/" && continue
  echo "$contributing: the tour names $name, which the tree does not have: remove its row," \
    "or name what took its place"
  status=1
done
[ "$status" -eq 0 ] &&
  echo "$contributing: the tour names every top-level folder and each entry of $*, all of them there"
exit "$status"
