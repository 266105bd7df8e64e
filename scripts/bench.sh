#!/usr/bin/env bash
# Builds the benchmarks against their peers (pixman, libvips; installed when missing) without
# sanitizers, at the program's optimisation level, and prints the goal ratios ("xPeer": the peer's
# time over ours; "xMemcpy": memcpy of the same bytes over ours); then the goal benchmarks as 32-bit
# code (-m32 -msse2 -mfpmath=sse, the shipped program's instruction set and kernel table) beside the
# i386 pixman in the same process; then those of the i686 build under Wine (no pixman or libvips
# there: compare with the 32-bit ratios above).
# Extra arguments go to both benchmark programs, e.g. --benchmark_filter=blur.
set -u
cd "$(dirname "$0")/.."
. scripts/setup.sh
ardSetup || { echo "set-up failed"; exit 1; }
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
missing=""
for p in libpixman-1-dev libpixman-1-dev:i386 libvips-dev pkg-config; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null \
    || { echo "could not install$missing"; exit 1; }
fi
mkdir -p build
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARD_SANITIZE=OFF >build/bench.log 2>&1 \
  && cmake --build build/bench -j"${ARD_JOBS:-6}" --target engineBench >>build/bench.log 2>&1 \
  || { tail -40 build/bench.log; echo "benchmark build failed"; exit 1; }
echo "== native ($(uname -m))"
build/bench/bench/engineBench "$@"
status=$?

echo "== 32-bit code natively, i386 pixman side by side"
if PKG_CONFIG_LIBDIR=/usr/lib/i386-linux-gnu/pkgconfig cmake -S . -B build/bench32 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DARD_NATIVE32=ON -DARD_SANITIZE=OFF >build/bench32.log 2>&1 \
   && cmake --build build/bench32 -j"${ARD_JOBS:-6}" --target engineBench32 >>build/bench32.log 2>&1; then
  build/bench32/bench/engineBench32 "$@" || status=1
else
  tail -40 build/bench32.log; echo "32-bit benchmark build failed"; status=1
fi

echo "== i686 under Wine"
root=$PWD
if cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/benchWin.log 2>&1 \
   && cmake --build build/win -j"${ARD_JOBS:-6}" --target engineBenchWin >>build/benchWin.log 2>&1; then
  ardWinePrefix "$root/build/win"
  wine build/win/bench/engineBenchWin.exe "$@" || status=1
  wineserver -k >/dev/null 2>&1
else
  tail -40 build/benchWin.log; echo "i686 benchmark build failed"; status=1
fi
exit $status
