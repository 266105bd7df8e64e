#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, skipping what is there.
# Sourced by run.sh and test.sh; uses sudo when not root.
ardSetup() {
  local sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  # g++-multilib and the 32-bit sanitizer runtimes: the native tests also run as 32-bit code.
  local pkgs="g++-mingw-w64-i686 wine wine32:i386 xvfb xauth cmake fonts-liberation g++ googletest libbenchmark-dev
    g++-multilib lib32asan8 lib32ubsan1"
  local missing=""
  local p
  for p in $pkgs; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "installing:$missing"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386 || return 1
  fi
  $sudo apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null || return 1
}

# Starts Xvfb at 1280x1024x24 on a free display number; sets DISPLAY and ARD_XVFB_PID. Xvfb picks
# the number itself and writes it once it accepts clients (-displayfd), so two starts at the same
# time never take the same display.
ardStartXvfb() {
  local file
  file=$(mktemp) || return 1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$file" >/dev/null 2>&1 &
  ARD_XVFB_PID=$!
  local i n=""
  for i in $(seq 1 300); do
    # The number is complete once its line is ended.
    if [ "$(wc -l <"$file")" -ge 1 ]; then
      n=$(head -n 1 "$file")
      break
    fi
    kill -0 "$ARD_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$file"
  if [ -z "$n" ]; then
    echo "Xvfb did not start"
    ardStopXvfb
    return 1
  fi
  export DISPLAY=:$n
}

ardStopXvfb() {
  if [ -n "${ARD_XVFB_PID:-}" ]; then
    kill "$ARD_XVFB_PID" 2>/dev/null
    wait "$ARD_XVFB_PID" 2>/dev/null
    ARD_XVFB_PID=""
  fi
}

# Makes the Wine prefix once: WINEPREFIX when it is set, else the private one of the build folder.
ardWinePrefix() {
  export WINEPREFIX="${WINEPREFIX:-$1/wineprefix}"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 </dev/null
    timeout 60 wineserver -w
  fi
  # The toolkit asks for "Arial": let Wine draw it with Liberation Sans (fonts-liberation).
  if ! grep -q '^"Arial"="Liberation Sans"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f >/dev/null 2>&1 </dev/null
    timeout 60 wineserver -w
  fi
  # Xvfb runs no window manager: with Wine's managed windows every hidden or destroyed active
  # window would wait two seconds for one.
  if ! grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
    timeout 60 wineserver -w
  fi
}

# Keeps one wineserver with its services running for a whole test run. Wine's services start
# detached from every test's output here, so that CTest never waits on pipes they inherited.
ardWineStart() {
  wineserver -p >/dev/null 2>&1 </dev/null
  wine cmd /c exit >/dev/null 2>&1 </dev/null
}

# ardWineSlots <count> <build folder> <resource file>: Wine slots for running Windows tests side by
# side. Each slot is a display (Xvfb) and a Wine prefix with a wineserver of its own, so that tests
# in different slots never share a pointer, a focus or a foreground window. Slot s1 is the prefix
# of ardWinePrefix; the others are copies of it (the large system folders hard-linked: Wine only
# reads them). Writes the CTest resource file and exports ARD_WINESLOT_DISPLAY_sK and
# ARD_WINESLOT_PREFIX_sK for cmake/wine-run.sh. Stop them with ardStopWineSlots.
ardWineSlots() {
  local count=$1 build=$2 spec=$3 k prefix ids="" starts=""
  ardWinePrefix "$build"
  local first=$WINEPREFIX
  wineserver -k >/dev/null 2>&1
  timeout 60 wineserver -w >/dev/null 2>&1
  ARD_WINESLOT_PREFIXES=""
  ARD_XVFB_PIDS=""
  for k in $(seq 1 "$count"); do
    prefix=$first
    if [ "$k" -gt 1 ]; then
      prefix="$first-s$k"
      rm -rf "$prefix"
      mkdir -p "$prefix" || return 1
      tar -C "$first" --exclude=./drive_c/windows/system32 --exclude=./drive_c/windows/winsxs -cf - . \
        | tar -C "$prefix" -xf - || return 1
      cp -al "$first/drive_c/windows/system32" "$first/drive_c/windows/winsxs" "$prefix/drive_c/windows/" || return 1
    fi
    ardStartXvfb || return 1
    ARD_XVFB_PIDS="$ARD_XVFB_PIDS $ARD_XVFB_PID"
    ARD_XVFB_PID=""
    ARD_WINESLOT_PREFIXES="$ARD_WINESLOT_PREFIXES $prefix"
    export "ARD_WINESLOT_DISPLAY_s$k=$DISPLAY" "ARD_WINESLOT_PREFIX_s$k=$prefix"
    (WINEPREFIX=$prefix ardWineStart) &
    starts="$starts $!"
    ids="$ids${ids:+, }{\"id\": \"s$k\"}"
  done
  for k in $starts; do wait "$k"; done
  export ARD_WINE_SLOTS=$count
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"wineslot": [%s]}]}\n' "$ids" >"$spec"
  # The first slot is also the default display and prefix.
  export DISPLAY=$ARD_WINESLOT_DISPLAY_s1 WINEPREFIX=$first
}

ardStopWineSlots() {
  local prefix pid
  for prefix in ${ARD_WINESLOT_PREFIXES:-}; do
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
  done
  for pid in ${ARD_XVFB_PIDS:-}; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  ARD_WINESLOT_PREFIXES=""
  ARD_XVFB_PIDS=""
}
