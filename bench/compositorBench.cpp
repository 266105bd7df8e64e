// The layer compositor on a 4096 x 4096 RGB canvas: stacks of 2, 8 and 32 Normal layers, each with a
// random transparency mask and opacity 200, flattened by objectListRender (in one call and tile by
// tile as the display does), beside pixman compositing the same layers with OVER through the same
// masks (pre-scaled by the opacity) onto a 32-bit canvas. Figures are megapixels per second per layer;
// the pixman rows are the reference for the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "image/blend.h"
#include "image/compositor.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"

#ifdef ARD_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

const int32_t side = 4096;
const int64_t pixels = int64_t(side) * side;
const int distinctLayers = 4;  // the stack reuses these, keeping memory use bounded
const uint32_t opacity = 200;

void fillRandom(Image* image, uint32_t seed) {
  std::mt19937 rng{seed};
  uint8_t* data = imageGetData(image);
  size_t bytes = size_t(imageChannelStride(image, 0)) * size_t(image->height);
  for (size_t i = 0; i < bytes; ++i) data[i] = uint8_t(rng() >> 24);
}

struct Layers {
  Image* pixels[distinctLayers];
  Image* masks[distinctLayers];
  Layers() {
    blendTablesInit();
    for (int k = 0; k < distinctLayers; ++k) {
      pixels[k] = imageCreate(side, side, colorModeRgb);
      masks[k] = imageCreate(side, side, colorModeGray);
      fillRandom(pixels[k], 11 + k);
      fillRandom(masks[k], 101 + k);
    }
  }
  ~Layers() {
    for (int k = 0; k < distinctLayers; ++k) {
      imageFree(pixels[k]);
      imageFree(masks[k]);
    }
  }
};

Layers& layers() {
  static Layers shared;
  return shared;
}

// A list of count objects over the shared images; the images are detached again before freeing.
struct Stack {
  ObjectList* list = objectListCreate();
  explicit Stack(int count) {
    for (int k = 0; k < count; ++k) {
      Object* o = objectCreateImage();
      objectSetImage(o, layers().pixels[k % distinctLayers]);
      objectSetMask(o, layers().masks[k % distinctLayers]);
      objectSetOpacity(o, opacity);
      objectListInsert(list, o, uint32_t(k));
    }
  }
  ~Stack() {
    for (Object* o = objectListGetFirst(list); o; o = objectGetNext(o)) {
      objectSetImage(o, nullptr);
      objectSetMask(o, nullptr);
    }
    objectListFree(list);
  }
};

void reportPerLayer(benchmark::State& state, int count) {
  state.counters["MP/s/layer"] =
      benchmark::Counter(double(pixels) * count / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

double pixmanSeconds(int count);

// Seconds per pass measured beside the framework's own timing, for the ratio to pixman.
struct PassClock {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  double secondsPer(int64_t iterations) const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(iterations);
  }
};

void reportRatio(benchmark::State& state, int count, const PassClock& clock) {
  double reference = pixmanSeconds(count);
  if (reference > 0 && state.iterations() > 0) state.counters["xPixman"] = reference / clock.secondsPer(state.iterations());
}

void compositorWhole(benchmark::State& state) {
  int count = int(state.range(0));
  Stack stack(count);
  Image* canvas = imageCreate(side, side, colorModeRgb);
  PassClock clock;
  for (auto _ : state) {
    objectListRender(canvas, 0, 0, stack.list, 1);
    benchmark::ClobberMemory();
  }
  reportRatio(state, count, clock);
  imageFree(canvas);
  reportPerLayer(state, count);
}
BENCHMARK(compositorWhole)->ArgName("layers")->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

void compositorTiles(benchmark::State& state) {
  int count = int(state.range(0));
  Stack stack(count);
  Image* canvas = imageCreate(side, side, colorModeRgb);
  Image* tile = imageCloneHeader(canvas);
  PassClock clock;
  for (auto _ : state) {
    for (int32_t y = 0; y < side; y += 128)
      for (int32_t x = 0; x < side; x += 128) {
        imageSetView(tile, canvas, x, y, 128, 128);
        objectListRender(tile, x, y, stack.list, 1);
      }
    benchmark::ClobberMemory();
  }
  reportRatio(state, count, clock);
  imageFree(tile);
  imageFree(canvas);
  reportPerLayer(state, count);
}
BENCHMARK(compositorTiles)->ArgName("layers")->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

#ifdef ARD_HAVE_PIXMAN
// The same layers as pixman images: x8r8g8b8 pixels and a8 masks scaled by the opacity.
struct PixmanLayers {
  std::vector<uint32_t> pixelData[distinctLayers];
  std::vector<uint8_t> maskData[distinctLayers];
  pixman_image_t* pixels[distinctLayers];
  pixman_image_t* masks[distinctLayers];
  PixmanLayers() {
    const uint8_t* M = blendMultiplyTable();
    for (int k = 0; k < distinctLayers; ++k) {
      const Image* p = layers().pixels[k];
      const Image* m = layers().masks[k];
      pixelData[k].resize(size_t(pixels_));
      maskData[k].resize(size_t(pixels_));
      for (int32_t y = 0; y < side; ++y) {
        const uint8_t* pr = p->channels[2].firstSample + int64_t(y) * imageChannelStride(p, 0);
        const uint8_t* mr = m->channels[0].firstSample + int64_t(y) * imageChannelStride(m, 0);
        for (int32_t x = 0; x < side; ++x) {
          const uint8_t* px = pr + 3 * x;  // blue, green, red
          pixelData[k][size_t(y) * side + x] = 0xFF000000u | uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
          maskData[k][size_t(y) * side + x] = M[opacity * 256 + mr[x]];
        }
      }
      pixels[k] = pixman_image_create_bits(PIXMAN_x8r8g8b8, side, side, pixelData[k].data(), side * 4);
      masks[k] = pixman_image_create_bits(PIXMAN_a8, side, side, reinterpret_cast<uint32_t*>(maskData[k].data()),
                                          side);
    }
  }
  ~PixmanLayers() {
    for (int k = 0; k < distinctLayers; ++k) {
      pixman_image_unref(pixels[k]);
      pixman_image_unref(masks[k]);
    }
  }
  static constexpr int64_t pixels_ = int64_t(side) * side;
};

PixmanLayers& pixmanLayers() {
  static PixmanLayers shared;
  return shared;
}

void pixmanPass(pixman_image_t* canvas, int count) {
  PixmanLayers& source = pixmanLayers();
  for (int k = 0; k < count; ++k)
    pixman_image_composite32(PIXMAN_OP_OVER, source.pixels[k % distinctLayers], source.masks[k % distinctLayers],
                             canvas, 0, 0, 0, 0, 0, 0, side, side);
}

// One timed pixman pass per stack height, kept for the ratios.
double pixmanSeconds(int count) {
  static std::map<int, double> seconds;
  auto found = seconds.find(count);
  if (found != seconds.end()) return found->second;
  std::vector<uint32_t> canvasData(size_t(pixels), 0xFF000000u);
  pixman_image_t* canvas = pixman_image_create_bits(PIXMAN_x8r8g8b8, side, side, canvasData.data(), side * 4);
  pixmanPass(canvas, count);  // warm
  PassClock clock;
  pixmanPass(canvas, count);
  double s = clock.secondsPer(1);
  pixman_image_unref(canvas);
  return seconds[count] = s;
}

void pixmanOver(benchmark::State& state) {
  int count = int(state.range(0));
  std::vector<uint32_t> canvasData(size_t(pixels), 0xFF000000u);
  pixman_image_t* canvas = pixman_image_create_bits(PIXMAN_x8r8g8b8, side, side, canvasData.data(), side * 4);
  for (auto _ : state) {
    pixmanPass(canvas, count);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(canvas);
  reportPerLayer(state, count);
}
BENCHMARK(pixmanOver)->ArgName("layers")->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
#else
double pixmanSeconds(int) { return 0; }
#endif

}  // namespace
