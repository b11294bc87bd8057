# Sourced by the package tests; failures go to the caller's `fail`.

# read_error_106_report OUTPUT sets `error` and `entry` to the two addresses of the report of error
# 106 that the program wrote to the file OUTPUT: the check that raised it and the entry code.
read_error_106_report() {
  report=$(tr -d '\r' <"$1")
  error=$(echo "$report" | sed -n 's/.*Runtime error 106 at \$\([0-9A-F]\{8\}\)$/\1/p')
  entry=$(echo "$report" | sed -n '3s/^  \$\([0-9A-F]\{8\}\)$/\1/p')
  [ -n "$error" ] && [ -n "$entry" ] || fail "no report of error 106 in: $report"
}

# check_resolved_report ERROR ENTRY SOURCE_DIR LABEL checks that the report's two addresses, each
# put through the caller's `resolve` function, name the check right after ReadInteger in
# program/dialogue.cpp and the entry code in program/main.cpp. LABEL says how an address was
# resolved.
check_resolved_report() {
  location=$(resolve "$1")
  echo "$4 0x$1: $location"
  case "$location" in
    */program/dialogue.cpp:*) ;;
    *) fail "the error address resolves to '$location', not program/dialogue.cpp" ;;
  esac
  number=${location##*:}
  checked=$(sed -n "${number}p" "$3/program/dialogue.cpp")
  before=$(sed -n "$((number - 1))p" "$3/program/dialogue.cpp")
  case "$checked $before" in
    *IO_CHECK*ReadInteger*) ;;
    *) fail "line $number of program/dialogue.cpp is '$checked', after '$before'" ;;
  esac
  entry_location=$(resolve "$2")
  echo "$4 0x$2: $entry_location"
  case "$entry_location" in
    */program/main.cpp:*) ;;
    *) fail "the stack address resolves to '$entry_location', not program/main.cpp" ;;
  esac
}
