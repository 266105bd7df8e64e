// The engine's inner loops on a 4096 x 4096 image: the six layer kernels and the RGB-to-grey and
// RGB-to-CMYK blits, in megapixels per second, beside a memcpy of the same bytes (the bandwidth limit).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "image/blend.h"
#include "image/blit.h"
#include "image/image.h"

namespace {

// Holds one body per family of loops, and the registrations choose the kernel or mode that body
// runs with. A body builds its images in ImageHolders, makes one engine call per iteration and
// ends in reportPixels, which turns image size into rates. Destinations are not reset between
// iterations, so each layer call composites onto the result of the previous one. The layer bodies
// call blendTablesInit before they fetch the blend table.
const int32_t side = 4096;
const int64_t pixels = int64_t(side) * side;

struct ImageHolder {
  Image* image;
  explicit ImageHolder(int32_t mode) : image(imageCreate(side, side, mode)) {
    // The mode is the seed, so runs are repeatable, and two holders of the same mode start with
    // identical bytes. In the layer benchmarks, source and destination therefore begin equal.
    std::mt19937 rng{uint32_t(mode)};
    uint8_t* data = imageGetData(image);
    size_t bytes = size_t(imageChannelStride(image, 0)) * side;
    // Keeps the top 8 bits of each 32-bit draw. The count comes from the row stride, so any
    // padding at the row ends is filled too.
    for (size_t i = 0; i < bytes; ++i) data[i] = uint8_t(rng() >> 24);
  }
  ~ImageHolder() { imageFree(image); }
  size_t bytes() const { return size_t(imageChannelStride(image, 0)) * side; }
};

void reportPixels(benchmark::State& state, int64_t bytesPerIteration) {
  // The framework multiplies this value by the iteration count and divides by the time, so it must
  // be the figure for a single pass: 4096 x 4096 / 1e6 = 16.78 megapixels.
  state.counters["MP/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  // Unlike the counter above, this call expects the total over the whole run, hence the
  // multiplication here.
  state.SetBytesProcessed(state.iterations() * bytesPerIteration);
}

// memcpy of one image's bytes, for the pixel layout of each mode.
void memcpyImage(benchmark::State& state) {
  ImageHolder source(int32_t(state.range(0))), destination(int32_t(state.range(0)));
  for (auto _ : state) {
    std::memcpy(imageGetData(destination.image), imageGetData(source.image), source.bytes());
    // Makes the compiler assume that memory is read here, so it cannot drop the copy as unused
    // work.
    benchmark::ClobberMemory();
  }
  reportPixels(state, int64_t(source.bytes()));
}
BENCHMARK(memcpyImage)->ArgName("mode")->Arg(colorModeGray)->Arg(colorModeRgb)->Arg(colorModeCmyk)
    ->Unit(benchmark::kMillisecond);

// The ordinary layer: an opaque transparency mask (255 everywhere), default range tables (255),
// random pixels and, for the masked kernels, a random layer mask.
void opaque(Image* mask) { std::memset(imageGetData(mask), 255, size_t(imageChannelStride(mask, 0)) * side); }

// The five entries point into the object's own table, so a copied instance would still refer to
// the original's table and must not outlive it.
struct FullRanges {
  uint8_t table[256];
  const uint8_t* entries[5];
  FullRanges() {
    std::memset(table, 255, sizeof table);
    for (auto& e : entries) e = table;
  }
};

typedef int (*LayerKernel)(Image*, const Image*, const Image*, int, const uint8_t* const*, const uint8_t* const*,
                           const BlendTable*);
// The layer mask comes third, before the source. All the image parameters after the first have the
// same type, so the compiler would not notice two of them being swapped.
typedef int (*LayerKernelMasked)(Image*, const Image*, const Image*, const Image*, int, const uint8_t* const*,
                                 const uint8_t* const*, const BlendTable*);

void layerKernel(benchmark::State& state, LayerKernel kernel, int32_t mode) {
  blendTablesInit();
  ImageHolder destination(mode), source(mode), mask(colorModeGray);
  opaque(mask.image);
  FullRanges ranges;
  const BlendTable* table = blendModeGetTable(blendMultiply);
  for (auto _ : state) {
    kernel(destination.image, mask.image, source.image, 200, ranges.entries, ranges.entries, table);
    benchmark::ClobberMemory();
  }
  // Counts the destination's bytes once per pass; the source and mask bytes that the kernel also
  // takes in are left out of the byte rate.
  reportPixels(state, int64_t(destination.bytes()));
}

void layerKernelMasked(benchmark::State& state, LayerKernelMasked kernel, int32_t mode) {
  blendTablesInit();
  // The holder fills both masks with the same noise. Only the first is then made opaque, so the
  // layer mask is what varies from pixel to pixel.
  ImageHolder destination(mode), source(mode), mask(colorModeGray), layerMask(colorModeGray);
  opaque(mask.image);
  FullRanges ranges;
  const BlendTable* table = blendModeGetTable(blendMultiply);
  for (auto _ : state) {
    kernel(destination.image, mask.image, layerMask.image, source.image, 200, ranges.entries, ranges.entries, table);
    benchmark::ClobberMemory();
  }
  reportPixels(state, int64_t(destination.bytes()));
}

// The second argument only names the case; the kernel and mode after it are passed on to the
// function following the state.
BENCHMARK_CAPTURE(layerKernel, gray, layerKernelGray, colorModeGray)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(layerKernelMasked, grayMasked, layerKernelGrayMasked, colorModeGray)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(layerKernel, rgb, layerKernelRgb, colorModeRgb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(layerKernelMasked, rgbMasked, layerKernelRgbMasked, colorModeRgb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(layerKernel, cmyk, layerKernelCmyk, colorModeCmyk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(layerKernelMasked, cmykMasked, layerKernelCmykMasked, colorModeCmyk)
    ->Unit(benchmark::kMillisecond);

void blitConvert(benchmark::State& state, int32_t toMode) {
  ImageHolder source(colorModeRgb), destination(toMode);
  for (auto _ : state) {
    imageBlit(source.image, destination.image, 0, 0, side, side, 0, 0, blitCopy);
    benchmark::ClobberMemory();
  }
  // The bytes read, as memcpy of an RGB image moves them.
  reportPixels(state, int64_t(source.bytes()));
}
BENCHMARK_CAPTURE(blitConvert, rgbToGray, colorModeGray)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(blitConvert, rgbToCmyk, colorModeCmyk)->Unit(benchmark::kMillisecond);

}  // namespace
