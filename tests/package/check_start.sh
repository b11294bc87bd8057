# Sourced first by the package checks whose arguments begin SOURCE_DIR SCRATCH_DIR (the Debian
# and rpm packages, the static tarball, the README's install table), after the caller has set
# `checker` (its name, for messages): takes the two folders off the arguments, sets
# `source_dir`, `scratch`, `addr2line` and `readelf` (the environment's ADDR2LINE and READELF,
# or the host's), defines `fail`, and brings in the helpers that the checks share.
source_dir=$1
scratch=$2
shift 2
addr2line=${ADDR2LINE:-addr2line}
readelf=${READELF:-readelf}

fail() {
  echo "$checker: $*" >&2
  exit 1
}
. "$(dirname "$0")/resolved_report.sh"
. "$(dirname "$0")/same_output.sh"

# prepare_check LIST TOOL... ends the check as skipped (77) when a tool is missing (LIST, when
# not empty, names what to install), then empties the scratch folder and makes `scratch` an
# absolute path.
prepare_check() {
  list=${1:+ ($1)}
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed$list"; exit 77; }
  done
  rm -rf "$scratch"
  mkdir -p "$scratch"
  scratch=$(cd "$scratch" && pwd)
}
