#!/usr/bin/env bash
# Fuzzes one target further: bash scripts/fuzz.sh TARGET SECONDS
# TARGET is fileFuzz (project and shelf files), pictureHeaderFuzz (RAXO's picture headers) or
# imageFuzz (the engine's clipping, masked and resampling calls). Builds the libFuzzer program with
# clang (installed when missing) in build/fuzz, fuzzes from the target's corpus in the repository
# and merges what widens the coverage back into fuzz/corpus/TARGET/, with every input that made
# the target fail: the test command replays that folder, so such an input stays a test.
set -u
cd "$(dirname "$0")/.."
root=$PWD
target=${1:-}
seconds=${2:-60}
case "$target" in
  fileFuzz) maxLen=16384; seeds=fileFuzzSeeds ;;
  pictureHeaderFuzz) maxLen=2048; seeds=pictureHeaderSeeds ;;
  imageFuzz) maxLen=256; seeds="" ;;
  *) echo "usage: bash scripts/fuzz.sh fileFuzz|pictureHeaderFuzz|imageFuzz SECONDS"; exit 2 ;;
esac
case "$seconds" in
  ''|*[!0-9]*) echo "SECONDS must be a whole number"; exit 2 ;;
esac

sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "installing: clang"
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang >/dev/null \
    || { echo "cannot install clang"; exit 1; }
fi

build=build/fuzz
mkdir -p "$build"
if ! { CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARD_FUZZ=ON -DARD_SANITIZE=OFF \
         -DARD_BENCHMARKS=OFF >"$build/configure.log" 2>&1 \
       && cmake --build "$build" -j"${ARD_JOBS:-$(nproc)}" --target "$target" $seeds >"$build/build.log" 2>&1; }; then
  tail -n 40 "$build/configure.log" "$build/build.log"; echo "fuzz build failed"; exit 1
fi
program=$(find "$build" -type f -name "$target" -perm -u+x | head -1)
corpus=$root/fuzz/corpus/$target
work=$root/$build/work/$target
artifacts=$root/$build/artifacts/$target
mkdir -p "$corpus" "$work" "$artifacts"
rm -f "$artifacts"/*  # failures of earlier runs are in the corpus already
if [ -n "$seeds" ]; then
  "$(find "$build" -type f -name "$seeds" -perm -u+x | head -1)" "$corpus" || { echo "seed program failed"; exit 1; }
fi

echo "fuzzing $target for $seconds s"
# libFuzzer writes new inputs into the first folder: the work folder, read with the corpus.
"$program" -max_total_time="$seconds" -max_len="$maxLen" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$work" "$corpus" >"$build/$target.log" 2>&1
status=$?
tail -15 "$build/$target.log"
# Only the inputs that add coverage go into the repository's corpus.
before=$(ls "$corpus" | wc -l)
"$program" -merge=1 -max_len="$maxLen" -timeout=10 "$corpus" "$work" >"$build/$target.merge.log" 2>&1
failing=0
for f in "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-*; do
  [ -e "$f" ] || continue
  cp "$f" "$corpus/" && failing=$((failing + 1))
done
after=$(ls "$corpus" | wc -l)
echo "$target: corpus $before -> $after inputs in fuzz/corpus/$target ($failing that made the target fail)"
[ "$status" = 0 ] && [ "$failing" = 0 ]
