#!/usr/bin/env bash
# Builds a Debian source package with sbuild as Debian's build daemons do: unprivileged, in its
# unshare mode, in a clean root of SUITE from the chroot tarball of sbuild's documentation, without
# network, at the machine's full parallelism, and lintian on the result, failing on any error or
# warning. Runs as the build user (scripts/as-build-user.sh), from its standard input when
# started as root; the .dsc and OUTPUT_DIR must be that user's.
#   scripts/sbuild-build.sh SUITE DSC OUTPUT_DIR [SBUILD_OPTION...]
# The packages, the .changes and the log (OUTPUT_DIR/build.log) land in OUTPUT_DIR. Prints the
# summary of sbuild's log (Status, Lintian, the suite's result) and fails unless the build is
# successful and lintian passes. DEB_BUILD_OPTIONS is passed on, with parallel= added;
# SBUILD_CONFIG names a configuration of sbuild to add (a compiler, DEB_BUILD_MAINT_OPTIONS).
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 SUITE DSC OUTPUT_DIR [SBUILD_OPTION...]" >&2; exit 2; }
suite=$1 dsc=$(realpath "$2") out=$(realpath -m "$3")
shift 3
if [ "$(id -u)" -eq 0 ]; then
  exec bash "$(dirname "$0")/as-build-user.sh" bash -s -- "$suite" "$dsc" "$out" "$@" <"$0"
fi
mkdir -p "$out"

# The chroot tarball, made again once a day old: sbuild's unshare mode takes SUITE-amd64.t* in
# ~/.cache/sbuild (the lock and the tarball being made are hidden). One maker at a time. It
# holds the suite's main archive alone, as the build daemons build against it: the security
# archive reaches the architectures at different times, and a cross build needs the build
# machine's C library and the target's of one version.
cache=$HOME/.cache/sbuild
tarball=$cache/$suite-amd64.tar
mkdir -p "$cache"
(
  flock 9
  if [ -z "$(find "$tarball" -mmin -1440 2>/dev/null)" ]; then
    echo "sbuild-build: making $tarball (mmdebstrap --variant=buildd $suite)"
    mmdebstrap --quiet --variant=buildd --mode=unshare --format=tar --skip=output/mknod \
      --aptopt='Acquire::Retries "3"' "$suite" "$cache/.$suite-amd64.tar" \
      "deb http://deb.debian.org/debian $suite main" >"$out/chroot.log" 2>&1 ||
      { tail -n 20 "$out/chroot.log" >&2; echo "sbuild-build: mmdebstrap failed" >&2; exit 1; }
    mv "$cache/.$suite-amd64.tar" "$tarball"
  fi
) 9>"$cache/.$suite-amd64.lock"

export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)"
# lintian, unless the caller says --no-run-lintian (a build whose packages it checks itself).
lintian=(--run-lintian "--lintian-opts=--fail-on error,warning --info")
lintian_result='Lintian: pass'
for option in "$@"; do
  if [ "$option" = --no-run-lintian ]; then lintian=() lintian_result='Status: successful'; fi
done
# The packages are for the suite that the newest changelog entry names, built in a root of SUITE.
distribution=$(tar -xOf "${dsc%.dsc}.debian.tar.xz" debian/changelog |
  dpkg-parsechangelog -l- -S Distribution)
status=0
sbuild --chroot-mode=unshare --chroot="$suite-amd64" --dist="$distribution" --nolog \
  --build-dir="$out" --build-path=/build/randtable --no-run-piuparts --no-run-autopkgtest "${lintian[@]}" "$@" \
  "$dsc" >"$out/build.log" 2>&1 || status=$?
summary=$(sed -n '/^| Summary /,$p' "$out/build.log" |
  grep -E '^(Status|Lintian|Host Architecture): ' || true)
echo "$summary"
grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$out/build.log" || true
if [ "$status" -ne 0 ] || ! grep -qx 'Status: successful' <<<"$summary" ||
  ! grep -q "^$lintian_result" <<<"$summary"; then
  sed -n '/^Running lintian/,/^+---/p' "$out/build.log" | head -n 40 >&2
  tail -n 40 "$out/build.log" >&2
  echo "sbuild-build: $suite: the build or lintian failed; the log is $out/build.log" >&2
  exit 1
fi
