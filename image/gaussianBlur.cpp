// The separable Gaussian blur of a rectangle: exact below radius 21, from there every fifth
// position from every fifth tap with linear interpolation between. Both passes sum many outputs
// at a time (the blur kernel of image/kernels.h) and divide by the total through its reciprocal;
// the vertical pass walks the image along its rows, a strip of columns at a time.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "image/blit.h"
#include "image/blurDivide.h"
#include "image/kernels.h"
#include "image/masked.h"

namespace {

using namespace engineBlur;

enum { blurMaxRadius = 256, blurSampledFrom = 21, blurStride = 5, stripWidth = 512 };

struct Kernel {
  int r = 0;
  bool sampled = false;
  std::vector<int32_t> taps;     // 2r taps for i = -r .. r - 1
  std::vector<int32_t> sampledTaps;  // every fifth of them
  BlurDivider divider{}, sampledDivider{};

  void init(int radius) {
    r = radius;
    sampled = radius >= blurSampledFrom;
    taps.assign(size_t(2 * r), 0);
    sampledTaps.clear();
    const double ln255 = std::log(255.0);
    int32_t total = 0, sampledTotal = 0;
    for (int i = -r; i < r; ++i) {
      const int32_t k = int32_t(255.0 * std::exp(-double(i) * double(i) * ln255 / (double(r) * double(r))));
      taps[size_t(i + r)] = k;
      total += k;
      if ((i + r) % blurStride == 0) {
        sampledTotal += k;
        sampledTaps.push_back(k);
      }
    }
    divider = blurDividerFor(total);
    sampledDivider = blurDividerFor(sampledTotal);
  }
};

// out[j] = (sum over t of in[j + t * tapStride] * taps[t]) / total for j < n.
inline void convolve(const uint8_t* in, ptrdiff_t tapStride, const std::vector<int32_t>& taps, const BlurDivider& d,
                     uint8_t* out, int n) {
  engineKernels()->blurSum(in, tapStride, taps.data(), int(taps.size()), d.divisor, d.inverse, out, n);
}

// value(j) + (value(next) - value(j)) * u / span, truncating towards zero.
inline uint8_t between(int32_t v, int32_t w, int u, int span) { return uint8_t(v + (w - v) * u / span); }

// One pass over a line of the sampled blur: in holds the line from position 2r with 2r zeros at
// each end; out gets length results. Every fifth position (and the last) is computed from every
// fifth tap, the positions between are interpolated.
void sampledLine(const Kernel& kernel, const uint8_t* in, uint8_t* out, int length, std::vector<uint8_t>& phase,
                 std::vector<uint8_t>& grid) {
  const int last = length - 1;
  const int gridCount = last / blurStride + 1;  // positions 0, 5, ... up to last
  const int tapCount = int(kernel.sampledTaps.size());
  // in[5p + 5t] = phase[p + t]
  const int phaseCount = gridCount + tapCount - 1;
  phase.resize(size_t(phaseCount));
  for (int i = 0; i < phaseCount; ++i) phase[size_t(i)] = in[blurStride * i];
  grid.resize(size_t(gridCount));
  convolve(phase.data(), 1, kernel.sampledTaps, kernel.sampledDivider, grid.data(), gridCount);
  uint8_t lastByte;
  convolve(in + last, blurStride, kernel.sampledTaps, kernel.sampledDivider, &lastByte, 1);
  const int32_t lastValue = lastByte;
  for (int p = 0; p < gridCount; ++p) {
    const int j = blurStride * p;
    if (j >= last) break;
    const int next = std::min(j + blurStride, last);
    const int32_t v = grid[size_t(p)], w = next == last ? lastValue : grid[size_t(p + 1)];
    out[j] = uint8_t(v);
    const int span = next - j;
    if (span == blurStride)
      for (int u = 1; u < blurStride; ++u) out[j + u] = between(v, w, u, blurStride);
    else
      for (int u = 1; u < span; ++u) out[j + u] = between(v, w, u, span);
  }
  out[last] = uint8_t(lastValue);
}

// Samples of a grey image, or of any other mode through grey rows made by imageBlit (so a colour
// image is blurred as its grey value and written back as that grey).
struct Access {
  Image* image;
  bool gray;
  Image* line = nullptr;

  bool init(Image* target, int32_t longest) {
    image = target;
    gray = target->colorMode == colorModeGray;
    if (!gray) line = imageCreate(longest, 1, colorModeGray);
    return gray || line;
  }
  ~Access() { imageFree(line); }

  void read(int32_t x, int32_t y, int32_t n, uint8_t* to) {
    if (gray) {
      const ImageChannel& c = image->channels[0];
      const uint8_t* p = c.firstSample + int64_t(y) * imageChannelStride(image, 0) + int64_t(x) * c.pixelStep;
      if (c.pixelStep == 1) {
        std::memcpy(to, p, size_t(n));
      } else {
        for (int32_t i = 0; i < n; ++i, p += c.pixelStep) to[i] = *p;
      }
      return;
    }
    imageBlit(image, line, 0, 0, n, 1, x, y, blitCopy);
    std::memcpy(to, line->channels[0].firstSample, size_t(n));
  }

  void write(int32_t x, int32_t y, int32_t n, const uint8_t* from) {
    if (gray) {
      const ImageChannel& c = image->channels[0];
      uint8_t* p = c.firstSample + int64_t(y) * imageChannelStride(image, 0) + int64_t(x) * c.pixelStep;
      if (c.pixelStep == 1) {
        std::memcpy(p, from, size_t(n));
      } else {
        for (int32_t i = 0; i < n; ++i, p += c.pixelStep) *p = from[i];
      }
      return;
    }
    std::memcpy(line->channels[0].firstSample, from, size_t(n));
    imageBlit(line, image, x, y, n, 1, 0, 0, blitCopy);
  }
};

// The vertical pass over the columns [x0, x1): input row i of the column buffers (0 <= i <
// height + 4r) is image row top - 2r + i when that lies in [top, bottom), else 0; output row j is
// written at image row top - r + j when that lies in [from, to).
void verticalPass(const Kernel& kernel, Access& access, int32_t x0, int32_t x1, int32_t top, int32_t bottom,
                  int32_t from, int32_t to) {
  const int r = kernel.r, height = bottom - top;
  const int inCount = height + 4 * r, outCount = height + 2 * r;
  const int width = std::min<int32_t>(stripWidth, x1 - x0);
  // The column buffers of a strip, row by row, with their zero rows.
  std::vector<uint8_t> in(size_t(inCount) * size_t(width), 0), row(static_cast<size_t>(width));
  auto inRow = [&](int i) { return in.data() + size_t(i) * size_t(width); };
  // Output row j from 2r (or every fifth of them) input rows.
  auto sumRow = [&](int j, const std::vector<int32_t>& taps, int tapStep, const BlurDivider& d, int n, uint8_t* out) {
    convolve(inRow(j), ptrdiff_t(tapStep) * width, taps, d, out, n);
  };
  const int jFrom = from - (top - r), jTo = to - (top - r);  // output rows written
  for (int32_t xs = x0; xs < x1; xs += width) {
    const int n = std::min<int32_t>(width, x1 - xs);
    for (int i = 0; i < height; ++i) access.read(xs, top + i, n, inRow(2 * r + i));
    if (!kernel.sampled) {
      for (int j = jFrom; j < jTo; ++j) {
        sumRow(j, kernel.taps, 1, kernel.divider, n, row.data());
        access.write(xs, top - r + j, n, row.data());
      }
      continue;
    }
    // Rows 0, 5, 10, ... and the last computed, those between interpolated, as along a line.
    const int last = outCount - 1;
    std::vector<uint8_t> v(static_cast<size_t>(n)), w(static_cast<size_t>(n));
    auto computed = [&](int j, std::vector<uint8_t>& out) {
      sumRow(j, kernel.sampledTaps, blurStride, kernel.sampledDivider, n, out.data());
    };
    int have = -1;  // the row v holds
    for (int j = 0; j < last && j < jTo; j += blurStride) {
      const int next = std::min(j + blurStride, last);
      if (next <= jFrom) continue;  // no row of this span is written
      if (have != j) computed(j, v);
      computed(next, w);
      const int span = next - j;
      for (int u = std::max(0, jFrom - j); u < span && j + u < jTo; ++u) {
        if (u == 0) {
          std::memcpy(row.data(), v.data(), size_t(n));
        } else {
          for (int x = 0; x < n; ++x) row[size_t(x)] = between(v[size_t(x)], w[size_t(x)], u, span);
        }
        access.write(xs, top - r + j + u, n, row.data());
      }
      std::swap(v, w);
      have = next;
    }
    if (last >= jFrom && last < jTo) {
      if (have != last) computed(last, v);
      access.write(xs, top - r + last, n, v.data());
    }
  }
}

}  // namespace

int imageGaussianBlur(Image* image, int32_t radius, const Rect* rect) {
  if (!image || !rect) return 0;
  // The rectangle's part inside the image; the image outside it counts as 0.
  Rect bounds = {0, 0, image->width, image->height}, area;
  if (!rectIntersect(&area, rect, &bounds)) return 0;
  const int32_t width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return 0;
  if (radius <= 0) return 1;
  const int r = std::min<int32_t>(radius, blurMaxRadius);

  Kernel kernel;
  kernel.init(r);
  const int rowLength = width + 2 * r;
  Access access;
  if (!access.init(image, std::max<int32_t>(rowLength, stripWidth))) return 0;

  // Horizontal: every row of the rectangle, written back r pixels wider on each side.
  std::vector<uint8_t> rowIn(static_cast<size_t>(width + 4 * r), 0), rowOut(static_cast<size_t>(rowLength));
  std::vector<uint8_t> phase, grid;
  const int32_t x0 = std::max<int32_t>(area.left - r, 0), x1 = std::min<int32_t>(area.right + r, image->width);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    access.read(area.left, y, width, rowIn.data() + 2 * r);
    if (kernel.sampled)
      sampledLine(kernel, rowIn.data(), rowOut.data(), rowLength, phase, grid);
    else
      convolve(rowIn.data(), 1, kernel.taps, kernel.divider, rowOut.data(), rowLength);
    access.write(x0, y, x1 - x0, rowOut.data() + (x0 - (area.left - r)));
  }
  // Vertical: every column the horizontal pass reached, written back r pixels taller.
  const int32_t from = std::max<int32_t>(area.top - r, 0), to = std::min<int32_t>(area.bottom + r, image->height);
  verticalPass(kernel, access, x0, x1, area.top, area.bottom, from, to);
  return 1;
}
