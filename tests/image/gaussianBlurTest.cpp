// The Gaussian blur against the one it replaced (kept here as the reference, one sample and one
// 64-bit division at a time): the same bytes for every radius, mode, view and rectangle; and the
// reciprocal division against the division for every sum a blur can make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "image/blit.h"
#include "image/blurDivide.h"
#include "image/kernels.h"
#include "image/masked.h"
#include "tests/image/engineTestUtil.h"

using namespace engineTest;

namespace referenceBlur {

enum { blurMaxRadius = 256, blurSampledFrom = 21, blurStride = 5 };

// One pass over a line: in holds the line from position 2r with 2r zeros at each end; out gets
// length = line length + 2r results.
struct Convolver {
  int r = 0;
  bool sampled = false;
  std::vector<int32_t> taps;
  int64_t total = 0, sampledTotal = 0;

  void init(int radius) {
    r = radius;
    sampled = radius >= blurSampledFrom;
    taps.assign(size_t(2 * r), 0);
    const double ln255 = std::log(255.0);
    total = sampledTotal = 0;
    for (int i = -r; i < r; ++i) {
      const int32_t k = int32_t(255.0 * std::exp(-double(i) * double(i) * ln255 / (double(r) * double(r))));
      taps[size_t(i + r)] = k;
      total += k;
      if ((i + r) % blurStride == 0) sampledTotal += k;
    }
  }

  int32_t at(const uint8_t* in, int j, int step) const {
    int64_t sum = 0;
    for (int t = 0; t < 2 * r; t += step) sum += int64_t(in[j + t]) * taps[size_t(t)];
    return int32_t(sum / (step == 1 ? total : sampledTotal));
  }

  void run(const uint8_t* in, uint8_t* out, int length) const {
    if (!sampled) {
      for (int j = 0; j < length; ++j) out[j] = uint8_t(at(in, j, 1));
      return;
    }
    // Every fifth position from every fifth tap, the four between by linear interpolation; the
    // last position is computed too, so that the tail interpolates towards a real value.
    const int last = length - 1;
    int j = 0;
    int32_t v = at(in, 0, blurStride);
    while (j < last) {
      const int next = std::min(j + blurStride, last);
      const int32_t w = at(in, next, blurStride);
      const int span = next - j;
      out[j] = uint8_t(v);
      for (int u = 1; u < span; ++u) out[j + u] = uint8_t(v + (w - v) * u / span);
      j = next;
      v = w;
    }
    out[last] = uint8_t(v);
  }
};

int blur(Image* image, int32_t radius, const Rect* rect) {
  if (!image || !rect) return 0;
  // The rectangle's part inside the image; the image outside it counts as 0.
  Rect bounds = {0, 0, image->width, image->height}, area;
  if (!rectIntersect(&area, rect, &bounds)) return 0;
  const int32_t width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return 0;
  if (radius <= 0) return 1;
  const int r = std::min<int32_t>(radius, blurMaxRadius);

  Convolver conv;
  conv.init(r);
  const int rowLength = width + 2 * r, columnLength = height + 2 * r;
  std::vector<uint8_t> rowIn(static_cast<size_t>(width + 4 * r), 0), rowOut(static_cast<size_t>(rowLength));
  std::vector<uint8_t> columnIn(static_cast<size_t>(height + 4 * r), 0), columnOut(static_cast<size_t>(columnLength));

  // A grey image is read and written in place; any other mode through grey copies made by
  // imageBlit, so a colour image is blurred as its grey value.
  const bool gray = image->colorMode == colorModeGray;
  Image* line = nullptr;
  if (!gray) {
    line = imageCreate(std::max(rowLength, columnLength), 1, colorModeGray);
    if (!line) return 0;
  }
  const ImageChannel& c = image->channels[0];
  const int64_t stride = imageChannelStride(image, 0);
  auto sampleAt = [&](int32_t x, int32_t y) -> uint8_t& {
    return c.firstSample[int64_t(y) * stride + int64_t(x) * c.pixelStep];
  };
  // Reads n samples of the image from (x, y) along (ix, iy) into buffer, or writes them back.
  auto transfer = [&](int32_t x, int32_t y, int ix, int n, uint8_t* buffer, bool write) {
    if (gray) {
      for (int i = 0; i < n; ++i) {
        uint8_t& s = sampleAt(x + i * ix, y + i * (1 - ix));
        if (write) s = buffer[i];
        else buffer[i] = s;
      }
      return;
    }
    uint8_t* g = line->channels[0].firstSample;
    for (int i = 0; i < n; ++i) {
      Image* from = write ? line : image;
      Image* to = write ? image : line;
      const int32_t px = x + i * ix, py = y + i * (1 - ix);
      if (write) {
        g[0] = buffer[i];
        imageBlit(from, to, px, py, 1, 1, 0, 0, blitCopy);
      } else {
        imageBlit(from, to, 0, 0, 1, 1, px, py, blitCopy);
        buffer[i] = g[0];
      }
    }
  };

  // Horizontal: every row of the rectangle, written back r pixels wider on each side.
  for (int32_t y = area.top; y < area.bottom; ++y) {
    transfer(area.left, y, 1, width, rowIn.data() + 2 * r, false);
    conv.run(rowIn.data(), rowOut.data(), rowLength);
    const int32_t from = std::max<int32_t>(area.left - r, 0), to = std::min<int32_t>(area.right + r, image->width);
    transfer(from, y, 1, to - from, rowOut.data() + (from - (area.left - r)), true);
  }
  // Vertical: every column the horizontal pass reached, written back r pixels taller.
  const int32_t x0 = std::max<int32_t>(area.left - r, 0), x1 = std::min<int32_t>(area.right + r, image->width);
  const int32_t from = std::max<int32_t>(area.top - r, 0), to = std::min<int32_t>(area.bottom + r, image->height);
  if (gray) {
    // Strips of columns, read and written a row at a time, so that the image is walked along its
    // rows rather than down one column after another.
    const int strip = 32;
    const size_t inLength = columnIn.size(), outLength = columnOut.size();
    std::vector<uint8_t> ins(inLength * strip, 0), outs(outLength * strip);
    for (int32_t xs = x0; xs < x1; xs += strip) {
      const int n = std::min<int32_t>(strip, x1 - xs);
      for (int32_t y = area.top; y < area.bottom; ++y) {
        const uint8_t* p = &sampleAt(xs, y);
        for (int i = 0; i < n; ++i, p += c.pixelStep) ins[size_t(i) * inLength + size_t(2 * r + y - area.top)] = *p;
      }
      for (int i = 0; i < n; ++i) conv.run(&ins[size_t(i) * inLength], &outs[size_t(i) * outLength], columnLength);
      for (int32_t y = from; y < to; ++y) {
        uint8_t* p = &sampleAt(xs, y);
        for (int i = 0; i < n; ++i, p += c.pixelStep) *p = outs[size_t(i) * outLength + size_t(y - (area.top - r))];
      }
    }
  } else {
    for (int32_t x = x0; x < x1; ++x) {
      transfer(x, area.top, 0, height, columnIn.data() + 2 * r, false);
      conv.run(columnIn.data(), columnOut.data(), columnLength);
      transfer(x, from, 0, to - from, columnOut.data() + (from - (area.top - r)), true);
    }
  }
  imageFree(line);
  return 1;
}

}  // namespace referenceBlur

namespace {

std::vector<int32_t> blurTotals(int r) {
  const double ln255 = std::log(255.0);
  int32_t total = 0, sampled = 0;
  for (int i = -r; i < r; ++i) {
    const int32_t k = int32_t(255.0 * std::exp(-double(i) * double(i) * ln255 / (double(r) * double(r))));
    total += k;
    if ((i + r) % 5 == 0) sampled += k;
  }
  return {total, sampled};
}

}  // namespace

TEST(GaussianBlur, ReciprocalDivisionIsExactForEverySum) {
  // Every radius of the exact blur, and sampled radii up to the largest.
  std::vector<int> radii;
  for (int r = 1; r < 21; ++r) radii.push_back(r);
  for (int r : {21, 22, 33, 50, 100, 167, 256}) radii.push_back(r);
  for (int r : radii)
    for (int32_t d : blurTotals(r)) {
      const engineBlur::BlurDivider divider = engineBlur::blurDividerFor(d);
      for (int32_t sum = 0; sum <= 255 * d; ++sum)
        ASSERT_EQ(sum / d, engineBlur::blurDivide(divider, sum)) << "radius " << r << " total " << d;
    }
}

TEST(GaussianBlur, SameBytesAsTheSampleBySampleBlur) {
  std::mt19937 rng(2101);
  const int32_t modes[] = {colorModeGray, colorModeGray, colorModeRgb, colorModeCmyk};
  std::vector<int> radii;
  for (int r = 1; r <= 26; ++r) radii.push_back(r);
  for (int r : {33, 40, 64, 167, 300}) radii.push_back(r);
  int setCount = 0;
  const EngineKernels* const* sets = engineKernelsAvailable(&setCount);
  for (int set = 0; set < setCount; ++set)
  for (int r : radii)
    for (int32_t mode : modes) {
      engineKernelsUse(sets[set]);
      const int32_t w = 1 + int32_t(rng() % 67), h = 1 + int32_t(rng() % 40);
      SCOPED_TRACE("radius " + std::to_string(r) + " mode " + std::to_string(mode) + " size " + std::to_string(w) +
                   "x" + std::to_string(h));
      // A view inside a larger image, a rectangle that may reach over the view's edges.
      ImagePtr a = makeImage(w + 9, h + 7, mode);
      fillRandom(a.get(), rng);
      ImagePtr b(imageDuplicate(a.get()));
      ImagePtr va = makeView(a.get(), 3, 2, w, h), vb = makeView(b.get(), 3, 2, w, h);
      const int32_t left = int32_t(rng() % 9) - 4, top = int32_t(rng() % 9) - 4;
      const Rect rect = {left, top, left + 1 + int32_t(rng() % uint32_t(w + 4)), top + 1 + int32_t(rng() % uint32_t(h + 4))};
      const int want = referenceBlur::blur(va.get(), r, &rect);
      ASSERT_EQ(want, imageGaussianBlur(vb.get(), r, &rect));
      ASSERT_TRUE(samePixels(a.get(), b.get())) << sets[set]->name;
    }
  engineKernelsUse(nullptr);
}

TEST(GaussianBlur, SameBytesOnALargeMask) {
  // Long rows and columns: several pieces and strips of the passes.
  for (int r : {7, 20, 33}) {
    SCOPED_TRACE(r);
    ImagePtr a = makeImage(1100, 700, colorModeGray);
    std::mt19937 rng{uint32_t(r)};
    fillRandom(a.get(), rng);
    ImagePtr b(imageDuplicate(a.get()));
    const Rect rect = {30, 20, 1090, 690};
    ASSERT_EQ(1, referenceBlur::blur(a.get(), r, &rect));
    ASSERT_EQ(1, imageGaussianBlur(b.get(), r, &rect));
    ASSERT_TRUE(samePixels(a.get(), b.get()));
  }
}
