#!/bin/sh
# Configures three builds of the program alone and checks the flags of their compile and link
# lines and what their default target holds:
#   package: flags given in CXXFLAGS and LDFLAGS, as a distribution's package build does, with
#     CMAKE_BUILD_TYPE=None or none: exactly those flags, none of the project's own
#     optimisation, hardening or definitions;
#   plain: `cmake -B DIR` without a build type or flags: the hardened RelWithDebInfo build.
# All without tests (BUILD_TESTING=OFF), where GoogleTest cannot be found: the configure must
# not need it. No default target holds the static program, the Windows build, the
# benchmarks or a test target.
#   check_build_flags.sh SOURCE_DIR SCRATCH_DIR CXX
# Exit 77 (skipped) without make.
set -eu
source_dir=$1
scratch=$2
cxx=$3

fail() {
  echo "check_build_flags: $*" >&2
  exit 1
}
command -v make >/dev/null 2>&1 || { echo "make is not installed"; exit 77; }
rm -rf "$scratch"
mkdir -p "$scratch"

# configure NAME CXXFLAGS LDFLAGS CMAKE_ARGUMENT...: the Makefile build SCRATCH/NAME, with only
# those flags in the environment.
configure() {
  name=$1 cxxflags=$2 ldflags=$3
  shift 3
  env -u CFLAGS -u CPPFLAGS -u CXXFLAGS -u LDFLAGS CXXFLAGS="$cxxflags" LDFLAGS="$ldflags" \
    cmake -S "$source_dir" -B "$scratch/$name" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DRANDTABLE_GOOGLETEST_SOURCE="$scratch/no-googletest" "$@" >"$scratch/$name.log" 2>&1 || {
    cat "$scratch/$name.log" >&2
    fail "$name: the configure failed"
  }
  compile=$(grep '"command":.*/program/main\.cpp' "$scratch/$name/compile_commands.json") ||
    fail "$name: no compile command for program/main.cpp"
  link=$(cat "$scratch/$name/CMakeFiles/randtable.dir/link.txt")
  targets=$(make -s -C "$scratch/$name" help)
}
# has WHAT LINE FLAG...: each flag is a word of the line; lacks: none is part of it.
has() {
  what=$1 line=" $2 "
  shift 2
  for flag; do
    case $line in *" $flag "*) ;; *) fail "$what lacks $flag: $line" ;; esac
  done
}
lacks() {
  what=$1 line=$2
  shift 2
  for flag; do
    case $line in *"$flag"*) fail "$what has $flag: $line" ;; esac
  done
}
only_the_program() {
  echo "$targets" | grep -qx '\.\.\. randtable' || fail "$1: no target randtable: $targets"
  for target in randtable_static randtable_windows generator_bench table_bench test; do
    if echo "$targets" | grep -qx "\.\.\. $target"; then
      fail "$1: the build has a target $target"
    fi
  done
}

# Debian's debhelper names the build type None; Fedora's %cmake names none.
for build_type in None ""; do
  name=package${build_type:+-$build_type}
  configure "$name" "-O1 -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3" "-Wl,--as-needed" \
    -DCMAKE_BUILD_TYPE="$build_type"
  has "$name: the compile line" "$compile" -O1 -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3
  lacks "$name: the compile line" "$compile" -O2 -DNDEBUG " -g " -D_FORTIFY_SOURCE=2 \
    -fstack-protector -fstack-clash-protection -fcf-protection -mbranch-protection -fPIE -fPIC
  has "$name: the link line" "$link" -Wl,--as-needed
  lacks "$name: the link line" "$link" -pie relro now
  only_the_program "$name"
done

configure plain "" "" -DCMAKE_BUILD_TYPE=
has "plain: the compile line" "$compile" -O2 -g -DNDEBUG -D_FORTIFY_SOURCE=2 \
  -fstack-protector-strong -fstack-clash-protection -fPIE
has "plain: the link line" "$link" -pie -Wl,-z,relro,-z,now
only_the_program plain
echo "check_build_flags: every build as expected"
