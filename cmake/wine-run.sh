#!/bin/sh
# Runs a Windows program under Wine with the build's private prefix and quiet logging.
# WINEPREFIX may be set by the caller; otherwise the prefix lives beside the binary's build tree.
# A test that CTest gave a Wine slot (CTEST_RESOURCE_GROUP_0_WINESLOT "id:s2,slots:1") runs on that
# slot's display with its prefix (ARD_WINESLOT_DISPLAY_s2, ARD_WINESLOT_PREFIX_s2: ardWineSlots).
if [ -n "$CTEST_RESOURCE_GROUP_0_WINESLOT" ]; then
  slot=${CTEST_RESOURCE_GROUP_0_WINESLOT#id:}
  slot=${slot%%,*}
  case $slot in
    *[!a-z0-9]*|"") echo "wine-run.sh: bad slot $CTEST_RESOURCE_GROUP_0_WINESLOT" >&2; exit 2 ;;
  esac
  eval "slotDisplay=\${ARD_WINESLOT_DISPLAY_$slot:-} slotPrefix=\${ARD_WINESLOT_PREFIX_$slot:-}"
  if [ -z "$slotDisplay" ] || [ -z "$slotPrefix" ]; then
    echo "wine-run.sh: slot $slot has no display or prefix" >&2
    exit 2
  fi
  export DISPLAY="$slotDisplay"
  WINEPREFIX="$slotPrefix"
fi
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
