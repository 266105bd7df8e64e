#!/usr/bin/env bash
# Builds the Windows build and starts the editor from its program folder under Wine.
set -u
cd "$(dirname "$0")/.."
root=$PWD
. scripts/setup.sh
ardSetup || { echo "set-up failed"; exit 1; }
mkdir -p build
cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/win.log 2>&1 \
  && cmake --build build/win -j"$(nproc)" >>build/win.log 2>&1 || { tail -40 build/win.log; echo "build failed"; exit 1; }
program="$root/build/win/program/Ardentia.exe"
if [ ! -f "$program" ]; then
  echo "Everything is built; the editor itself is not there yet."
  exit 0
fi
if [ -z "${DISPLAY:-}" ]; then
  trap ardStopXvfb EXIT
  ardStartXvfb || exit 1
  echo "No display: started a virtual display at $DISPLAY."
fi
ardWinePrefix "$root/build/win"
cd "$root/build/win/program" && wine Ardentia.exe
