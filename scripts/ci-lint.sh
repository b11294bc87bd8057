#!/usr/bin/env bash
# Style checks: the formatting of every C++ source (clang-format, .clang-format) and the static
# checks of .clang-tidy on every source that the lint build compiles. Fails on any finding.
# The lint build (the lint preset) lives in build/lint, configured for clang so that clang-tidy
# reads the same flags as a compiler it knows; nothing is compiled there, only
# compile_commands.json is made.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure-packages.sh cmake clang clang-format clang-tidy libgtest-dev libgmock-dev \
  libbenchmark-dev || exit 1

failed=0
jobs=$(nproc 2>/dev/null || echo 2)

# Every C++ file of the work tree that git tracks or would track (build folders are ignored).
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
  while read -r file; do [ -f "$file" ] && echo "$file"; done)
if [ ${#sources[@]} -eq 0 ]; then
  echo "no C++ sources found" >&2
  exit 1
fi

echo "== clang-format: ${#sources[@]} files"
# Names each file that differs from .clang-format, with the number of places; the changes
# themselves show with `clang-format FILE | diff FILE -`.
unformatted=0
for file in "${sources[@]}"; do
  places=$(clang-format --dry-run --Werror "$file" 2>&1 | grep -c 'clang-format-violations')
  if [ "$places" -ne 0 ]; then
    echo "clang-format: $file: $places places differ"
    unformatted=$((unformatted + 1))
  fi
done
if [ "$unformatted" -ne 0 ]; then
  echo "clang-format: $unformatted files differ from .clang-format" >&2
  failed=1
fi

echo "== lint build (build/lint)"
mkdir -p build/lint
if ! cmake --workflow --preset lint >build/lint/configure.log 2>&1; then
  cat build/lint/configure.log >&2
  echo "the lint build could not be configured" >&2
  exit 1
fi

# Every source that the lint build compiles; those it does not (another system's platform
# layer, for one) are named so that nothing goes unchecked unseen.
mapfile -t compiled < <(sed -n 's|^ *"file": *"\(.*\)",\{0,1\}$|\1|p' \
  build/lint/compile_commands.json | sed "s|^$PWD/||" | sort -u)
for file in "${sources[@]}"; do
  case "$file" in
    *.cpp) printf '%s\n' "${compiled[@]}" | grep -qxF "$file" ||
      echo "clang-tidy: not compiled in the lint build, not checked: $file" ;;
  esac
done

echo "== clang-tidy: ${#compiled[@]} files"
# One log per source, so that findings of parallel runs do not interleave.
rm -rf build/lint/tidy
mkdir -p build/lint/tidy
printf '%s\n' "${compiled[@]}" | xargs -P "$jobs" -I '{}' sh -c \
  'clang-tidy -p build/lint --quiet --warnings-as-errors="*" "$1" \
     >"build/lint/tidy/$(echo "$1" | tr / _).log" 2>&1' sh '{}'
tidy=$?
# Each finding once, though a header's findings come from every source that includes it; the
# logs in build/lint/tidy/ hold them with their context.
for file in "${compiled[@]}"; do
  sed 's/\x1b\[[0-9;]*m//g' "build/lint/tidy/$(echo "$file" | tr / _).log"
done | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' | sed "s|^$PWD/||" | sort -u
if [ "$tidy" -ne 0 ]; then
  echo "clang-tidy: findings above" >&2
  failed=1
fi

if [ "$failed" -ne 0 ]; then
  echo "lint: FAILED" >&2
  exit 1
fi
echo "lint: clean"
