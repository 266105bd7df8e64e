// A filter run as a plug-in makes it, through the image-source functions, on a 4096 x 4096 RGB
// object: 128-row bands read from the source, inverted and written to the destination, whose first
// write into each 128 x 128 tile saves that tile; with and without a selection mask on the
// destination (each write then blends through the mask). Its undo, the swap of every saved tile,
// separately. Beside them the engine's own inversion (imageBlit) and a memcpy of the same bytes.
// MP/s and ms/MP count the object's pixels; timesBlit and timesMemcpy are the time of one run over
// that of the reference (measured once per program run, the mean of five after a warm-up).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "host/imageSource.h"
#include "host/tileBackup.h"
#include "image/blit.h"
#include "image/image.h"

namespace {

const int32_t side = 4096, band = 128, tile = 128;
const double megapixels = double(side) * side / 1e6;

Image* patterned(int32_t mode) {
  Image* image = imageCreate(side, side, mode);
  uint8_t* p = imageGetData(image);
  const size_t bytes = size_t(side) * side * (mode == colorModeGray ? 1 : 3);
  for (size_t i = 0; i < bytes; ++i) p[i] = uint8_t(i * 7 + (i >> 12));
  return image;
}

// A soft-edged disc over the middle of the canvas, as a feathered selection.
Image* selectionMask() {
  Image* mask = imageCreate(side, side, colorModeGray);
  uint8_t* p = imageGetData(mask);
  const double r = side * 0.4, c = side / 2.0;
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      double d = (x - c) * (x - c) + (y - c) * (y - c);
      p[size_t(y) * side + x] = d < r * r ? 255 : d < (r + 64) * (r + 64) ? 128 : 0;
    }
  return mask;
}

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

template <typename Work>
double secondsOf(Work work) {
  work();
  auto start = Clock::now();
  for (int i = 0; i < 5; ++i) work();
  return since(start) / 5;
}

// The references, measured once per program run.
double blitSeconds() {
  static const double seconds = [] {
    Image* image = patterned(colorModeRgb);
    double s = secondsOf([&] { imageBlit(image, image, 0, 0, side, side, 0, 0, blitInvert); });
    imageFree(image);
    return s;
  }();
  return seconds;
}

double memcpySeconds() {
  static const double seconds = [] {
    std::vector<uint8_t> from(size_t(side) * side * 3, 1), to(from.size());
    double s = secondsOf([&] {
      std::memcpy(to.data(), from.data(), from.size());
      benchmark::DoNotOptimize(to.data());
    });
    return s;
  }();
  return seconds;
}

// seconds: the timed work of all iterations.
void setCounters(benchmark::State& state, double seconds) {
  const double run = state.iterations() ? seconds / double(state.iterations()) : 0;
  if (run <= 0) return;
  state.counters["MP/s"] = megapixels / run;
  state.counters["ms/MP"] = run * 1000 / megapixels;
  state.counters["timesBlit"] = run / blitSeconds();
  state.counters["timesMemcpy"] = run / memcpySeconds();
}

struct Run {
  Image* pixels;
  Image* selection;
  Image* bandImage;
  TileBackupTable* table;
  ImageSource* source;
  ImageSource* destination;
};

Run runOpen(Image* pixels, Image* selection) {
  Run run = {pixels, selection, imageCreate(side, band, colorModeRgb), tileBackupTableCreate(side, side, tile),
             imageSourceCreate(), imageSourceCreate()};
  imageSourceSetType(run.source, imageSourceReadable);
  imageSourceSetImage(run.source, pixels);
  imageSourceSetTiles(run.source, run.table->tiles, tile, tile);
  imageSourceSetType(run.destination, imageSourceWritable);
  imageSourceSetImage(run.destination, pixels);
  imageSourceSetTiles(run.destination, run.table->tiles, tile, tile);
  if (selection) imageSourceSetMask(run.destination, selection);
  return run;
}

void runClose(Run& run) {
  imageSourceFree(run.destination);
  imageSourceFree(run.source);
  tileBackupTableFree(run.table);
  imageFree(run.bandImage);
}

// What an inverting server does with the suite: band by band, read, invert, write.
void runFilter(Run& run) {
  const ImageSourceSuite* suite = imageSourceSuiteGet();
  for (int32_t y = 0; y < side; y += band) {
    suite->readRect(run.bandImage, 0, 0, side, band, run.source, 0, y);
    imageBlit(run.bandImage, run.bandImage, 0, 0, side, band, 0, 0, blitInvert);
    suite->write(run.destination, 0, y, side, band, run.bandImage, 0, 0);
  }
}

void filterThroughImageSources(benchmark::State& state) {
  Image* pixels = patterned(colorModeRgb);
  Image* selection = state.range(0) ? selectionMask() : nullptr;
  double seconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    Run run = runOpen(pixels, selection);
    runFilter(run);
    benchmark::DoNotOptimize(imageGetData(pixels));
    seconds += since(start);
    state.PauseTiming();
    tileBackupTableSwap(run.table, pixels);  // undone: the next run starts from the same pixels
    runClose(run);
    state.ResumeTiming();
  }
  setCounters(state, seconds);
  imageFree(selection);
  imageFree(pixels);
}
BENCHMARK(filterThroughImageSources)->ArgName("selection")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Undo and redo of a run that saved every tile: each swap exchanges all of them with the object.
void filterUndoSwap(benchmark::State& state) {
  Image* pixels = patterned(colorModeRgb);
  Run run = runOpen(pixels, nullptr);
  runFilter(run);
  auto start = Clock::now();
  for (auto _ : state) {
    tileBackupTableSwap(run.table, pixels);
    benchmark::DoNotOptimize(imageGetData(pixels));
  }
  setCounters(state, since(start));
  runClose(run);
  imageFree(pixels);
}
BENCHMARK(filterUndoSwap)->Unit(benchmark::kMillisecond);

void filterReferenceBlitInvert(benchmark::State& state) {
  Image* pixels = patterned(colorModeRgb);
  auto start = Clock::now();
  for (auto _ : state) {
    imageBlit(pixels, pixels, 0, 0, side, side, 0, 0, blitInvert);
    benchmark::DoNotOptimize(imageGetData(pixels));
  }
  setCounters(state, since(start));
  imageFree(pixels);
}
BENCHMARK(filterReferenceBlitInvert)->Unit(benchmark::kMillisecond);

void filterReferenceMemcpy(benchmark::State& state) {
  std::vector<uint8_t> from(size_t(side) * side * 3, 1), to(from.size());
  auto start = Clock::now();
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
  setCounters(state, since(start));
}
BENCHMARK(filterReferenceMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
