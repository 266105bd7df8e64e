#!/usr/bin/env bash
# Builds the native build (sanitizers) and the Windows build, and runs both test suites.
# Exits non-zero when anything failed.
set -u
cd "$(dirname "$0")/.."
root=$PWD
. scripts/setup.sh
. scripts/testChecks.sh
ardSetup || { echo "set-up failed"; exit 1; }
jobs=$(nproc)
status=0
mkdir -p build
rm -rf build/native/testResults build/native32/testResults build/win/testResults

echo "== native build"
if cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/native.log 2>&1 \
   && cmake --build build/native -j"$jobs" >>build/native.log 2>&1; then
  (cd build/native && ctest -j"$jobs" --output-on-failure --timeout 600) || status=1
  ardExpectTests build/native native || status=1
else
  tail -60 build/native.log; echo "native build failed"; status=1
fi

echo "== native 32-bit build"
# The shipped program is 32-bit: the same tests as 32-bit code with SSE arithmetic, sanitizers on.
if cmake -S . -B build/native32 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARD_NATIVE32=ON -DARD_BENCHMARKS=OFF >build/native32.log 2>&1 \
   && cmake --build build/native32 -j"$jobs" >>build/native32.log 2>&1; then
  (cd build/native32 && ctest -j"$jobs" --output-on-failure --timeout 600) || status=1
  ardExpectTests build/native32 native || status=1
else
  tail -60 build/native32.log; echo "native 32-bit build failed"; status=1
fi

echo "== Windows build"
trap 'ardStopWineSlots; wineserver -k >/dev/null 2>&1' EXIT
# The window tests run side by side, each on a Wine slot of its own (display, focus, pointer and
# wineserver: ardWineSlots); a Wine test keeps about one and a half cores busy. Set before the
# build is configured: with slots the tests that must be alone on a screen run beside the others.
# (nproc, and so jobs, follows OMP_NUM_THREADS when that is set.)
export ARD_WINE_SLOTS=${ARD_WINE_SLOTS:-$(( jobs >= 12 ? 4 : jobs >= 4 ? 2 : 1 ))}
if cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/win.log 2>&1 \
   && cmake --build build/win -j"$jobs" >>build/win.log 2>&1; then
  if ardWineSlots "$ARD_WINE_SLOTS" "$root/build/win" "$root/build/win/wineSlots.json"; then
    (cd build/win && ctest -j"$ARD_WINE_SLOTS" --resource-spec-file wineSlots.json --output-on-failure --timeout 600) \
      || status=1
    ardExpectTests build/win windows || status=1
  else
    echo "Wine slots did not start"
    status=1
  fi
else
  tail -60 build/win.log; echo "Windows build failed"; status=1
fi
failed=$(ardFailedCases build/native build/native32 build/win)
if [ -n "$failed" ]; then
  echo "== failed cases"
  echo "$failed"
fi
exit $status
