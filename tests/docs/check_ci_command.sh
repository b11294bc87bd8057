#!/bin/sh
# Fails unless CI runs the README's test command word for word: the command shown under
# "## Build and run every test" in README must be a line of its own in the CI script.
#   sh tests/docs/check_ci_command.sh README.md .ci/run
readme=$1
ci=$2
command=$(awk '/^## / { inside = ($0 == "## Build and run every test") }
  inside && /^    [^ ]/ { sub(/^    /, ""); print; exit }' "$readme")
if [ -z "$command" ]; then
  echo "$readme: no indented command under \"## Build and run every test\""
  exit 1
fi
if ! grep -qxF -- "$command" "$ci"; then
  echo "$ci does not run the README's test command: $command"
  exit 1
fi
echo "$ci runs the README's test command: $command"
