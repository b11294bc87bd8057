#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build/fuzz (the fuzz preset, which also runs every committed seed once) and runs each for
# about 30 seconds from its seed corpus. Fails on a crash,
# a leak, a sanitizer report, a time-out or a broken property.
#
# FUZZ_SECONDS overrides the time per target.
set -euo pipefail
cd "$(dirname "$0")/.."

# libclang-rt-dev: libFuzzer's run-time library for Debian's default clang, whatever its version.
bash scripts/ensure-packages.sh cmake clang libclang-rt-dev

seconds="${FUZZ_SECONDS:-30}"
build=build/fuzz

cmake --workflow --preset fuzz
bash scripts/ci-no-skips.sh "$build"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# run TARGET CORPUS-FOLDER MAX-LEN: new inputs go to a scratch corpus in the build folder, so
# the committed seeds stay as they are; a crashing input is kept under build/fuzz/artifacts.
run() {
  local target=$1 seeds=$2 max_len=$3
  local work="$build/corpus/$target" artifacts="$build/artifacts/$target"
  mkdir -p "$work" "$artifacts"
  echo "== fuzz $target for ${seconds}s"
  "$build/fuzz/$target" "$work" "$seeds" -max_len="$max_len" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/"
}

status=0
run fuzz_val_signed fuzz/corpus/val_signed 255 || status=1
run fuzz_input_layer fuzz/corpus/input_layer 4096 || status=1
run fuzz_whole_run fuzz/corpus/whole_run 4096 || status=1
exit "$status"
