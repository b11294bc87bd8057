#!/bin/sh
# Fails unless CONTRIBUTING's command for running one fuzz target alone fits the targets that
# scripts/ci-fuzz.sh runs: the target it builds and runs is one of them, with the same seeds and
# the same -max_len, and every other target is named with its own -max_len and seed folder.
#   sh check_fuzz_command.sh CONTRIBUTING CI_FUZZ_SCRIPT
contributing=$1
script=$2
[ -n "$contributing" ] && [ -n "$script" ] || { echo "usage: $0 CONTRIBUTING CI_FUZZ_SCRIPT"; exit 2; }
# "NAME SEEDS MAX_LEN" for each `run` line of the script.
targets=$(awk '$1 == "run" && $2 ~ /^fuzz_/ { print $2, $3, $4 }' "$script")
[ -n "$targets" ] || { echo "$script runs no fuzz target"; exit 1; }
# The indented command block that runs a target from build/fuzz/fuzz, as one line.
block=$(awk '/^    .*build\/fuzz\/fuzz\/fuzz_/ { on = 1 } on && /^$/ { exit } on { printf "%s ", $0 }' \
  "$contributing")
[ -n "$block" ] || { echo "$contributing shows no command that runs build/fuzz/fuzz/TARGET"; exit 1; }
name=$(echo "$block" | sed -n 's|.*build/fuzz/fuzz/\(fuzz_[a-z_]*\).*|\1|p')
status=0
found=0
echo "$targets" | {
  while read -r target seeds length; do
    if [ "$target" = "$name" ]; then
      found=1
      for word in "-max_len=$length" "$seeds"; do
        case "$block" in *" $word"*) ;; *) echo "$contributing runs $name without $word"; status=1 ;; esac
      done
      # The build step before the block names the same target.
      grep -q -- "--target $name\$" "$contributing" ||
        { echo "$contributing does not build $name with --target"; status=1; }
    else
      grep -qF "\`$target\` (\`-max_len=$length\`)" "$contributing" ||
        { echo "$contributing does not name $target with -max_len=$length"; status=1; }
      grep -qF "\`$seeds\`" "$contributing" || { echo "$contributing does not name $seeds"; status=1; }
    fi
  done
  [ "$found" -eq 1 ] || { echo "$contributing runs $name, which $script does not fuzz"; status=1; }
  [ "$status" -eq 0 ] && echo "$contributing runs $name as $script does"
  exit "$status"
}
