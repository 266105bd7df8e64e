// The engine's speed goals, each timed beside its peer in the same run: the compositor (one Normal
// layer, opacity 200, a soft mask) and the blend modes against pixman with an a8 mask, the masked
// fill against memcpy of the same bytes, a 1000-dab stroke, the Gaussian blur against libvips'
// gaussblur on one thread, error diffusion and conversions in megapixels per second.
// Counter "xPeer" is the peer's time over ours: 1 or more means we are at least as fast.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "image/blend.h"
#include "image/blit.h"
#include "image/colorModel.h"
#include "image/fill.h"
#include "image/image.h"
#include "image/kernels.h"
#include "image/masked.h"
#include "image/compositor.h"
#include "image/object.h"
#include "image/objectList.h"
#include "math/mathSuite.h"

#ifdef ARD_HAVE_PIXMAN
#include <pixman.h>
#endif
#ifdef ARD_HAVE_VIPS
#include <vips/vips.h>
#endif

namespace {

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Median of five runs of f, in seconds.
double medianSeconds(const std::function<void()>& f) {
  std::vector<double> t;
  for (int i = 0; i < 5; ++i) {
    auto start = std::chrono::steady_clock::now();
    f();
    t.push_back(seconds(start));
  }
  std::sort(t.begin(), t.end());
  return t[2];
}

// Times ours (median of five per iteration) and the peer (once, median of five) and reports both.
void sideBySide(benchmark::State& state, const std::function<void()>& ours, const std::function<bool()>& peer,
                double pixels) {
  double peerSeconds = 0;
  bool peerOk = true;
  if (peer) peerSeconds = medianSeconds([&] { peerOk = peer() && peerOk; });
  double oursTotal = 0;
  for (auto _ : state) {
    oursTotal += medianSeconds(ours);
    benchmark::ClobberMemory();
  }
  const double oursSeconds = oursTotal / double(state.iterations());
  state.counters["ours_ms"] = oursSeconds * 1e3;
  state.counters["MP/s"] = pixels / oursSeconds / 1e6;
  if (peer && peerOk) {
    state.counters["peer_ms"] = peerSeconds * 1e3;
    state.counters["xPeer"] = peerSeconds / oursSeconds;
  }
}

void fillRandom(Image* image, uint32_t seed) {
  std::mt19937 rng{seed};
  uint8_t* data = imageGetData(image);
  const size_t bytes = size_t(imageChannelStride(image, 0)) * size_t(image->height);
  for (size_t i = 0; i < bytes; ++i) data[i] = uint8_t(rng() >> 24);
}

struct Owned {
  Image* image;
  Owned(int32_t w, int32_t h, int32_t mode, uint32_t seed) : image(imageCreate(w, h, mode)) { fillRandom(image, seed); }
  ~Owned() { imageFree(image); }
  size_t bytes() const { return size_t(imageChannelStride(image, 0)) * size_t(image->height); }
};

struct FullRanges {
  uint8_t table[256];
  const uint8_t* entries[5];
  FullRanges() {
    std::memset(table, 255, sizeof table);
    for (auto& e : entries) e = table;
  }
};

const int opacity = 200;

#ifdef ARD_HAVE_PIXMAN
// The same pixels for pixman: x8r8g8b8 (a8r8g8b8 opaque for the blend modes) and an a8 mask
// scaled by the opacity, as our kernel weighs it.
struct PixmanPair {
  std::vector<uint32_t> source, destination;
  std::vector<uint8_t> mask;
  pixman_image_t *s = nullptr, *d = nullptr, *m = nullptr;
  PixmanPair(const Image* src, const Image* msk, int32_t side, bool alpha) {
    const uint8_t* M = blendMultiplyTable();
    source.resize(size_t(side) * side);
    destination.assign(size_t(side) * side, 0xFF808080u);
    mask.resize(size_t(side) * side);
    for (int32_t y = 0; y < side; ++y)
      for (int32_t x = 0; x < side; ++x) {
        const uint8_t* p = src->channels[2].firstSample + int64_t(y) * imageChannelStride(src, 0) + 3 * x;
        source[size_t(y) * side + x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        mask[size_t(y) * side + x] = M[opacity * 256 + msk->channels[0].firstSample[int64_t(y) * imageChannelStride(msk, 0) + x]];
      }
    const pixman_format_code_t format = alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8;
    s = pixman_image_create_bits(format, side, side, source.data(), side * 4);
    d = pixman_image_create_bits(format, side, side, destination.data(), side * 4);
    m = pixman_image_create_bits(PIXMAN_a8, side, side, reinterpret_cast<uint32_t*>(mask.data()), side);
  }
  ~PixmanPair() {
    pixman_image_unref(s);
    pixman_image_unref(d);
    pixman_image_unref(m);
  }
  bool run(pixman_op_t op, int32_t side) {
    pixman_image_composite32(op, s, m, d, 0, 0, 0, 0, 0, 0, side, side);
    return true;
  }
};
#endif

// One Normal layer through a soft mask: ours, pixman's OVER, and memcpy of the same ten bytes a
// pixel (source 3, mask 1, destination 3 read, destination 3 written).
void compositeNormal(benchmark::State& state) {
  blendTablesInit();
  const int32_t side = int32_t(state.range(0));
  Owned d(side, side, colorModeRgb, 1), s(side, side, colorModeRgb, 2), m(side, side, colorModeGray, 3);
  FullRanges ranges;
  const BlendTable* table = blendModeGetTable(blendNormal);
  std::function<bool()> peer;
#ifdef ARD_HAVE_PIXMAN
  PixmanPair pair(s.image, m.image, side, false);
  peer = [&] { return pair.run(PIXMAN_OP_OVER, side); };
#endif
  sideBySide(
      state, [&] { layerKernelRgb(d.image, m.image, s.image, opacity, ranges.entries, ranges.entries, table); }, peer,
      double(side) * side);
  std::vector<uint8_t> from(size_t(side) * side * 5), to(from.size());
  const double copy = medianSeconds([&] { std::memcpy(to.data(), from.data(), from.size()); });
  state.counters["xMemcpy"] = copy / (state.counters["ours_ms"] / 1e3);
}
BENCHMARK(compositeNormal)->ArgName("side")->Arg(4096)->Arg(2048)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

// The separable blend modes against pixman's matching operators.
void compositeMode(benchmark::State& state) {
  blendTablesInit();
  const int32_t side = 2048;
  const int mode = int(state.range(0));
  Owned d(side, side, colorModeRgb, 1), s(side, side, colorModeRgb, 2), m(side, side, colorModeGray, 3);
  FullRanges ranges;
  const BlendTable* table = blendModeGetTable(mode);
  std::function<bool()> peer;
#ifdef ARD_HAVE_PIXMAN
  PixmanPair pair(s.image, m.image, side, true);
  pixman_op_t op = PIXMAN_OP_OVER;
  switch (mode) {
    case blendMultiply: op = PIXMAN_OP_MULTIPLY; break;
    case blendScreen: op = PIXMAN_OP_SCREEN; break;
    case blendExclusion: op = PIXMAN_OP_EXCLUSION; break;
    case blendAdd: op = PIXMAN_OP_ADD; break;
    case blendDarker: op = PIXMAN_OP_DARKEN; break;
    case blendLighter: op = PIXMAN_OP_LIGHTEN; break;
    case blendDifference: op = PIXMAN_OP_DIFFERENCE; break;
    default: break;
  }
  peer = [&] { return pair.run(op, side); };
#endif
  sideBySide(
      state, [&] { layerKernelRgb(d.image, m.image, s.image, opacity, ranges.entries, ranges.entries, table); }, peer,
      double(side) * side);
  state.SetLabel(blendModeGetName(mode));
}
BENCHMARK(compositeMode)->ArgName("mode")->Arg(blendMultiply)->Arg(blendScreen)->Arg(blendExclusion)->Arg(blendAdd)
    ->Arg(blendDarker)->Arg(blendLighter)->Arg(blendDifference)->Iterations(1)->Unit(benchmark::kMillisecond);

// The masked fill of an RGB image and the paint kernel, against memcpy of their bytes (the
// image and the mask, read and written).
void maskedFillRgb(benchmark::State& state) {
  blendTablesInit();
  const int32_t side = 4096;
  const bool paint = state.range(0) != 0;
  Owned d(side, side, colorModeRgb, 1), b(side, side, colorModeRgb, 2), m(side, side, colorModeGray, 3);
  const uint8_t color[3] = {200, 40, 90};
  std::vector<uint8_t> from(size_t(side) * side * 4), to(from.size());
  std::function<bool()> peer = [&] {
    std::memcpy(to.data(), from.data(), from.size());
    return true;
  };
  sideBySide(
      state,
      [&] {
        if (paint)
          imageFillColorTwoMasks(d.image, b.image, color, colorModeRgb, blendNormal, 255, m.image, 0, 0, side, side, 0,
                                 0);
        else
          imageFillColorMasked(d.image, color, colorModeRgb, blendNormal, opacity, m.image, 0, 0, side, side, 0, 0);
      },
      peer, double(side) * side);
  state.SetLabel(paint ? "paint kernel (memcpy peer)" : "masked fill (memcpy peer)");
}
BENCHMARK(maskedFillRgb)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// A stroke of 1000 dabs of diameter 64 on an RGB layer: each dab's stamp laid into the coverage
// tile with Lighter, then the paint kernel from the saved pixels through the coverage.
void dabStroke(benchmark::State& state) {
  blendTablesInit();
  const int32_t side = 2048, diameter = 64;
  Owned layer(side, side, colorModeRgb, 1), saved(side, side, colorModeRgb, 2);
  Image* coverage = imageCreate(side, side, colorModeGray);
  Image* stamp = imageCreate(diameter, diameter, colorModeGray);
  for (int32_t y = 0; y < diameter; ++y)
    for (int32_t x = 0; x < diameter; ++x) {
      const double dx = x - 31.5, dy = y - 31.5, r = std::sqrt(dx * dx + dy * dy) / 32.0;
      stamp->channels[0].firstSample[y * imageChannelStride(stamp, 0) + x] = uint8_t(r >= 1 ? 0 : 255 * (1 - r * r));
    }
  const uint8_t white = 255, color[3] = {30, 120, 220};
  sideBySide(
      state,
      [&] {
        for (int i = 0; i < 1000; ++i) {
          const int32_t x = 100 + i * 1, y = 400 + int32_t(300 * std::sin(i * 0.01));
          imageFillColorMasked(coverage, &white, colorModeGray, blendLighter, 255, stamp, x, y, diameter, diameter, 0,
                               0);
          imageFillColorTwoMasks(layer.image, saved.image, color, colorModeRgb, blendNormal, 255, coverage, x, y,
                                 diameter, diameter, x, y);
        }
      },
      nullptr, 1000.0 * diameter * diameter);
  imageFree(stamp);
  imageFree(coverage);
}
BENCHMARK(dabStroke)->Iterations(1)->Unit(benchmark::kMillisecond);

#ifdef ARD_HAVE_VIPS
bool vipsReady() {
  static bool ready = [] {
    if (VIPS_INIT("goalsBench")) return false;
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    return true;
  }();
  return ready;
}
#endif

// The blur of a 4096 x 4096 grey mask at sigma 2, 10 and 50; our taps 255 exp(-i^2 ln 255 / r^2)
// are a Gaussian of sigma r / sqrt(2 ln 255), so r = sigma * 3.33.
void blurSigma(benchmark::State& state) {
  const int32_t side = 4096;
  const double sigma = double(state.range(0));
  const int radius = int(std::lround(sigma * std::sqrt(2.0 * std::log(255.0))));
  Owned source(side, side, colorModeGray, 4), work(side, side, colorModeGray, 5);
  const Rect all = {0, 0, side, side};
  std::function<bool()> peer;
#ifdef ARD_HAVE_VIPS
  peer = [&] {
    if (!vipsReady()) return false;
    VipsImage* in = vips_image_new_from_memory(imageGetData(source.image), source.bytes(),
                                               imageChannelStride(source.image, 0), side, 1, VIPS_FORMAT_UCHAR);
    VipsImage* out = nullptr;
    bool ok = in && vips_gaussblur(in, &out, sigma, nullptr) == 0;
    if (ok) {
      size_t size = 0;
      void* memory = vips_image_write_to_memory(out, &size);
      ok = memory != nullptr;
      g_free(memory);
    }
    if (out) g_object_unref(out);
    if (in) g_object_unref(in);
    return ok;
  };
#endif
  sideBySide(
      state,
      [&] {
        std::memcpy(imageGetData(work.image), imageGetData(source.image), source.bytes());
        imageGaussianBlur(work.image, radius, &all);
      },
      peer, double(side) * side);
}
BENCHMARK(blurSigma)->ArgName("sigma")->Arg(2)->Arg(10)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

// Error diffusion to a 256-entry palette and the mode conversions, in megapixels per second.
void conversion(benchmark::State& state) {
  const int32_t side = 2048;
  const int kind = int(state.range(0));
  static uint8_t palette[256 * 3];
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = uint8_t((i & 7) * 36);
    palette[3 * i + 1] = uint8_t(((i >> 3) & 7) * 36);
    palette[3 * i + 2] = uint8_t((i >> 6) * 85);
  }
  const int32_t from = kind == 4 ? colorModeCmyk : colorModeRgb;
  const int32_t to = kind <= 2 ? colorModePalette : kind == 3 ? colorModeCmyk : colorModeRgb;
  Owned s(side, side, from, 6), d(side, side, to, 7);
  if (to == colorModePalette) {
    d.image->channels[0].palette = palette;
    d.image->channels[0].paletteSize = 256;
  }
  const uint32_t operation = kind == 0 ? blitFloydSteinberg : kind == 1 ? blitBurkes : kind == 2 ? blitStucki : blitCopy;
  sideBySide(
      state, [&] { imageBlit(s.image, d.image, 0, 0, side, side, 0, 0, operation); }, nullptr, double(side) * side);
  const char* names[] = {"Floyd-Steinberg", "Burkes", "Stucki", "RGB to CMYK", "CMYK to RGB"};
  state.SetLabel(names[kind]);
}
BENCHMARK(conversion)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

// RGB to CIE Lab: the engine converts colours one at a time through the Lab table (there is no
// image conversion to Lab); here every pixel of a 2048 x 2048 RGB image, in megapixels per second.
void rgbToLab(benchmark::State& state) {
  if (!mathSuite) mathSuite = mathSuiteGetTable();
  labTablesInit();
  const size_t pixels = size_t(2048) * 2048;
  std::vector<uint8_t> rgb(pixels * 3), lab(pixels * 3);
  std::mt19937 rng{8};
  for (uint8_t& v : rgb) v = uint8_t(rng() >> 24);
  sideBySide(
      state,
      [&] {
        for (size_t i = 0; i < pixels; ++i) labFromRgbTable(&rgb[3 * i], &lab[3 * i]);
        benchmark::ClobberMemory();
      },
      nullptr, double(pixels));
}
BENCHMARK(rgbToLab)->Iterations(1)->Unit(benchmark::kMillisecond);

// A full repaint of a 4096 x 4096 RGB canvas with 8 layers (opacity 200, soft masks) in tiles of
// 128 x 128, the tiles shared out between 1, 2, 4 and 8 threads as the display thread's workers do
// (each thread composites its own tile buffer). "speedUp" is the one-thread time over this one.
void repaintWorkers(benchmark::State& state) {
  blendTablesInit();
  const int32_t side = 4096, tile = 128;
  const int threads = int(state.range(0));
  std::vector<Owned*> images;
  ObjectList* list = objectListCreate();
  for (int k = 0; k < 8; ++k) {
    Owned* pixels = new Owned(side, side, colorModeRgb, 20 + k);
    Owned* mask = new Owned(side, side, colorModeGray, 40 + k);
    images.push_back(pixels);
    images.push_back(mask);
    Object* o = objectCreateImage();
    objectSetImage(o, pixels->image);
    objectSetMask(o, mask->image);
    objectSetOpacity(o, opacity);
    objectListInsert(list, o, uint32_t(k));
  }
  Image* canvas = imageCreate(side, side, colorModeRgb);
  const int columns = side / tile, tiles = columns * columns;
  auto repaint = [&](int n) {
    std::atomic<int> next{0};
    auto work = [&] {
      Image* buffer = imageCreate(tile, tile, colorModeRgb);
      for (int i; (i = next.fetch_add(1)) < tiles;) {
        const int32_t x = (i % columns) * tile, y = (i / columns) * tile;
        objectListRender(buffer, x, y, list, 1);
        imageBlit(buffer, canvas, x, y, tile, tile, 0, 0, blitCopy);
      }
      imageFree(buffer);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < n; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
  };
  const double one = threads == 1 ? 0 : medianSeconds([&] { repaint(1); });
  sideBySide(state, [&] { repaint(threads); }, nullptr, double(side) * side * 8);
  if (one > 0) state.counters["speedUp"] = one / (state.counters["ours_ms"] / 1e3);
  imageFree(canvas);
  for (Object* o = objectListGetFirst(list); o; o = objectGetNext(o)) {
    objectSetImage(o, nullptr);
    objectSetMask(o, nullptr);
  }
  objectListFree(list);
  for (Owned* i : images) delete i;
}
BENCHMARK(repaintWorkers)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
