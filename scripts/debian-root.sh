#!/usr/bin/env bash
# Makes a clean Debian build root from Debian's packages, and runs commands in one.
#   scripts/debian-root.sh SUITE DIR [PACKAGE...]
#       makes DIR a root of SUITE (bookworm, trixie, ...) with mmdebstrap's buildd variant (the
#       essential packages and build-essential) and the packages named. A root that this script
#       made in DIR for the same suite and the same packages (in any order) within the last
#       RANDTABLE_ROOT_REUSE_MINUTES (default 60: one CI run) is kept as it is; any other DIR is
#       made again. Installs mmdebstrap when it is missing.
#   scripts/debian-root.sh --run DIR [--bind HOST_DIR:ROOT_DIR]... COMMAND [ARG...]
#       runs COMMAND in DIR as root, with /proc, /dev and /dev/pts mounted, and each HOST_DIR
#       bound at ROOT_DIR. The mounts live in a mount namespace of their own (unshare), so they go
#       away with the command on every way it ends, a signal included, and the host never sees
#       them. The command's exit status is the script's.
# Runs as root without a terminal: standard input is /dev/null, and apt never asks.
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

usage() {
  echo "usage: $0 SUITE DIR [PACKAGE...]" >&2
  echo "       $0 --run DIR [--bind HOST_DIR:ROOT_DIR]... COMMAND [ARG...]" >&2
  exit 2
}
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (mmdebstrap, chroot and mount)" >&2; exit 1; }

if [ "${1:-}" = --run ]; then
  shift
  [ $# -ge 2 ] || usage
  root=$(realpath "$1")
  shift
  [ -x "$root/bin/sh" ] || { echo "$0: $root is not a root (no /bin/sh)" >&2; exit 1; }
  binds=()
  while [ "${1:-}" = --bind ]; do
    [ $# -ge 3 ] || usage
    binds+=("$2")
    shift 2
  done
  # The mounts are made by a shell inside the new namespace, before it becomes the command.
  # shellcheck disable=SC2016
  exec unshare --mount --propagation private -- /bin/sh -ec '
    root=$1 count=$2
    shift 2
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mkdir -p "$root/dev/pts"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
    mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
    while [ "$count" -gt 0 ]; do
      host=${1%%:*} inside=${1#*:}
      mkdir -p "$root$inside"
      mount --bind "$host" "$root$inside"
      shift
      count=$((count - 1))
    done
    exec chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LC_ALL=C.UTF-8 \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
  ' sh "$root" "${#binds[@]}" ${binds[@]+"${binds[@]}"} "$@"
fi

[ $# -ge 2 ] || usage
suite=$1 dir=$2
shift 2
packages=$(printf '%s\n' "$@" | sort -u | paste -sd, -)
stamp="suite=$suite packages=$packages"
bash scripts/ensure-packages.sh mmdebstrap

mkdir -p "$(dirname "$dir")"
# One maker of a root at a time: a second caller waits, then finds it made.
exec 9>"$dir.lock"
flock 9

minutes=${RANDTABLE_ROOT_REUSE_MINUTES:-60}
if [ -f "$dir/.randtable-root" ] && [ "$(cat "$dir/.randtable-root")" = "$stamp" ] &&
  [ -n "$(find "$dir/.randtable-root" -mmin "-$minutes")" ]; then
  echo "debian-root: $dir: the $suite root with these packages, made in the last $minutes minutes"
  exit 0
fi
# Nothing may still be mounted below a root that is made again.
if findmnt -rn -o TARGET | grep -q "^$(realpath -m "$dir")/"; then
  echo "debian-root: $dir has mounts below it; not removing it" >&2
  exit 1
fi
rm -rf "$dir"
echo "debian-root: making $dir: $suite, buildd, with ${packages:-no more packages}"
started=$SECONDS
mmdebstrap --quiet --mode=root --variant=buildd --format=directory \
  --aptopt='Acquire::Retries "3"' --aptopt='APT::Install-Recommends "false"' \
  ${packages:+--include="$packages"} "$suite" "$dir" >"$dir.log" 2>&1 || {
  echo "debian-root: mmdebstrap failed; its log, $dir.log, ends:" >&2
  tail -n 20 "$dir.log" >&2
  exit 1
}
printf '%s\n' "$stamp" >"$dir/.randtable-root"
echo "debian-root: $dir made in $((SECONDS - started)) s"
