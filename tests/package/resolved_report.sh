# Sourced by the package tests. check_resolved_report ERROR ENTRY SOURCE_DIR LABEL checks that the
# report's two addresses, each put through the caller's `resolve` function, name the check right
# after ReadInteger in program/dialogue.cpp and the entry code in program/main.cpp. LABEL says how
# an address was resolved; failures go to the caller's `fail`.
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
