#!/usr/bin/env bash
# Makes the release twice from two fresh clones of HEAD in folders of different names and
# lengths, the second under another umask and time zone, and checks that every artefact is byte
# for byte the same (cmp); where one differs, diffoscope shows why. The releases are left in
# build/repro/*/randtable/build/dist.
#   scripts/ci-reproducible.sh [TRIPLET...]
# The GNU triplets name the cross-compiled architectures to release; without any, every one.
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

bash scripts/ensure-packages.sh git diffoscope-minimal

targets="$*"
sides=(build/repro/first build/repro/second-release-folder)
# release SIDE UMASK TZ [OPTION]: a fresh clone of HEAD in SIDE/randtable, released there.
release() {
  local side=$1
  rm -rf "$side"
  mkdir -p "$side"
  (
    umask "$2"
    export TZ=$3
    git clone -q --no-hardlinks "$PWD" "$side/randtable"
    git -C "$side/randtable" checkout -q "$(git rev-parse HEAD)"
    echo "== release in $side/randtable (umask $2, TZ=$3)"
    bash "$side/randtable/scripts/release.sh" ${targets:+--targets "$targets"} ${4:-} \
      >"$side/release.log" 2>&1 ||
      { tail -n 50 "$side/release.log" >&2; echo "the release in $side failed" >&2; exit 1; }
  )
}
release "${sides[0]}" 022 UTC
# The second release must give the first's bytes, which the first has checked.
release "${sides[1]}" 077 America/Los_Angeles --no-checks

first=${sides[0]}/randtable/build/dist
second=${sides[1]}/randtable/build/dist
status=0
names=$(cd "$first" && ls)
[ "$names" = "$(cd "$second" && ls)" ] || { echo "the two releases hold different files" >&2; exit 1; }
for name in $names; do
  if cmp "$first/$name" "$second/$name"; then
    echo "same: $name"
  else
    status=1
    diffoscope "$first/$name" "$second/$name" || true
  fi
done
[ "$status" -eq 0 ] && echo "ci-reproducible: both releases are byte-identical"
exit "$status"
