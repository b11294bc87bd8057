#!/usr/bin/env bash
# Builds the rpm packages randtable and randtable-debuginfo from the source tarball, whose spec
# defines them: `rpmbuild -ta --nodeps` (this machine has no rpm database of its packages) as a
# normal user (scripts/as-build-user.sh), with what Fedora's rpm set-up adds and Debian's lacks,
# the project's own hardening (Debian's rpm gives no hardening flags), and the same bytes from
# one tarball: the build dated and every file's time clamped to SOURCE_DATE_EPOCH, a fixed build
# host, the build in OUTPUT_DIR/rpmbuild (the release's is the same folder every time).
#   scripts/rpm-build.sh TARBALL OUTPUT_DIR [TRIPLET] [RPMBUILD_OPTION...]
# TRIPLET (one of cmake/cross-targets.txt) cross-compiles with Debian's g++-TRIPLET for rpm's
# name of that processor (the list's fifth column); without it, for this machine. The binary
# and source packages and the log (OUTPUT_DIR/rpmbuild.log) land in OUTPUT_DIR. Runs as the
# build user, from its standard input when started as root; TARBALL and OUTPUT_DIR must be that
# user's.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 TARBALL OUTPUT_DIR [TRIPLET] [RPMBUILD_OPTION...]" >&2; exit 2; }
tarball=$(realpath "$1") out=$(realpath -m "$2")
shift 2
triplet='' options=(--define "randtable_cmake_options -DRANDTABLE_HARDENING=ON")
case "${1:-}" in
  --rpm-arch=*) triplet=$2 arch=${1#--rpm-arch=}; shift 2 ;;
  -* | "") ;;
  *)
    triplet=$1
    shift
    arch=$(awk -v target="$triplet" '!/^#/ && $1 == target { print $5 }' \
      "$(dirname "$0")/../cmake/cross-targets.txt")
    [ -n "$arch" ] || { echo "rpm-build: $triplet is no target of cmake/cross-targets.txt" >&2; exit 2; }
    ;;
esac
if [ "$(id -u)" -eq 0 ]; then
  exec bash "$(dirname "$0")/as-build-user.sh" bash -s -- "$tarball" "$out" \
    ${triplet:+"--rpm-arch=$arch" "$triplet"} "$@" <"$0"
fi
mkdir -p "$out"
: "${SOURCE_DATE_EPOCH:?set SOURCE_DATE_EPOCH: scripts/release.sh sets it to the time of the commit}"
if [ -n "$triplet" ]; then
  options=(--target "$arch-linux" --define "__strip $triplet-strip"
    --define "__objcopy $triplet-objcopy" --define "__objdump $triplet-objdump"
    --define "randtable_cmake_options -DRANDTABLE_HARDENING=ON -DRANDTABLE_TARGET=$triplet -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux.cmake")
fi
top=$out/rpmbuild
rm -rf "$top"
mkdir -p "$top"
# Fedora's settings, as --define (which rpmbuild keeps when it reads a target's set-up): debuginfo
# packages (rpm's own %install runs find-debuginfo), rpm's brp-* scripts run by bash (Debian's
# rpm runs them with sh), and the licence's folder named after the package alone.
fedora=(--define "_enable_debug_packages 1" --define "_buildshell /bin/bash"
  --define "__brp_compress /bin/bash /usr/lib/rpm/brp-compress %{?_prefix}"
  --define "_docdir_fmt %%{NAME}"
  --define "install %{?_enable_debug_packages:%{?buildsubdir:%{debug_package}}}\\
%%install\\
%{nil}")
status=0
# The source package records its files' modes, which rpmbuild -ta gives the spec it takes out of
# the tarball from the umask: the binary packages name the source package by a digest of it.
umask 022
LC_ALL=C TZ=UTC rpmbuild -ta --nodeps "${fedora[@]}" --define "_topdir $top" \
  --define "_smp_mflags -j$(nproc)" --define "_smp_build_ncpus $(nproc)" \
  --define "_buildhost reproducible" --define "use_source_date_epoch_as_buildtime 1" \
  --define "clamp_mtime_to_source_date_epoch 1" --define "_binary_payload w9.gzdio" \
  "${options[@]}" "$@" "$tarball" >"$out/rpmbuild.log" 2>&1 || status=$?
grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$out/rpmbuild.log" || true
if [ "$status" -ne 0 ]; then
  tail -n 40 "$out/rpmbuild.log" >&2
  echo "rpm-build: rpmbuild failed; the log is $out/rpmbuild.log" >&2
  exit 1
fi
cp "$top"/RPMS/*/*.rpm "$top"/SRPMS/*.rpm "$out/"
