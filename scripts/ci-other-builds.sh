#!/usr/bin/env bash
# Builds and tests randtable the ways users build it, beside the project's own presets, and
# checks that each way gives the same program (Debian's own builds are sbuild's, in
# scripts/ci-source-packages.sh):
#   g++-11, g++-12, clang-14, clang-16  each compiler of Debian 12, RelWithDebInfo
#   fedora       what %cmake does with Fedora's flags (LTO among them): CMAKE_BUILD_TYPE=None, a
#                build folder redhat-linux-build (no Fedora tools run here: a named emulation)
# In each: no warning (compiler, linker, CMake); the tests pass, none skipped, among them those
# that resolve report addresses with addr2line; the same answers give the g++ 12 release build's
# bytes and exit codes (addresses masked). The whole suite runs in clang-16 and fedora, the
# end-to-end tests (label e2e) in the rest, the whole suite in every one with --full.
#   scripts/ci-other-builds.sh [--full] [--list] [BUILD...]
# with no BUILD every build above; --list names them. Each works in build/other-builds/BUILD on a
# copy of the working tree (no git checkout, dated by SOURCE_DATE_EPOCH, the commit's time). A
# failure names the build and the step; the script goes on with the next, lists every build's
# result and time, and fails if one failed. Installs what it needs as root.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

# The answers every build is given, one case a line: the input (printf's format) and the
# redirections of the run. Each case's output (report addresses masked) and exit code must be the
# reference build's.
answer_cases() {
  cat <<'CASES'
5\n2\n7\n7\n|
5\n2\n7\n7\n|>FILE
3\n3\n10000\n10000\n|
1000000\n1\n1\n1\n|
40000\n1\n1\n1\n|
7\n-3\n32767\n32767\n|
$1A\n%11\n&7\nx7\n|
-$10\n4\n+42\n0042\n|
12 34\n5\n-32768\n-32768\n|
|
\n\n  9\n\n4\n3\n3|
3\nx\n|
abc\n|
1\n1\n1\n2147483648\n|
1\n1\n1.5\n|
3\n0\n7\n7\n|
3\n3\n1\n6\n|>/dev/full
3\n3\n1\n6\n|>&-
3\n3\n1\n6\n|<&-
3\n3\n1\n6\n|0>/dev/null
3\n3\n1\n6\n|</
CASES
}

# --answers BINARY: writes each case's output and exit code, addresses masked. Runs where the
# binary runs.
if [ "${1:-}" = --answers ]; then
  binary=$2 scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  answer_cases | while IFS='|' read -r input redirect; do
    echo "== input '$input' ${redirect:-(a pipe)}"
    case "$redirect" in
      '>FILE') printf %b "$input" | "$binary" >"$scratch/out" 2>&1 && status=0 || status=$? ;;
      '>/dev/full') printf %b "$input" | "$binary" >/dev/full 2>"$scratch/out" && status=0 ||
        status=$? ;;
      '>&-') printf %b "$input" | "$binary" 2>"$scratch/out" >&- && status=0 || status=$? ;;
      '<&-') "$binary" <&- >"$scratch/out" 2>&1 && status=0 || status=$? ;;
      '0>/dev/null') "$binary" 0>/dev/null >"$scratch/out" 2>&1 && status=0 || status=$? ;;
      '</') "$binary" </ >"$scratch/out" 2>&1 && status=0 || status=$? ;;
      *) printf %b "$input" | "$binary" 2>&1 | cat >"$scratch/out" &&
        status=${PIPESTATUS[1]} || status=$? ;;
    esac
    LC_ALL=C sed 's/\$[0-9A-F]\{8\}/$ADDRESS/g' "$scratch/out" | od -An -c
    echo "exit $status"
  done
  exit 0
fi

exec </dev/null
full=0
all_builds=(g++-11 g++-12 clang-14 clang-16 fedora)
builds=()
for argument in "$@"; do
  case "$argument" in
    --full) full=1 ;;
    --list) printf '%s\n' "${all_builds[@]}"; exit 0 ;;
    -*) echo "usage: $0 [--full] [--list] [BUILD...]" >&2; exit 2 ;;
    *)
      printf '%s\n' "${all_builds[@]}" | grep -qxF -- "$argument" ||
        { echo "$0: no build $argument (--list names them)" >&2; exit 2; }
      builds+=("$argument")
      ;;
  esac
done
[ ${#builds[@]} -gt 0 ] || builds=("${all_builds[@]}")

jobs=$(nproc)
[ "$jobs" -le 4 ] || jobs=4
work=$top/build/other-builds
# The compilers, and what the whole suite's tests run, so that none of them skips (the Wine
# tests' cross compiler and Wine among them).
host_packages=(cmake make g++-11 g++-12 clang-14 clang-16 llvm-16 libgtest-dev libgmock-dev
  strace binutils qemu-user groff-base mandoc g++-mingw-w64-i686 wine wine32:i386 zip unzip)
bash scripts/ensure-packages.sh "${host_packages[@]}"
mkdir -p "$work"

# The end-to-end tests that resolve a report's addresses with addr2line: each build must run them.
address_tests=(ReportAddressTest.NamesTheFailingCheck
  ReportAddressTest.InlinedFramesNameTheQuestion)

failures=()
summary=()
# fail BUILD STEP TEXT: notes a failure and says it at once.
fail() {
  printf '%s\n' "${failures[@]}" | grep -qxF "$1: $2" || failures+=("$1: $2")
  echo "!! FAIL $1: $2${3:+: $3}" >&2
}

# The reference: the g++ 12 release build (the release preset's settings), the program alone.
reference=$work/reference
echo "== reference: the g++ 12 release build ($reference)"
rm -rf "$reference"
cmake -S . -B "$reference" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER=g++-12 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DRANDTABLE_BENCHMARKS=OFF \
  >"$work/reference.log" 2>&1 &&
  cmake --build "$reference" -j "$jobs" --target randtable >>"$work/reference.log" 2>&1 ||
  { tail -n 30 "$work/reference.log" >&2; echo "the reference build failed" >&2; exit 1; }
bash "$0" --answers "$reference/randtable" >"$work/reference.answers"

# The variables that Fedora's %cmake gives every project, whether it uses them or not: CMake's
# warning that the project left them unused is the packagers' own, not a fault.
packager_variables=(CMAKE_C_FLAGS_RELEASE CMAKE_CXX_FLAGS_RELEASE CMAKE_INSTALL_DO_STRIP
  SHARE_INSTALL_PREFIX BUILD_SHARED_LIBS CMAKE_INSTALL_LIBDIR)
# cmake_warnings: the CMake warnings of a configure log, each block on one line, less the one
# about the packagers' variables alone.
cmake_warnings() {
  awk -v known=" ${packager_variables[*]} " '
    function flush() {
      if (block != "" && !(unused && only_known)) print block
      block = ""; unused = 0; only_known = 1
    }
    /^CMake Warning/ { flush(); block = $0; next }
    block != "" && /^$|^ / {
      if ($0 ~ /Manually-specified variables were not used/) unused = 1
      else if (unused && NF == 1 && index(known, " " $1 " ") == 0) only_known = 0
      if (NF) { line = $0; sub(/^ +/, "", line); block = block " " line }
      next
    }
    { flush() }
    END { flush() }'
}

# run_build NAME: configures, builds and tests one build, then gives it the answers.
run_build() {
  local name=$1 started=$SECONDS
  local dir=$work/$name
  local source=$dir/src
  # A copy of the sources is no git checkout, as a distribution's unpacked tarball is not: git
  # stops looking at build/other-builds. The archives are dated by SOURCE_DATE_EPOCH, the
  # commit's time, as dpkg-buildpackage and rpmbuild set it from the changelog.
  local epoch
  epoch=$(git log -1 --format=%ct)
  local runner=(env "SOURCE_DATE_EPOCH=$epoch" "GIT_CEILING_DIRECTORIES=$work")
  local compiler="" style=preset scope=e2e
  case "$name" in
    g++-11 | g++-12 | clang-14) compiler=$name ;;
    clang-16) compiler=$name scope=full ;;
    fedora) style=fedora scope=full ;;
  esac
  [ "$full" -eq 0 ] || scope=full
  case "$compiler" in
    clang-*) compiler=clang++-${compiler#clang-} ;;
  esac
  echo "== $name: $style build${compiler:+ with $compiler}, ${scope/e2e/end-to-end tests}" \
    "($dir)"

  rm -rf "$dir"
  mkdir -p "$source"
  git ls-files -z --cached --others --exclude-standard |
    tar --null -T - -cf - | tar -xf - -C "$source"

  local build configure=() make_build=() tests=() flags=()
  case "$style" in
    preset)
      build=$dir/build
      configure=(cmake -S "$source" -B "$build" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER="$compiler"
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRANDTABLE_BENCHMARKS=OFF)
      ;;
    fedora)
      build=$source/redhat-linux-build
      local optflags="-O2 -flto=auto -ffat-lto-objects -fexceptions -g -grecord-gcc-switches -pipe"
      optflags+=" -Wall -Werror=format-security -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3"
      optflags+=" -Wp,-D_GLIBCXX_ASSERTIONS -fstack-protector-strong -fasynchronous-unwind-tables"
      optflags+=" -fstack-clash-protection -fcf-protection -fno-omit-frame-pointer"
      optflags+=" -mno-omit-leaf-frame-pointer"
      flags=("CFLAGS=$optflags" "CXXFLAGS=$optflags"
        "LDFLAGS=-Wl,-z,relro -Wl,--as-needed -Wl,-z,now -Wl,--build-id=sha1")
      configure=(/bin/sh -c "cd '$source' && exec \"\$@\"" sh env "${flags[@]}"
        cmake -DCMAKE_C_FLAGS_RELEASE:STRING=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE:STRING=-DNDEBUG
        -DCMAKE_VERBOSE_MAKEFILE:BOOL=ON -DCMAKE_INSTALL_DO_STRIP:BOOL=OFF
        -DCMAKE_INSTALL_PREFIX:PATH=/usr -DCMAKE_INSTALL_LIBDIR:PATH=lib64
        -DSHARE_INSTALL_PREFIX:PATH=/usr/share -DBUILD_SHARED_LIBS:BOOL=ON
        -DCMAKE_BUILD_TYPE=None -S . -B redhat-linux-build)
      ;;
  esac
  # The whole suite builds every target, as a package build does; the end-to-end tests only the
  # program and their own executable.
  make_build=(cmake --build "$build" -j "$jobs")
  tests=(ctest --test-dir "$build" -j "$jobs" --output-on-failure --output-junit junit.xml)
  if [ "$scope" = e2e ]; then
    make_build+=(--target randtable e2e_tests)
    tests+=(-L '^e2e$')
  fi

  # Each step's output goes to its log; a failed step's end is shown.
  step() {
    local log=$dir/$1.log
    shift
    "${runner[@]}" "$@" >"$log" 2>&1
  }
  if ! step configure "${configure[@]}"; then
    fail "$name" configure "$dir/configure.log"
    tail -n 20 "$dir/configure.log" >&2
  elif ! step build "${make_build[@]}"; then
    fail "$name" build "$dir/build.log"
    { grep -E 'error|Error' "$dir/build.log" | awk '!seen[$0]++' | head -n 20 ||
      tail -n 20 "$dir/build.log"; } >&2
  fi
  if [ -f "$dir/build.log" ]; then
    local warnings
    warnings=$({
      cmake_warnings <"$dir/configure.log"
      grep -h -E '[Ww]arning:' "$dir/build.log"
    } | awk '!seen[$0]++' || true)
    if [ -n "$warnings" ]; then
      fail "$name" warnings "$(echo "$warnings" | wc -l) distinct warning lines"
      echo "$warnings" | head -n 20 >&2
    fi
  fi
  if [ -x "$build/randtable" ] && { [ "$scope" = full ] || [ -x "$build/tests/e2e_tests" ]; }; then
    if ! step tests "${tests[@]}"; then
      local failed
      failed=$(sed -n '/The following tests FAILED:/,$p' "$dir/tests.log" | sed 1d |
        grep -E '^[[:space:]]+[0-9]+ - ' | sed 's/^[[:space:]]*[0-9]* - //' || true)
      fail "$name" tests "$(echo "$failed" | grep -c . || true) failed; $dir/tests.log"
      [ -z "$failed" ] || echo "$failed" | sed 's/^/   /' >&2
      [ -n "$failed" ] || tail -n 20 "$dir/tests.log" >&2
    fi
    if [ -f "$build/junit.xml" ]; then
      bash scripts/ci-no-skips.sh "$build" >"$dir/skips.log" 2>&1 ||
        { fail "$name" skips; cat "$dir/skips.log" >&2; }
      local check
      for check in "${address_tests[@]}"; do
        grep -qE "name=\"$check\".* status=\"(run|fail)\"" "$build/junit.xml" ||
          fail "$name" "address tests" "$check did not run"
      done
    fi
    "${runner[@]}" bash "$source/scripts/ci-other-builds.sh" --answers "$build/randtable" \
      >"$dir/answers" 2>"$dir/answers.log" || true
    if ! cmp -s "$work/reference.answers" "$dir/answers"; then
      fail "$name" answers "not the reference build's; diff $work/reference.answers $dir/answers"
      diff "$work/reference.answers" "$dir/answers" | head -n 20 >&2 || true
    fi
  fi
  local seconds=$((SECONDS - started)) result=ok
  printf '%s\n' "${failures[@]}" | grep -q "^$name: " && result=FAILED
  summary+=("$(printf '%-16s %-4s %-7s %4d s' "$name" "$scope" "$result" "$seconds")")
  echo "== $name: $result, $seconds s"
}

for name in "${builds[@]}"; do
  run_build "$name"
done

echo "== other builds: summary"
printf '  %s\n' "${summary[@]}"
if [ ${#failures[@]} -gt 0 ]; then
  echo "== other builds: ${#failures[@]} failures:"
  printf '  %s\n' "${failures[@]}"
  exit 1
fi
