// Blur, stretch, checkerboard and masked fill on one 4096 x 4096 grey image, each timed beside its
// reference in the same run (libvips' gaussblur and resize on one thread, memset and memcpy of the
// same bytes); the counter "ratio" is our time over the reference's (below 1: we are faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>

#include "image/fill.h"
#include "image/image.h"
#include "image/masked.h"
#include "image/stretch.h"

#if defined(ARD_HAVE_VIPS)
#include <vips/vips.h>
#endif

namespace {

const int32_t side = 4096;

struct Gray {
  Image* image;
  Gray(int32_t w, int32_t h, uint32_t seed) : image(imageCreate(w, h, colorModeGray)) {
    std::mt19937 rng{seed};
    uint8_t* p = imageGetData(image);
    const size_t n = bytes();
    for (size_t i = 0; i < n; ++i) p[i] = uint8_t(rng() >> 24);
  }
  ~Gray() { imageFree(image); }
  size_t bytes() const { return size_t(imageChannelStride(image, 0)) * size_t(image->height); }
};

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Runs ours and the reference once per iteration and reports both and their ratio.
template <typename Ours, typename Reference>
void sideBySide(benchmark::State& state, Ours ours, Reference reference) {
  double oursTotal = 0, referenceTotal = 0;
  for (auto _ : state) {
    auto t = std::chrono::steady_clock::now();
    ours();
    oursTotal += seconds(t);
    t = std::chrono::steady_clock::now();
    if (!reference()) {
      state.SkipWithError("reference failed");
      return;
    }
    referenceTotal += seconds(t);
    benchmark::ClobberMemory();
  }
  const double n = double(state.iterations());
  state.counters["ours_ms"] = oursTotal / n * 1e3;
  state.counters["reference_ms"] = referenceTotal / n * 1e3;
  state.counters["ratio"] = referenceTotal > 0 ? oursTotal / referenceTotal : 0;
}

#if defined(ARD_HAVE_VIPS)
bool vipsReady() {
  static bool ready = [] {
    if (VIPS_INIT("geometryBench")) return false;
    vips_concurrency_set(1);  // ours runs on one thread
    vips_cache_set_max(0);    // no reuse of earlier results between iterations
    return true;
  }();
  return ready;
}

// Runs one libvips operation on the image's samples and pulls the whole result into memory.
template <typename Operation>
bool vipsRun(const Gray& source, Operation operation) {
  if (!vipsReady()) return false;
  const int32_t stride = imageChannelStride(source.image, 0);
  VipsImage* in = vips_image_new_from_memory(imageGetData(source.image), source.bytes(), stride,
                                             source.image->height, 1, VIPS_FORMAT_UCHAR);
  if (!in) return false;
  VipsImage* out = nullptr;
  bool ok = operation(in, &out) == 0;
  if (ok) {
    size_t size = 0;
    void* memory = vips_image_write_to_memory(out, &size);
    ok = memory != nullptr;
    g_free(memory);
  }
  if (out) g_object_unref(out);
  g_object_unref(in);
  return ok;
}
#endif

void blur(benchmark::State& state) {
#if defined(ARD_HAVE_VIPS)
  const int radius = int(state.range(0));
  Gray source(side, side, 1), work(side, side, 1);
  const Rect all = {0, 0, side, side};
  // Our taps are 255 exp(-i^2 ln 255 / r^2): a Gaussian of sigma r / sqrt(2 ln 255).
  const double sigma = radius / std::sqrt(2.0 * std::log(255.0));
  sideBySide(
      state,
      [&] {
        std::memcpy(imageGetData(work.image), imageGetData(source.image), source.bytes());
        imageGaussianBlur(work.image, radius, &all);
      },
      [&] { return vipsRun(source, [&](VipsImage* in, VipsImage** out) { return vips_gaussblur(in, out, sigma, nullptr); }); });
#else
  state.SkipWithError("built without libvips");
#endif
}
BENCHMARK(blur)->Arg(2)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(2);

void stretch(benchmark::State& state) {
#if defined(ARD_HAVE_VIPS)
  const bool up = state.range(0) != 0;
  const uint32_t flags = state.range(1) ? stretchSmoothstep : stretchBilinear;
  const double scale = up ? 3.7 : 1 / 3.7;
  const int32_t to = int32_t(side * scale);
  Gray source(side, side, 2), destination(to, to, 3);
  sideBySide(
      state, [&] { imageStretch(source.image, destination.image, 0, 0, to, to, 0, 0, side, side, flags); },
      [&] {
        const VipsKernel kernel = state.range(1) ? VIPS_KERNEL_CUBIC : VIPS_KERNEL_LINEAR;
        return vipsRun(source, [&](VipsImage* in, VipsImage** out) {
          // The stride is the width here (4096 is a multiple of 4).
          return vips_resize(in, out, scale, "kernel", kernel, nullptr);
        });
      });
#else
  state.SkipWithError("built without libvips");
#endif
}
// (up, bicubic): down and up by 3.7, bilinear and bicubic.
BENCHMARK(stretch)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(2);

void checkerboard(benchmark::State& state) {
  Gray image(side, side, 4);
  sideBySide(
      state, [&] { imageDrawCheckerboardGray(image.image, 204, 255, 8, 0, 0); },
      [&] {
        std::memset(imageGetData(image.image), 204, image.bytes());
        return true;
      });
}
BENCHMARK(checkerboard)->Unit(benchmark::kMillisecond)->Iterations(5);

void maskedFill(benchmark::State& state) {
  Gray image(side, side, 5), mask(side, side, 6), copy(side, side, 7);
  const uint8_t color[1] = {128};
  sideBySide(
      state,
      [&] { imageFillColorMasked(image.image, color, colorModeGray, 0, 255, mask.image, 0, 0, side, side, 0, 0); },
      [&] {
        std::memcpy(imageGetData(copy.image), imageGetData(image.image), image.bytes());
        return true;
      });
}
BENCHMARK(maskedFill)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
