// The Paint Can's region search and softened fill on a 4096 x 4096 RGB object: a flat area, a maze of
// one-pixel corridors and noise, contiguous and global, and a 100 x 100 square inside the object
// (whose time should follow the square, not the object), in megapixels of the object per second;
// beside libvips' exact-colour flood fill of the same fixture (our tolerance 0) when it is installed.
// The counter "ratio" is our time over libvips' (below 1: we are faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "image/blend.h"
#include "image/blit.h"
#include "image/image.h"
#include "image/object.h"
#include "tools/regionFill.h"

#if defined(ARD_HAVE_VIPS)
#include <vips/vips.h>
#endif

namespace {

// Times a whole paint can operation on a prepared object. fixtureValues draws a grey pattern and
// picks the click point, Fixture turns them into an object and keeps a copy of its pixels, and
// paintCanFill restores that copy before each pass. Two running totals, kept apart from the
// framework's timer, feed the counters, so our fill and the libvips fill can share one loop.
const int32_t side = 4096;

// These values travel as plain integers through the benchmark arguments. fixtureValues treats
// anything other than flat, noise and square as the maze.
enum FixtureKind { fixtureFlat = 0, fixtureMaze = 1, fixtureNoise = 2, fixtureSquare = 3 };

// The fixture's grey value at each point (written to all three channels), and the click point.
std::vector<uint8_t> fixtureValues(int kind, int32_t* seedX, int32_t* seedY) {
  std::vector<uint8_t> v(size_t(side) * side, 0);
  // A fixed seed gives the same noise and the same maze in every run, which keeps timings
  // comparable.
  std::mt19937 rng(11);
  *seedX = *seedY = side / 2;
  if (kind == fixtureFlat) {
    std::fill(v.begin(), v.end(), uint8_t(100));
  } else if (kind == fixtureNoise) {
    for (uint8_t& b : v) b = uint8_t(rng() >> 24);
  } else if (kind == fixtureSquare) {
    // Covers 1998 to 2097 on both axes, which is 100 points each way, with the click at 2048
    // inside.
    for (int32_t y = side / 2 - 50; y < side / 2 + 50; ++y)
      for (int32_t x = side / 2 - 50; x < side / 2 + 50; ++x) v[size_t(y) * side + x] = 200;
  } else {
    // A perfect maze of corridors (200) between walls (0), cells two pixels apart.
    const int32_t cells = (side - 1) / 2;
    std::vector<uint8_t> seen(size_t(cells) * cells, 0);
    // An explicit stack replaces recursion: there are 2047 x 2047 cells, and a path through them
    // can grow far deeper than a call stack allows.
    std::vector<std::pair<int32_t, int32_t>> stack = {{0, 0}};
    seen[0] = 1;
    v[size_t(1) * side + 1] = 200;
    while (!stack.empty()) {
      const auto [cx, cy] = stack.back();
      int32_t options[4][2], n = 0;
      const int32_t d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& s : d) {
        const int32_t nx = cx + s[0], ny = cy + s[1];
        // Only unvisited cells qualify, so each cell is entered once and the corridors never form
        // a loop.
        if (nx >= 0 && ny >= 0 && nx < cells && ny < cells && !seen[size_t(ny) * cells + nx])
          options[n][0] = nx, options[n][1] = ny, ++n;
      }
      // A dead end: step back to the previous cell, which stays on the stack until it has no
      // unvisited neighbour left.
      if (n == 0) {
        stack.pop_back();
        continue;
      }
      const int32_t pick = int32_t(rng() % uint32_t(n)), nx = options[pick][0], ny = options[pick][1];
      seen[size_t(ny) * cells + nx] = 1;
      // Opens the wall between the two cells. Cell c lies at 2c + 1, so cells 3 and 4 are at 7 and
      // 9, and the point between them is 3 + 4 + 1 = 8.
      v[size_t(cy + ny + 1) * side + size_t(cx + nx + 1)] = 200;
      v[size_t(ny * 2 + 1) * side + size_t(nx * 2 + 1)] = 200;
      stack.push_back({nx, ny});
    }
    *seedX = *seedY = 1;
  }
  return v;
}

struct Fixture {
  Object* object;
  std::vector<uint8_t> original;  // the pixel image's bytes
  int32_t seedX, seedY;
  explicit Fixture(int kind) : object(objectCreateImage()) {
    const std::vector<uint8_t> values = fixtureValues(kind, &seedX, &seedY);
    Image* image = imageCreate(side, side, colorModeRgb);
    Image* mask = imageCreate(side, side, colorModeGray);
    imageSetFull(mask);
    // Going through each channel's first sample and pixel step keeps this independent of the order
    // of the channels in memory.
    for (int32_t y = 0; y < side; ++y)
      for (int32_t x = 0; x < side; ++x)
        for (int k = 0; k < 3; ++k)
          image->channels[k].firstSample[int64_t(y) * imageChannelStride(image, k) +
                                         int64_t(x) * image->channels[k].pixelStep] = values[size_t(y) * side + x];
    objectSetImage(object, image);
    objectSetMask(object, mask);
    // bytes() finds the image through the object, so this must follow objectSetImage.
    original.assign(imageGetData(image), imageGetData(image) + bytes());
  }
  ~Fixture() { objectFree(object); }
  size_t bytes() const {
    const Image* im = objectGetImage(object);
    return size_t(imageChannelStride(im, 0)) * size_t(im->height);
  }
  // Puts back the pixels only, not the mask. The object's image must still have the size it had at
  // construction.
  void restore() { std::memcpy(imageGetData(objectGetImage(object)), original.data(), original.size()); }
};

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

#if defined(ARD_HAVE_VIPS)
// The initialiser runs once, and a failure is remembered too. One thread and no operation cache
// make libvips redo the full work on each pass.
bool vipsReady() {
  static bool ready = [] {
    if (VIPS_INIT("fillBench")) return false;
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    return true;
  }();
  return ready;
}
#endif

void paintCanFill(benchmark::State& state) {
  blendTablesInit();
  const int kind = int(state.range(0));
  const int contiguous = int(state.range(1));
  const int32_t tolerance = kind == fixtureNoise ? 32 : 0;
  Fixture f(kind);
  const uint8_t white[3] = {255, 255, 255};
  double ours = 0, reference = 0;
#if defined(ARD_HAVE_VIPS)
  std::vector<uint8_t> work(f.bytes());
  // The libvips flood reaches only connected points of exactly equal colour, so it is comparable
  // only for contiguous fills at tolerance 0. Noise, at tolerance 32, never has a reference.
  const bool withReference = vipsReady() && tolerance == 0 && contiguous;
#endif
  for (auto _ : state) {
    state.PauseTiming();
    // The previous pass left its fill in the pixels; without this, later passes would search an
    // already painted image.
    f.restore();
    state.ResumeTiming();
    auto t = std::chrono::steady_clock::now();
    FillMap* map = fillMapCreate(f.object, 0, 0, side, side, 0);
    fillMapSearch(map, f.seedX, f.seedY, tolerance, contiguous);
    fillMapBackupTiles(map);
    fillMapApplyColor(map, white, colorModeRgb, blendNormal, 255);
    // The undo is taken out of the map and freed separately. Both releases count towards our time.
    fillUndoFree(fillMapTakeUndo(map));
    fillMapFree(map);
    ours += seconds(t);
#if defined(ARD_HAVE_VIPS)
    if (withReference) {
      state.PauseTiming();
      // libvips draws directly into this buffer, so it needs fresh pixels for each pass.
      std::memcpy(work.data(), f.original.data(), work.size());
      // The framework's timer also runs during the libvips fill, so its reported time covers both;
      // the counters separate them.
      state.ResumeTiming();
      t = std::chrono::steady_clock::now();
      VipsImage* in = vips_image_new_from_memory(work.data(), work.size(), side, side, 3, VIPS_FORMAT_UCHAR);
      double ink[3] = {255, 255, 255};
      // "equal" spreads over points that match the clicked colour, instead of stopping at an
      // outline in the ink colour.
      vips_draw_flood(in, ink, 3, f.seedX, f.seedY, "equal", TRUE, nullptr);
      g_object_unref(in);
      reference += seconds(t);
    }
#endif
    benchmark::ClobberMemory();
  }
  const double n = double(state.iterations());
  state.counters["MP/s"] = ours > 0 ? double(side) * side / 1e6 / (ours / n) : 0;
  state.counters["ours_ms"] = ours / n * 1e3;
  // The reference stays 0 when libvips did not run, and then neither counter is shown. Both totals
  // cover the same passes, so their ratio needs no averaging.
  if (reference > 0) {
    state.counters["vips_ms"] = reference / n * 1e3;
    state.counters["ratio"] = ours / reference;
  }
}
BENCHMARK(paintCanFill)
    ->Args({fixtureFlat, 1})
    ->Args({fixtureFlat, 0})
    ->Args({fixtureMaze, 1})
    ->Args({fixtureMaze, 0})
    ->Args({fixtureNoise, 1})
    ->Args({fixtureNoise, 0})
    ->Args({fixtureSquare, 1})
    ->ArgNames({"fixture", "contiguous"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
