#!/usr/bin/env bash
# Style checks: the formatting of every C++ source (clang-format, .clang-format) and the static
# checks of .clang-tidy on every source that a lint build compiles, and through them the headers
# they include. Fails on any finding.
# The lint builds are configured for clang, so that clang-tidy reads the same flags as a compiler
# it knows: build/lint (the lint preset) for Linux, with the tests, the fuzz targets and the
# benchmarks (with Google Benchmark's headers), build/lint-windows (the lint-windows preset) for
# the 32-bit Windows build, with clang's mingw target and the headers of g++-mingw-w64-i686.
# Nothing is compiled there, only compile_commands.json is made. A source that no lint build
# compiles is named as not checked, and the last line says what was checked.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

bash scripts/ensure-packages.sh cmake clang clang-format clang-tidy libgtest-dev libgmock-dev \
  libbenchmark-dev g++-mingw-w64-i686 || exit 1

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

# The lint builds: clang's view of the Linux build (build/lint) and of the 32-bit Windows build
# (build/lint-windows: the mingw target with the mingw headers). Each only makes its
# compile_commands.json.
for preset in lint lint-windows; do
  echo "== lint build (build/$preset)"
  mkdir -p "build/$preset"
  if ! cmake --workflow --preset "$preset" >"build/$preset/configure.log" 2>&1; then
    cat "build/$preset/configure.log" >&2
    echo "the lint build build/$preset could not be configured" >&2
    exit 1
  fi
done

# The sources of one lint build's compile_commands.json, relative to the work tree.
compiled_in() {
  sed -n 's|^ *"file": *"\(.*\)",\{0,1\}$|\1|p' "build/$1/compile_commands.json" |
    sed "s|^$PWD/||" | sort -u
}
# Each source once, with the lint build that checks it: the Linux one where it compiles it, the
# Windows one for the rest (the Windows platform layer and the Windows programs of the Wine tests).
mapfile -t linux_compiled < <(compiled_in lint)
mapfile -t windows_only < <(compiled_in lint-windows |
  grep -vxF -f <(printf '%s\n' "${linux_compiled[@]}"))
checks=()
for file in "${linux_compiled[@]}"; do checks+=("$file" lint); done
for file in "${windows_only[@]}"; do checks+=("$file" lint-windows); done
compiled=("${linux_compiled[@]}" "${windows_only[@]}")

# A source that neither lint build compiles is named, so that nothing goes unchecked unseen.
unchecked=()
for file in "${sources[@]}"; do
  case "$file" in
    *.cpp) printf '%s\n' "${compiled[@]}" | grep -qxF "$file" || unchecked+=("$file") ;;
  esac
done
for file in ${unchecked[@]+"${unchecked[@]}"}; do
  echo "clang-tidy: not compiled in a lint build, not checked: $file"
done

echo "== clang-tidy: ${#linux_compiled[@]} files of build/lint," \
  "${#windows_only[@]} of build/lint-windows"
# One log per source, so that findings of parallel runs do not interleave.
rm -rf build/lint/tidy
mkdir -p build/lint/tidy
printf '%s\0' "${checks[@]}" | xargs -0 -n 2 -P "$jobs" sh -c \
  'clang-tidy -p "build/$2" --quiet --warnings-as-errors="*" "$1" \
     >"build/lint/tidy/$(echo "$1" | tr / _).log" 2>&1' sh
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
# "clean" of what was checked: the headers through the sources that include them.
checked="${#sources[@]} files formatted, ${#compiled[@]} sources checked by clang-tidy"
if [ ${#unchecked[@]} -ne 0 ]; then
  echo "lint: clean: $checked; not checked by clang-tidy, as no lint build compiles them:" \
    "${unchecked[*]}"
else
  echo "lint: clean: $checked, every source of the tree"
fi
