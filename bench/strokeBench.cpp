// The paint stroke engine: dabs per second for brush diameters 9 to 256 at 25 % and 1 % spacing for
// each kernel family (paint, eraser, clone, focus, toning) on a 4096 x 4096 RGB object, the tiles'
// first touch apart (each stroke runs over tiles touched before; firstTouch times fresh tiles at
// diameter 64), beside pixman compositing the
// same dabs (solid OVER through the stamp as an a8 mask); and the re-compositing of the dirty tiles
// of a 1000-dab stroke of diameter 64 on stacks of 1, 5 and 20 layers, beside one objectListRender
// of the stroke's bounding box, per stroke and per mouse-message batch of dabs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "image/blend.h"
#include "image/blit.h"
#include "image/brushTip.h"
#include "image/compositor.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "tools/brushTools.h"
#include "tools/paintStroke.h"

#ifdef ARD_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

const int32_t side = 4096;

void fillRandom(Image* image, uint32_t seed) {
  std::mt19937 rng{seed};
  uint8_t* data = imageGetData(image);
  size_t bytes = size_t(imageChannelStride(image, 0)) * size_t(image->height);
  for (size_t i = 0; i < bytes; ++i) data[i] = uint8_t(rng() >> 24);
}

struct Canvas {
  Object* object;
  Canvas() {
    blendTablesInit();
    object = objectCreateImage();
    Image* pixels = imageCreate(side, side, colorModeRgb);
    Image* mask = imageCreate(side, side, colorModeGray);
    fillRandom(pixels, 5);
    imageSetFull(mask);
    objectSetImage(object, pixels);
    objectSetMask(object, mask);
    cloneCoreSetSource(pixels, mask, 1000, 1000);
  }
  ~Canvas() { objectFree(object); }
};

Canvas& canvas() {
  static Canvas shared;
  return shared;
}

Image* stampOf(int32_t d) {
  Image* stamp = imageCreate(d, d, colorModeGray);
  brushTipRender(stamp, brushTipRound | brushTipGaussian, uint32_t(d), 40000, 25, 0, 65535);
  return stamp;
}

// The tool of each kernel family.
int32_t familyTool(int family) {
  static const int32_t tools[] = {208, 110, 13, 116, 115};
  return tools[family];
}
const char* familyName(int family) {
  static const char* names[] = {"paint", "eraser", "clone", "focus", "toning"};
  return names[family];
}

// One stroke along a horizontal line: the dabs its samples lay.
int64_t strokeAlong(PaintStroke* s, Object* o, int32_t tool, const StrokeInput& in, int32_t y, int32_t length) {
  s->eventKind = strokeEventMouse;
  s->x = 200;
  s->y = y;
  s->pressure = 255;
  strokeCoreBegin(s, o, 128, 128, tool);
  int64_t dabs = 0;
  for (int32_t x = 200; x <= 200 + length; x += 16) {
    StrokeDab none[1];
    dabs += strokeWalk(s->previousX, s->previousY, 255, x, y, 255, in.diameter, in.aspect, in.spacing, none, 0);
    s->x = x;
    strokeCoreRoute(s, &in);
  }
  return dabs;
}

void dabs(benchmark::State& state) {
  const int family = int(state.range(0));
  const int32_t d = int32_t(state.range(1));
  const uint16_t spacing = uint16_t(state.range(2));
  Object* o = canvas().object;
  Image* stamp = stampOf(d);
  StrokeInput in = {};
  in.stamp = stamp;
  in.diameter = d;
  in.aspect = 65535;
  in.spacing = spacing;
  in.first[0] = 200;
  PaintStroke* s = paintStrokeCreate();
  const int32_t length = spacing == 1 ? 400 : 3000;
  // The tiles' first touch (backups and coverage) is made before the timing.
  strokeAlong(s, o, familyTool(family), in, 1500, length);
  int64_t total = 0;
  for (auto _ : state) {
    s->x = 200;
    s->previousX = 200;
    for (int32_t x = 200; x <= 200 + length; x += 16) {
      StrokeDab none[1];
      total += strokeWalk(s->previousX, s->previousY, 255, x, 1500, 255, d, 65535, spacing, none, 0);
      s->x = x;
      s->pressure = 255;
      strokeCoreRoute(s, &in);
    }
  }
  state.counters["dabs/s"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
  state.SetLabel(familyName(family));
  strokeCoreDiscard(s);
  paintStrokeFree(s);
  imageFree(stamp);
}
void dabArgs(benchmark::internal::Benchmark* b) {
  for (int family = 0; family < 5; ++family)
    for (int d : {9, 25, 64, 100, 256})
      for (int spacing : {25, 1}) b->Args({family, d, spacing});
  b->ArgNames({"family", "d", "spacing"});
}
BENCHMARK(dabs)->Apply(dabArgs)->Unit(benchmark::kMicrosecond)->Iterations(3);

// The first touch on its own: each iteration is a new stroke over fresh tiles (backups, coverage and
// the focus tools' source copies made), minus nothing; compare with the dabs rows of the same size.
void firstTouch(benchmark::State& state) {
  const int family = int(state.range(0));
  const int32_t d = 64;
  Object* o = canvas().object;
  Image* stamp = stampOf(d);
  StrokeInput in = {};
  in.stamp = stamp;
  in.diameter = d;
  in.aspect = 65535;
  in.spacing = 25;
  in.first[0] = 200;
  PaintStroke* s = paintStrokeCreate();
  int64_t dabs = 0;
  for (auto _ : state) {
    dabs += strokeAlong(s, o, familyTool(family), in, 2500, 3000);
    state.PauseTiming();
    Rect r;
    strokeCoreRestore(s, &r);
    state.ResumeTiming();
  }
  state.counters["dabs/s"] = benchmark::Counter(double(dabs), benchmark::Counter::kIsRate);
  state.SetLabel(familyName(family));
  paintStrokeFree(s);
  imageFree(stamp);
}
BENCHMARK(firstTouch)->ArgName("family")->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef ARD_HAVE_PIXMAN
// The same dabs as pixman's solid OVER through the stamp as an a8 mask onto x8r8g8b8.
void pixmanDabs(benchmark::State& state) {
  const int32_t d = int32_t(state.range(0));
  const uint16_t spacing = uint16_t(state.range(1));
  std::vector<uint32_t> pixels(size_t(side) * side, 0xFF404040u);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, side, side, pixels.data(), side * 4);
  Image* stamp = stampOf(d);
  const int32_t stride = (d + 3) & ~3;
  std::vector<uint8_t> maskBits(size_t(stride) * d);
  for (int32_t y = 0; y < d; ++y)
    std::memcpy(&maskBits[size_t(y) * stride], stamp->channels[0].firstSample + y * imageChannelStride(stamp, 0),
                size_t(d));
  pixman_image_t* mask =
      pixman_image_create_bits(PIXMAN_a8, d, d, reinterpret_cast<uint32_t*>(maskBits.data()), stride);
  pixman_color_t c = {0xC8C8, 0, 0, 0xFFFF};
  pixman_image_t* solid = pixman_image_create_solid_fill(&c);
  const int32_t length = spacing == 1 ? 400 : 3000;
  int64_t total = 0;
  for (auto _ : state) {
    StrokeDab walk[4096];
    for (int32_t x = 200; x + 16 <= 200 + length; x += 16) {
      int32_t n = strokeWalk(x, 1500, 255, x + 16, 1500, 255, d, 65535, spacing, walk, 4096);
      for (int32_t i = 0; i < n && i < 4096; ++i)
        pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, dst, 0, 0, 0, 0, walk[i].x - d / 2, walk[i].y - d / 2,
                                 d, d);
      total += n;
    }
  }
  state.counters["dabs/s"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
  pixman_image_unref(solid);
  pixman_image_unref(mask);
  pixman_image_unref(dst);
  imageFree(stamp);
}
void pixmanArgs(benchmark::internal::Benchmark* b) {
  for (int d : {9, 25, 64, 100, 256})
    for (int spacing : {25, 1}) b->Args({d, spacing});
  b->ArgNames({"d", "spacing"});
}
BENCHMARK(pixmanDabs)->Apply(pixmanArgs)->Unit(benchmark::kMicrosecond)->Iterations(3);
#endif

// A stack of layers over shared images, the painted object on top.
struct Stack {
  ObjectList* list = objectListCreate();
  std::vector<Image*> owned;
  explicit Stack(int count) {
    for (int k = 0; k < count; ++k) {
      Object* o = objectCreateImage();
      if (k == count - 1) {
        objectSetImage(o, objectGetImage(canvas().object));
        objectSetMask(o, objectGetMask(canvas().object));
      } else {
        Image* p = imageCreate(side, side, colorModeRgb);
        Image* m = imageCreate(side, side, colorModeGray);
        fillRandom(p, 20 + k);
        fillRandom(m, 40 + k);
        owned.push_back(p);
        owned.push_back(m);
        objectSetImage(o, p);
        objectSetMask(o, m);
      }
      objectSetOpacity(o, 200);
      objectAddFlags(o, objectFlagVisible);
      objectListInsert(list, o, uint32_t(k));
    }
  }
  ~Stack() {
    for (Object* o = objectListGetFirst(list); o; o = objectGetNext(o)) {
      objectSetImage(o, nullptr);
      objectSetMask(o, nullptr);
    }
    objectListFree(list);
    for (Image* i : owned) imageFree(i);
  }
};

// The dirty tiles of a 1000-dab stroke of diameter 64 (a diagonal with a bend), in the order the
// live repaint meets them, batch by batch of the dabs of one mouse message (25 dabs).
struct StrokeTiles {
  std::vector<std::vector<std::pair<int32_t, int32_t>>> batches;
  int32_t left = side, top = side, right = 0, bottom = 0;
  StrokeTiles() {
    const int32_t d = 64, r = d / 2;
    std::vector<StrokeDab> dabs(1000);
    // 1000 dabs at spacing 25 % (step 4 px): 4000 px of path.
    for (int i = 0; i < 1000; ++i) {
      dabs[size_t(i)].x = 300 + (i < 500 ? i * 4 : 2000 + (i - 500) * 2);
      dabs[size_t(i)].y = 300 + (i < 500 ? i * 2 : 1000 + (i - 500) * 4);
    }
    for (int b = 0; b < 40; ++b) {
      std::vector<std::pair<int32_t, int32_t>> tiles;
      for (int i = b * 25; i < b * 25 + 25; ++i) {
        const StrokeDab& dab = dabs[size_t(i)];
        left = std::min(left, dab.x - r);
        top = std::min(top, dab.y - r);
        right = std::max(right, dab.x - r + d);
        bottom = std::max(bottom, dab.y - r + d);
        for (int32_t ty = (dab.y - r) / 128; ty <= (dab.y - r + d - 1) / 128; ++ty)
          for (int32_t tx = (dab.x - r) / 128; tx <= (dab.x - r + d - 1) / 128; ++tx)
            if (std::find(tiles.begin(), tiles.end(), std::make_pair(tx, ty)) == tiles.end())
              tiles.push_back({tx, ty});
      }
      batches.push_back(tiles);
    }
  }
};

void strokeRecomposite(benchmark::State& state) {
  Stack stack(int(state.range(0)));
  StrokeTiles stroke;
  Image* display = imageCreate(side, side, colorModeRgb);
  Image* tile = imageCloneHeader(display);
  size_t tiles = 0;
  for (auto _ : state) {
    for (const auto& batch : stroke.batches)
      for (const auto& t : batch) {
        imageSetView(tile, display, t.first * 128, t.second * 128, 128, 128);
        objectListRender(tile, t.first * 128, t.second * 128, stack.list, 1);
        ++tiles;
      }
  }
  // Time per mouse-message batch (the goal is well under 16 ms).
  state.counters["perBatch"] = benchmark::Counter(double(state.iterations()) * double(stroke.batches.size()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["tiles/stroke"] = double(tiles) / double(state.iterations());
  imageFree(tile);
  imageFree(display);
}
BENCHMARK(strokeRecomposite)->ArgName("layers")->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

void strokeBoundingBoxRender(benchmark::State& state) {
  Stack stack(int(state.range(0)));
  StrokeTiles stroke;
  Image* display = imageCreate(side, side, colorModeRgb);
  Image* box = imageCloneHeader(display);
  for (auto _ : state) {
    imageSetView(box, display, stroke.left, stroke.top, stroke.right - stroke.left, stroke.bottom - stroke.top);
    objectListRender(box, stroke.left, stroke.top, stack.list, 1);
  }
  imageFree(box);
  imageFree(display);
}
BENCHMARK(strokeBoundingBoxRender)->ArgName("layers")->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
