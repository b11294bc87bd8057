#!/usr/bin/env bash
# Builds the packages as the distributions' build farms do, from the source tarball of HEAD,
# unprivileged, in the build user's home (scripts/as-build-user.sh), and checks each build
# (CONTRIBUTING's "Other compilers and the distributions' builds" tells them):
#   bookworm, trixie      sbuild in a clean Debian 12 or 13 root (scripts/sbuild-build.sh), the
#                         whole suite, none skipped, lintian failing on warnings; blhc; piuparts
#   bookworm-nocheck, trixie-nocheck   the same with nocheck: no tests, no GoogleTest
#   bookworm-lto          bookworm with optimize=+lto, as Ubuntu builds (packaging/sbuild-lto.conf)
#   trixie-clang-19       trixie with clang 19 (packaging/sbuild-clang-19.conf)
#   rpm, rpm-nocheck      rpmbuild -ta (scripts/rpm-build.sh), with or without %check; rpmlint
# Debian 12's programs, which run here, must give the release build's answers. Each build's
# packages and logs go to build/source-packages/BUILD; the stage fails if one build failed.
#   scripts/ci-source-packages.sh [BUILD...]     default: every build above
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

all_builds=(bookworm trixie bookworm-nocheck trixie-nocheck bookworm-lto trixie-clang-19 rpm
  rpm-nocheck)
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=("${all_builds[@]}")
for build in "${builds[@]}"; do
  printf '%s\n' "${all_builds[@]}" | grep -qxF -- "$build" ||
    { echo "$0: no build $build (one of ${all_builds[*]})" >&2; exit 2; }
done
bash scripts/ensure-packages.sh git dpkg-dev sbuild mmdebstrap uidmap blhc piuparts rpm rpmlint \
  elfutils debugedit

results=$PWD/build/source-packages
work=$(bash scripts/as-build-user.sh --home)/randtable-source-packages
rm -rf "$work" "$results"
mkdir -p "$work" "$results"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
tarball=$(bash scripts/source-tarball.sh "$work")
cp packaging/sbuild-clang-19.conf packaging/sbuild-lto.conf "$work/"
version=$(basename "$tarball" .tar.gz)
version=${version#randtable-}
cp "$tarball" "$work/randtable_$version.orig.tar.gz"
tar -xzf "$tarball" -C "$work"
cp -R debian "$work/randtable-$version/"
chown -R "$(stat -c %U "$work/..")" "$work"
(cd "$work" && bash "$OLDPWD/scripts/as-build-user.sh" dpkg-source -b "randtable-$version" >/dev/null)
dsc=$(ls "$work"/randtable_*.dsc)
cmake --workflow --preset release >"$results/release.log" 2>&1 ||
  { tail -n 30 "$results/release.log" >&2; echo "the release build failed" >&2; exit 1; }
bash scripts/ci-other-builds.sh --answers build/release/randtable >"$results/reference.answers"

# debian_build BUILD: one sbuild build and its checks.
debian_build() {
  local name=$1 suite=${1%%-*} out=$work/$1 options=()
  case "$name" in
    *-nocheck) options=(--profiles=nocheck) ;;
    *-clang-19) export SBUILD_CONFIG=$work/sbuild-clang-19.conf ;;
    *-lto) export SBUILD_CONFIG=$work/sbuild-lto.conf ;;
  esac
  [[ "$name" != *-nocheck ]] || export DEB_BUILD_OPTIONS=nocheck
  bash scripts/sbuild-build.sh "$suite" "$dsc" "$out" ${options[@]+"${options[@]}"} || return 1
  # Every compile and link line with the distribution's flags, at the build's parallelism. Debian
  # 12's blhc knows the names of gcc's compilers only, and finds no compiler line in clang's log.
  if [[ "$name" == *-clang-* ]]; then echo "blhc: not run (it does not know clang's compilers)"
  else blhc --all --debian "$out/build.log" && echo "blhc: no finding" || return 1; fi
  ! grep -E '^ *[0-9]+/[0-9]+ Test .*\*\*\*Skipped' "$out/build.log" ||
    { echo "tests skipped; the log says why" >&2; return 1; }
  if [ "$suite" = bookworm ]; then
    dpkg-deb -x "$(ls "$out"/randtable_*.deb)" "$out/unpacked"
    bash scripts/ci-other-builds.sh --answers "$out/unpacked/usr/bin/randtable" >"$out/answers"
    diff "$results/reference.answers" "$out/answers" >&2 ||
      { echo "the packaged program's answers are not the release build's" >&2; return 1; }
    echo "answers: the release build's"
  fi
  if [ "$name" = "$suite" ]; then
    piuparts_check "$suite" "$out" || return 1
  fi
}

# piuparts_check SUITE FOLDER: piuparts installs, upgrades, removes and purges the packages in a
# copy of the build's root (needs root).
piuparts_check() {
  local suite=$1 out=$2 root
  [ "$(id -u)" -eq 0 ] || { echo "piuparts: not run (it needs root)"; return 0; }
  root=$(mktemp -d)
  tar -xf "$(bash scripts/as-build-user.sh --home)/.cache/sbuild/$suite-amd64.tar" -C "$root" \
    --exclude='./dev/*'
  # randtable-dbgsym depends on randtable, which piuparts finds in no archive: randtable alone.
  piuparts --existing-chroot="$root" --distribution="$suite" --warn-on-others \
    --skip-logrotatefiles-test "$out"/randtable_*.deb \
    >"$out/piuparts.log" 2>&1 || { tail -n 30 "$out/piuparts.log" >&2; rm -rf "$root"; return 1; }
  rm -rf "$root"
  tail -n 1 "$out/piuparts.log"
}

# rpm_build BUILD: rpmbuild -ta, and rpmlint.
rpm_build() {
  local out=$work/$1 options=()
  [ "$1" = rpm ] || options=(--without check)
  bash scripts/rpm-build.sh "$tarball" "$out" ${options[@]+"${options[@]}"} || return 1
  bash scripts/rpmlint-check.sh "$out"/*.rpm
}

status=0
summary=()
for build in "${builds[@]}"; do
  started=$SECONDS
  echo "== $build"
  case "$build" in
    rpm*) (rpm_build "$build") && result=ok || result=FAILED ;;
    *) (debian_build "$build") && result=ok || result=FAILED ;;
  esac
  cp -R "$work/$build" "$results/" 2>/dev/null || true
  [ "$result" = ok ] || status=1
  summary+=("$(printf '%-18s %-7s %4d s' "$build" "$result" $((SECONDS - started)))")
  echo "== $build: $result, $((SECONDS - started)) s"
done
echo "== source packages: summary"
printf '  %s\n' "${summary[@]}"
exit "$status"
