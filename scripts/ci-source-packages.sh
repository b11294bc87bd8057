#!/usr/bin/env bash
# Builds the packages as distributions do, from the source tarball of HEAD (scripts/
# source-tarball.sh), each build running the whole suite:
#   Debian 12 and Debian 13: in a clean root (scripts/debian-root.sh, mmdebstrap's buildd
#     variant), the tarball beside its tree as randtable_VERSION.orig.tar.gz, the repository's
#     debian/ put into the tree, `apt-get build-dep .` and `dpkg-buildpackage -us -uc`; then blhc
#     on the build log, lintian on the .changes (scripts/lintian-check.sh), and the installed
#     package's program on a fixed table, compared byte for byte.
#   rpm: `rpmbuild -ta` on the tarball (--nodeps on this Debian machine), then rpmlint with the
#     project's settings (scripts/rpmlint-check.sh, packaging/randtable-spec.rpmlintrc) on the
#     binary and source packages.
# Work in build/source-packages (ROOTS names another folder for the Debian roots, which are kept
# and reused); JOBS (default 2) is the build's and the tests' parallel jobs, and DEB_BUILD_OPTIONS
# is added to the Debian builds' own. Runs as root (the roots, the chroot).
#   scripts/ci-source-packages.sh [SUITE...]     default: bookworm trixie
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

suites=${*:-bookworm trixie}
work=$PWD/build/source-packages
roots=${ROOTS:-$work/roots}
jobs=${JOBS:-2}
bash scripts/ensure-packages.sh git mmdebstrap rpm rpmlint lintian blhc cpio elfutils debugedit

fail() {
  echo "ci-source-packages: $*" >&2
  exit 1
}

rm -rf "$work/out"
mkdir -p "$work/out" "$roots"
tarball=$(bash scripts/source-tarball.sh "$work/out")
version=$(basename "$tarball" .tar.gz)
version=${version#randtable-}
tar -tzf "$tarball" >"$work/out/tarball-contents"
grep -qx "randtable-$version/packaging/randtable.spec" "$work/out/tarball-contents" ||
  fail "the tarball holds no packaging/randtable.spec"
! grep -q "^randtable-$version/debian/" "$work/out/tarball-contents" || fail "the tarball holds debian/"

# The fixed table that the installed program must write: five 7s, two per line.
expected=$work/out/expected
{ tr -d '\n' <tests/support/prompts.txt; printf '   7   7\r\n   7   7\r\n   7'; } >"$expected"

# The three phases of a Debian build; each suite's files are in $work/SUITE (the root's copy)
# and $work/out/SUITE-*.log. The waiting for the network (the roots, apt) runs beside the builds.
in_root() {
  local build=$work/$1
  shift
  unshare --mount --pid --fork --mount-proc="$build/proc" chroot "$build" "$@"
}

# debian_prepare SUITE: a copy of the clean root of SUITE (made first where there is none), the
# tarball and its tree with debian/ in it, and the build dependencies installed.
debian_prepare() {
  local suite=$1 root=$roots/$1 build=$work/$1
  echo "== $suite: the root and apt-get build-dep"
  if [ ! -x "$root/usr/bin/dpkg-buildpackage" ]; then
    rm -rf "$root"
    bash scripts/debian-root.sh "$suite" "$root" >"$work/out/$suite-root.log" 2>&1 ||
      { cat "$work/out/$suite-root.log" >&2; fail "no $suite root"; }
  fi
  # Each build starts from the clean root: a copy of it, the kept one untouched.
  # (Each phase runs in a subshell whose status is tested, where set -e does not act: every
  # step that can fail says so.)
  rm -rf "$build" && cp -a "$root" "$build" && mkdir -p "$build/build" &&
    cp "$tarball" "$build/build/randtable_$version.orig.tar.gz" &&
    tar -xzf "$tarball" -C "$build/build" && cp -r debian "$build/build/randtable-$version/" ||
    fail "$suite: the build tree could not be made in $build"
  cp /etc/resolv.conf "$build/etc/resolv.conf" 2>/dev/null || true
  in_root "$suite" sh -c "cd /build/randtable-$version && apt-get update -q &&
      apt-get build-dep -q -y ." >"$work/out/$suite-build-dep.log" 2>&1 ||
    { tail -n 30 "$work/out/$suite-build-dep.log" >&2; fail "$suite: apt-get build-dep failed"; }
}

# debian_build SUITE: dpkg-buildpackage in the prepared root, without network and without
# /dev/pts (the chroot gets /proc only), as a package build root has them.
debian_build() {
  local suite=$1 build=$work/$1 started=$SECONDS
  echo "== $suite: dpkg-buildpackage"
  unshare --net unshare --mount --pid --fork --mount-proc="$build/proc" chroot "$build" \
    env DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
    sh -c "cd /build/randtable-$version && dpkg-buildpackage -us -uc" \
    >"$work/out/$suite-build.log" 2>&1 ||
    { tail -n 60 "$work/out/$suite-build.log" >&2; fail "$suite: dpkg-buildpackage failed"; }
  grep -E '^[0-9]+% tests passed' "$work/out/$suite-build.log" || true
  for package in randtable randtable-dbgsym; do
    ls "$build/build/${package}_${version}"-*.deb >/dev/null 2>&1 || fail "$suite: no $package .deb"
  done
  echo "== $suite: dpkg-buildpackage: $((SECONDS - started)) s"
}

# debian_check SUITE: blhc on the build log, lintian of SUITE on the .changes, and the installed
# package's program on the fixed table.
debian_check() {
  local suite=$1 build=$work/$1 changes
  changes=$(basename "$(ls "$build"/build/randtable_*.changes)") || fail "$suite: no .changes"
  blhc --all --debian "$work/out/$suite-build.log" ||
    fail "$suite: blhc found faults in the build log"
  in_root "$suite" sh -c "apt-get install -q -y lintian /build/randtable_${version}-*.deb" \
    >"$work/out/$suite-check.log" 2>&1 ||
    { tail -n 30 "$work/out/$suite-check.log" >&2; fail "$suite: lintian or the package does not install"; }
  in_root "$suite" lintian --fail-on error,warning --info "/build/$changes" ||
    fail "$suite: lintian found errors or warnings in $changes"
  printf '5\n2\n7\n7\n' | in_root "$suite" randtable >"$work/out/$suite-table" ||
    fail "$suite: the installed randtable failed"
  cmp "$expected" "$work/out/$suite-table" ||
    fail "$suite: the installed randtable wrote other bytes"
  cp "$build"/build/randtable*.deb "$build"/build/randtable_*.dsc \
    "$build"/build/randtable_*.debian.tar.* "$build/build/$changes" "$work/out/" ||
    fail "$suite: the packages could not be copied"
  echo "== $suite: blhc, lintian and the installed program pass"
}

rpm_build() {
  local started=$SECONDS top=$work/rpm
  echo "== rpmbuild -ta"
  rm -rf "$top"
  mkdir -p "$top"
  # What Fedora's rpm set-up (redhat-rpm-config) adds to rpm's own and Debian's rpm lacks: the
  # debuginfo package made by rpm in every build, and the build's scripts run by bash (rpm's
  # brp-* scripts are bash scripts; Debian's rpm runs them with sh).
  cat >"$top/macros" <<'MACROS'
%_enable_debug_packages 1
%_buildshell /bin/bash
%__brp_compress /bin/bash /usr/lib/rpm/brp-compress %{?_prefix}
%install %{?_enable_debug_packages:%{?buildsubdir:%{debug_package}}}\
%%install\
%{nil}
MACROS
  LC_ALL=C rpmbuild -ta --nodeps --load "$top/macros" --define "_topdir $top" \
    --define "_smp_mflags -j$jobs" --define "_smp_build_ncpus $jobs" "$tarball" \
    >"$work/out/rpmbuild.log" 2>&1 ||
    { tail -n 60 "$work/out/rpmbuild.log" >&2; fail "rpmbuild -ta failed"; }
  grep -E '^[0-9]+% tests passed' "$work/out/rpmbuild.log" || true
  local arch
  arch=$(rpm --eval '%{_arch}')
  for package in randtable randtable-debuginfo; do
    ls "$top/RPMS/$arch/$package-$version"-*.rpm >/dev/null 2>&1 || fail "rpmbuild made no $package"
  done
  echo "== rpmlint"
  bash scripts/rpmlint-check.sh --rpmlintrc packaging/randtable-spec.rpmlintrc \
    "$top"/RPMS/*/randtable-*.rpm "$top"/SRPMS/randtable-*.rpm || fail "rpmlint found faults"
  cp "$top"/RPMS/*/*.rpm "$top"/SRPMS/*.rpm "$work/out/" || fail "the rpm packages could not be copied"
  echo "== rpm: $((SECONDS - started)) s"
}

# Every suite's preparation at once (mostly waiting for the network), then the builds one at a
# time (the processors' work), each one's checks beside the next build, and the rpm build last.
# Each runs to its end, the others' failures notwithstanding; the stage fails if one did.
status=0
prepared=()
for suite in $suites; do
  (debian_prepare "$suite") &
  prepared+=("$!")
done
checks=()
index=0
for suite in $suites; do
  if wait "${prepared[$index]}" && (debian_build "$suite"); then
    (debian_check "$suite") &
    checks+=("$!")
  else
    status=1
  fi
  index=$((index + 1))
done
(rpm_build) || status=1
for check in ${checks[@]+"${checks[@]}"}; do wait "$check" || status=1; done
echo "ci-source-packages: made $(cd "$work/out" && ls -- *.deb *.rpm 2>/dev/null | tr '\n' ' ')"
exit "$status"
