#!/bin/sh
# Runs the commands of README.md's install table (the table after "<!-- check: install -->") as
# a user would, in a folder that holds the release's files for this machine and SHA256SUMS: for
# each system, the commands that check and install, the one that runs the program (on a piped
# dialogue, whose bytes are checked), and the ones that remove it, after which no file of it is
# left. `sudo dpkg` and `sudo rpm` act on an empty root instead of this machine's (dpkg --root,
# rpm --root, neither checking dependencies, which the empty root cannot meet); the Windows
# commands run under Wine where it is installed. Checks the architectures table too (after
# "<!-- check: architectures -->"): this machine's and each of cmake/cross-targets.txt, with
# the Debian and the rpm name that the list gives it.
#   check_install_table.sh SOURCE_DIR SCRATCH_DIR FOLDER...
# The folders hold the release's files for this machine (build/dist: .deb, .rpm, .tar.gz and its
# .debug, .zip); a FOLDER may be one such file. Exit 77 (skipped) without dpkg, rpm or tar.
set -eu
checker=check_install_table
. "$(dirname "$0")/check_start.sh"
prepare_check "" dpkg rpm tar gzip sha256sum
readme=$source_dir/README.md

# rows KIND: the rows of the table after "<!-- check: KIND -->", without its head.
rows() {
  awk -v marker="<!-- check: $1 -->" '
    $0 == marker { found = 1; next }
    found && /^\|/ { if (++row > 2) print; next }
    found && row { exit }' "$readme"
}
# spans TEXT: the code spans of TEXT, one a line, without their backquotes.
spans() { printf '%s\n' "$1" | grep -o '`[^`]*`' | tr -d '`'; }
# cell ROW N: the Nth cell of a table row.
cell() { printf '%s\n' "$1" | awk -F ' [|] ' -v n="$2" '{ sub(/^[|] /, ""); sub(/ [|]$/, ""); print $n }'; }

# The architectures: Debian's name, rpm's and the GNU triplet of each.
expected=$( (echo "x86_64-linux-gnu amd64 x86_64"; awk '!/^#/ { print $1, $2, $5 }' "$source_dir/cmake/cross-targets.txt") |
  while read -r triplet debian rpm_name; do echo "$debian $rpm_name $triplet"; done | sort)
shown=$(rows architectures | while IFS= read -r row; do
  echo "$(spans "$(cell "$row" 2)") $(spans "$(cell "$row" 3)") $(spans "$(cell "$row" 4)")"
done | sort)
[ -n "$shown" ] || fail "no <!-- check: architectures --> table in README.md"
[ "$shown" = "$expected" ] || fail "README.md's architectures are
$shown
where the build has
$expected"
echo "check_install_table: README.md names the architectures of the build"

# The downloads: the files, and SHA256SUMS over them and over one file not downloaded.
downloads=$scratch/downloads
mkdir -p "$downloads"
for folder in "$@"; do
  if [ -f "$folder" ]; then
    cp "$folder" "$downloads/"
    continue
  fi
  for file in "$folder"/randtable*.deb "$folder"/randtable-*.rpm "$folder"/randtable-*.tar.gz \
    "$folder"/randtable-*-linux-*.debug "$folder"/randtable-*-win32.zip; do
    if [ -f "$file" ]; then cp "$file" "$downloads/"; fi
  done
done
(cd "$downloads" && sha256sum -- * >SHA256SUMS &&
  echo "0000000000000000000000000000000000000000000000000000000000000000  randtable_0_s390x.deb" >>SHA256SUMS)

# sudo COMMAND...: dpkg and rpm, on the empty root.
sudo() {
  case "$1" in
    dpkg)
      shift
      dpkg --root="$root" --force-not-root --force-depends --log=/dev/null "$@"
      ;;
    rpm)
      shift
      # Debian's rpm warns that it is not Debian's package manager.
      rpm --root "$root" --dbpath /var/lib/rpm --nodeps "$@" 2>"$scratch/rpm.log" ||
        { cat "$scratch/rpm.log" >&2; return 1; }
      ;;
    *) fail "sudo $1: this check acts on an empty root with dpkg and rpm only" ;;
  esac
}

expected_output=$(five_sevens | od -c)
systems=0
rows install >"$scratch/rows"
while IFS= read -r row; do
  system=$(cell "$row" 1)
  install=$(spans "$(cell "$row" 2)")
  run=$(spans "$(cell "$row" 3)")
  remove=$(spans "$(cell "$row" 4)")
  [ -n "$install" ] && [ -n "$run" ] && [ -n "$remove" ] || fail "$system: a cell without a command"
  root=$scratch/root-$systems
  rm -rf "$root"
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  : >"$root/var/lib/dpkg/status"
  wine=
  case "$install" in
    *unzip*)
      if ! command -v wine >/dev/null 2>&1 || ! command -v unzip >/dev/null 2>&1 ||
        ! ls "$downloads"/*.zip >/dev/null 2>&1; then
        echo "check_install_table: $system: not checked (no Wine, unzip or zip here)"
        continue
      fi
      wine=wine
      ;;
  esac
  echo "== $system"
  (
    cd "$downloads"
    printf "%s\n" "$install" | while IFS= read -r command; do
      printf "$ %s\n" "$command"
      eval "$command" >"$scratch/log" 2>&1 || { cat "$scratch/log" >&2; fail "$system: '$command' failed"; }
    done
    printf "$ %s\n" "$run"
    status=0
    if [ -n "$wine" ]; then
      printf '5\n2\n7\n7\n' | wine "$run" >"$scratch/output" 2>"$scratch/log" || status=$?
    else
      printf '5\n2\n7\n7\n' | PATH=$root/usr/bin:$PATH eval "$run" >"$scratch/output" || status=$?
    fi
    [ "$status" -eq 0 ] || fail "$system: '$run' ended with $status"
    [ "$(od -c "$scratch/output")" = "$expected_output" ] ||
      fail "$system: '$run' wrote $(od -c "$scratch/output")"
    printf "%s\n" "$remove" | while IFS= read -r command; do
      printf "$ %s\n" "$command"
      if [ -n "$wine" ]; then
        wine cmd /c "$command" >"$scratch/log" 2>&1 || { cat "$scratch/log" >&2; fail "$system: '$command' failed"; }
      else
        eval "$command" >"$scratch/log" 2>&1 || { cat "$scratch/log" >&2; fail "$system: '$command' failed"; }
      fi
    done
    left=$(cd "$root" && find . ! -type d ! -path './var/lib/*')
    [ -z "$left" ] || fail "$system: '$remove' left $left"
    [ "$(cd "$downloads" && find . -mindepth 1 -type d)" = "" ] ||
      fail "$system: '$remove' left $(cd "$downloads" && find . -mindepth 1 -type d)"
  )
  systems=$((systems + 1))
done <"$scratch/rows"
[ "$systems" -gt 0 ] || fail "no <!-- check: install --> table in README.md"
echo "check_install_table: README.md's install commands work for $systems systems"
