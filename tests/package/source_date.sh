# Sourced by the package checks that make archives: outside a git checkout of its own (a source
# tarball), where no commit dates the archives, SOURCE_DATE_EPOCH is set from NEWS's time.
#   date_archives SOURCE_DIR
date_archives() {
  [ -z "${SOURCE_DATE_EPOCH:-}" ] || return 0
  [ "$(git -C "$1" rev-parse --show-toplevel 2>/dev/null)" != "$(cd "$1" && pwd -P)" ] || return 0
  SOURCE_DATE_EPOCH=$(date -r "$1/NEWS" +%s)
  export SOURCE_DATE_EPOCH
}
