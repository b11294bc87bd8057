#!/bin/sh
# Starts the Wine server of the tests' prefix, creating the prefix on first use, or stops it.
#   WINEPREFIX=DIR sh tests/wine/wine_server.sh start|stop
# The server and Wine's system processes outlive the command that starts them: they get no
# terminal or pipe of the caller (they would hold a test's output open), only a log file beside
# the prefix. The server stays up for five idle minutes, so the tests' many short runs find it.
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
log="${WINEPREFIX%/}.log"
mkdir -p "$WINEPREFIX"
case "${1:-}" in
  start)
    # No Mono or Gecko installers: a console program needs neither, and they would ask.
    # A server left running would keep its own persistence and its own processes' handles: end
    # it. Then the server first, so that it is the one that stays; then the prefix and its
    # services.
    { wineserver -k; wineserver -w; } </dev/null >>"$log" 2>&1 || true
    { wineserver -p300 && WINEDLLOVERRIDES="mscoree,mshtml=" wineboot; } </dev/null >>"$log" 2>&1 || {
      echo "Wine could not start; its log:" >&2
      cat "$log" >&2
      exit 1
    }
    ;;
  stop)
    wineserver -k </dev/null >>"$log" 2>&1 || true
    wineserver -w </dev/null >>"$log" 2>&1 || true
    ;;
  *)
    echo "usage: WINEPREFIX=DIR $0 start|stop" >&2
    exit 2
    ;;
esac
