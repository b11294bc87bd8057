#!/usr/bin/env bash
# Runs a command as a normal user, as build farms build packages: as the caller, who is one, or,
# run as root, as the user "builder", made first with subordinate user and group ids (which
# sbuild's unshare mode maps) where there is none. The callers work in a folder of the user's
# home, which no checkout's permissions hide.
#   scripts/as-build-user.sh COMMAND [ARG...]
#   scripts/as-build-user.sh --home      prints the user's home folder
set -euo pipefail
user=builder
if [ "$(id -u)" -ne 0 ]; then
  [ "${1:-}" != --home ] || { echo "$HOME"; exit 0; }
  exec "$@"
fi
if ! id "$user" >/dev/null 2>&1; then
  useradd --create-home --shell /bin/bash "$user"
fi
touch /etc/subuid /etc/subgid
if ! grep -q "^$user:" /etc/subuid || ! grep -q "^$user:" /etc/subgid; then
  usermod --add-subuids 100000-165535 --add-subgids 100000-165535 "$user"
fi
home=$(getent passwd "$user" | cut -d: -f6)
[ "${1:-}" != --home ] || { echo "$home"; exit 0; }
# A login environment of the user's own (HOME, the sbuild cache in it), the caller's folder (or
# the home, where the user may not enter it), and the variables that steer a package build.
passed=()
for name in SOURCE_DATE_EPOCH TZ DEB_BUILD_OPTIONS DEB_BUILD_MAINT_OPTIONS DEB_BUILD_PROFILES \
  SBUILD_CONFIG; do
  if [ -n "${!name:-}" ]; then passed+=("$name=${!name}"); fi
done
exec runuser -u "$user" -- env -i HOME="$home" USER="$user" \
  LOGNAME="$user" PATH=/usr/local/bin:/usr/bin:/bin LC_ALL=C.UTF-8 TERM=dumb \
  ${passed[@]+"${passed[@]}"} sh -c 'cd "$0" 2>/dev/null || cd; exec "$@"' "$PWD" "$@"
