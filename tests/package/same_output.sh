# Sourced by the package tests; failures go to the caller's `fail`, scratch files to `$scratch`.

# The prompts that the tests expect, one a line; every script that sources this file is in
# tests/package.
expected_prompts_file="$(cd "$(dirname "$0")/../support" && pwd)/prompts.txt"

# five_sevens writes what the program writes on a pipe for the answers 5, 2, 7 and 7: the four
# prompts, without line ends, and five 7s, two a line.
five_sevens() {
  tr -d '\n' <"$expected_prompts_file"
  printf '   7   7\r\n   7   7\r\n   7'
}

# same_output REFERENCE CANDIDATE runs two programs, each given as blank-separated words (an
# emulator's, then the binary), on the same answers and fails unless both write the same bytes
# and end with the same status. The answers give tables that do not depend on the seed (lower
# and upper limit equal), each path of the table, and each run-time error; a report's addresses
# are offsets into one binary, so they are compared as their form "$XXXXXXXX" alone.
same_output() {
  for answers in '5\n2\n7\n7\n' '3\n3\n10000\n10000\n' '1000000\n16\n-5\n-5\n' \
    '7\n-3\n$7FFF\n$7fff\n' '%101\n&2\n-32768\n-32768\n' '40000\n1\n1\n1\n' '2\n2\n' '' \
    '3\n0\n5\n5\n' '3\nx\n' '\n\n  12 junk\n9\n9\n9\n'; do
    for side in reference candidate; do
      program=$1
      [ "$side" = candidate ] && program=$2
      status=0
      # shellcheck disable=SC2086 # the program is words
      printf '%b' "$answers" | $program >"$scratch/$side.out" 2>"$scratch/$side.err" || status=$?
      sed 's/\$[0-9A-F]\{8\}/$ADDRESS/g' "$scratch/$side.out" >"$scratch/$side.masked"
      echo "$status" >"$scratch/$side.status"
    done
    cmp -s "$scratch/reference.masked" "$scratch/candidate.masked" ||
      fail "answers '$answers': $2 wrote other bytes than $1"
    cmp -s "$scratch/reference.status" "$scratch/candidate.status" ||
      fail "answers '$answers': $2 ended with $(cat "$scratch/candidate.status"), $1 with" \
        "$(cat "$scratch/reference.status")"
  done
  # Output that cannot be written: error 101.
  for program in "$1" "$2"; do
    status=0
    # shellcheck disable=SC2086 # the program is words
    echo 3 | $program >/dev/full 2>/dev/null || status=$?
    [ "$status" -eq 101 ] || fail "$program ended with $status on /dev/full, not 101"
  done
}
