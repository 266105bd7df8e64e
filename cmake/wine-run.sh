#!/bin/sh
# Runs a Windows program under Wine with the build's private prefix and quiet logging.
# WINEPREFIX may be set by the caller; otherwise the prefix lives beside the binary's build tree.
if [ -z "$WINEPREFIX" ]; then
  d=$(cd "$(dirname "$1")" && pwd)
  while [ "$d" != "/" ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
  [ "$d" = "/" ] && d=$(cd "$(dirname "$1")" && pwd)
  WINEPREFIX="$d/wineprefix"
fi
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec wine "$@"
