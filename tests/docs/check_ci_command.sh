#!/bin/sh
# Fails unless CI runs the README's test command as it stands and stops when it fails: the command
# shown under "## Build and run every test" in README must be, in the CI script, a command of the
# script's own (not inside a function, a condition or a loop) in a subshell of its own, so that
# under set -e a failure of any part of it ends the run; and no command before it may end the
# script early (exit, exec, return) or turn set -e off.
# Both are compared as bash parses them: `declare -f` of a function whose body is the script gives
# its commands one a line, indented by their depth, without comments or line continuations.
#   sh tests/docs/check_ci_command.sh README.md .ci/run
readme=$1
ci=$2
command=$(awk '/^## / { inside = ($0 == "## Build and run every test") }
  inside && /^    [^ ]/ { sub(/^    /, ""); print; exit }' "$readme")
if [ -z "$command" ]; then
  echo "$readme: no indented command under \"## Build and run every test\""
  exit 1
fi

# The commands of the bash text in $1 as bash parses them, one a line; the script's own indented
# by 4 spaces.
parsed() {
  bash -c 'eval "parsed_script() {
$1
}" && declare -f parsed_script | sed "1,2d;\$d"' sh "$1"
}
if ! script=$(parsed "$(cat "$ci")"); then
  echo "$ci: bash cannot parse it"
  exit 1
fi
wanted="    ( $(parsed "$command" | sed 's/^    //') )"

# "runs", or the first command before it that may end the run, or "missing".
verdict=$(printf '%s\n' "$script" | awk -v wanted="$wanted" '
  $0 == wanted || $0 == wanted ";" { found = 1; exit }
  /(^|[^[:alnum:]_-])(exit|exec|return)([^[:alnum:]_-]|$)|set [+]e/ { if (early == "") early = $0 }
  END { print !found ? "missing" : early == "" ? "runs" : early }' | sed 's/^ *//; s/;$//')
case $verdict in
  runs)
    echo "$ci runs the README's test command: $command"
    ;;
  missing)
    echo "$ci does not run the README's test command as a command of its own, alone in a" \
      "subshell (a line \"(\", the command, a line \")\"), so that a failure of either part" \
      "stops it: $command"
    exit 1
    ;;
  *)
    echo "$ci may end before the README's test command ($command) or go on when it fails," \
      "because of: $verdict"
    exit 1
    ;;
esac
