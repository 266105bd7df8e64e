// The Magic Wand's search and combine on 4096 x 4096 fixtures (one uniform region, and a comb of
// one-pixel teeth that keeps thousands of spans waiting), in megapixels of the region per second,
// beside libvips's flood fill of the same region when it is installed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "image/image.h"
#include "tools/selectionCore.h"

#if defined(ARD_HAVE_VIPS)
#include <vips/vips.h>
#endif

namespace {

const int32_t side = 4096;

// In a nonzero kind, rows 0 and 1 are solid 200 and join the even columns below them, so a fill
// from (0, 0) can reach each tooth; the odd columns stay 0. The caller frees the image.
Image* fixture(int kind) {
  Image* image = imageCreate(side, side, colorModeGray);
  uint8_t* p = imageGetData(image);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) p[size_t(y) * side + x] = (kind == 0 || y < 2 || x % 2 == 0) ? 200 : 0;
  return image;
}

// For the comb, half of each row is 4096 * 2048 = 8388608 pixels, and the two solid rows add 2048
// odd pixels each, hence the extra side: 8392704.
double regionPixels(int kind) { return kind == 0 ? double(side) * side : double(side) * side / 2 + side; }

void wandSearchAndCombine(benchmark::State& state) {
  const int kind = int(state.range(0));
  Image* pixels = fixture(kind);
  Image* selection = imageCreate(side, side, colorModeGray);
  for (auto _ : state) {
    // Opening and closing the map inside the loop counts its setup in the time.
    WandFillMap map;
    magicWandMapOpen(&map, pixels, nullptr, 0, 0, side, side);
    magicWandFill(&map, 0, 0, 10);
    magicWandCombine(&map, selection, selectionCombineReplace);
    magicWandMapClose(&map);
    benchmark::DoNotOptimize(imageGetData(selection));
  }
  // The counter takes one iteration's pixels; the library multiplies by the iteration count and
  // divides by the time.
  state.counters["MP/s"] = benchmark::Counter(regionPixels(kind) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  imageFree(selection);
  imageFree(pixels);
}
BENCHMARK(wandSearchAndCombine)->Arg(0)->Arg(1)->ArgNames({"comb"})->Unit(benchmark::kMillisecond);

#if defined(ARD_HAVE_VIPS)
void vipsDrawFlood(benchmark::State& state) {
  // The static runs this once for both arguments and remembers a failure.
  static const bool ready = [] {
    if (VIPS_INIT("selectionBench")) return false;
    vips_concurrency_set(1);
    // With no operation cache, a repeated call can't be answered from an earlier result.
    vips_cache_set_max(0);
    return true;
  }();
  if (!ready) {
    state.SkipWithError("libvips did not start");
    return;
  }
  const int kind = int(state.range(0));
  Image* pixels = fixture(kind);
  std::vector<uint8_t> work(size_t(side) * side);
  for (auto _ : state) {
    // The flood paints 255 into work, so each pass needs the 200s back; this copy is timed too.
    std::memcpy(work.data(), imageGetData(pixels), work.size());
    // libvips wraps this memory without copying, so work must outlive the image.
    VipsImage* in = vips_image_new_from_memory(work.data(), work.size(), side, side, 1, VIPS_FORMAT_UCHAR);
    double ink[1] = {255};
    vips_draw_flood(in, ink, 1, 0, 0, "equal", TRUE, nullptr);
    g_object_unref(in);
  }
  state.counters["MP/s"] = benchmark::Counter(regionPixels(kind) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  imageFree(pixels);
}
BENCHMARK(vipsDrawFlood)->Arg(0)->Arg(1)->ArgNames({"comb"})->Unit(benchmark::kMillisecond);
#endif

}  // namespace
