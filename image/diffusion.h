// Error diffusion of RGB working rows to palette indices, written once over the way a share is
// added, so that the scalar and the vector kernel tables run the same loop. Internal to the engine.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// One diffusion job: image row y of the working rows (red, green, blue and a byte of 0 per pixel,
// so that a pixel is one aligned word) lives in slot y % rows; loadRow fills the slot of a row when the diffusion
// is done with the row that slot held. Every slot is followed by at least 16 bytes that may be read
// (the vector kernels read past a row's end). palette has 256 entries and a spare byte.
struct DiffusionRows {
  uint8_t* work;
  const uint8_t* map;  // 16 x 16 x 16 inverse palette map
  const uint8_t* palette;
  int32_t width, height;
  uint8_t* out;
  ptrdiff_t outStride;
  int32_t outStep;
  void (*loadRow)(void* context, int32_t y);
  void* context;
  int16_t* errors;  // width + 5 pixels of four 16-bit lanes, all 0: the vector kernels' row of errors
};

namespace engineDiffusion {

// Cell of the 16 x 16 x 16 inverse palette map.
inline int mapCell(int r, int g, int b) { return (r >> 4) | (g & 0xF0) | ((b >> 4) << 8); }

struct Share {
  int dx, dy, weight, divisor;
};

// The weights of each method as types, so that every share's division is by a constant.
struct Burkes {
  static constexpr int rows = 2, count = 7;
  static constexpr Share shares[count] = {{1, 0, 1, 4},   {2, 0, 1, 8}, {-2, 1, 1, 16}, {-1, 1, 1, 8},
                                          {0, 1, 1, 4},   {1, 1, 1, 8}, {2, 1, 1, 16}};
};
struct FloydSteinberg {
  static constexpr int rows = 2, count = 4;
  static constexpr Share shares[count] = {{1, 0, 7, 16}, {-1, 1, 3, 16}, {1, 1, 1, 16}, {0, 1, 5, 16}};
};
struct Stucki {
  static constexpr int rows = 3, count = 12;
  static constexpr Share shares[count] = {{1, 0, 8, 42},  {2, 0, 4, 42},  {-2, 1, 1, 21}, {-1, 1, 4, 42},
                                          {0, 1, 8, 42},  {1, 1, 4, 42},  {2, 1, 1, 21},  {-2, 2, 1, 42},
                                          {-1, 2, 1, 21}, {0, 2, 4, 42},  {1, 2, 1, 21},  {2, 2, 1, 42}};
};

inline uint8_t clampSample(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// The plain way: t = clamp(t + e * weight / divisor) for each channel, truncating towards zero.
struct ScalarShares {
  struct Error {
    int r, g, b;
  };
  static Error errorOf(const uint8_t* v, const uint8_t* e) { return Error{v[0] - e[0], v[1] - e[1], v[2] - e[2]}; }
  template <int weight, int divisor>
  static void add(uint8_t* t, const Error& e) {
    t[0] = clampSample(t[0] + e.r * weight / divisor);
    t[1] = clampSample(t[1] + e.g * weight / divisor);
    t[2] = clampSample(t[2] + e.b * weight / divisor);
  }
};

// Share I of the error to its neighbour, then share I + 1; unchecked when every neighbour is known
// to lie inside the image.
template <typename Method, typename Adder, bool checked, int I = 0>
inline void diffusePixel(uint8_t* const* slots, int32_t x, int32_t y, int32_t width, int32_t height,
                         const typename Adder::Error& e) {
  if constexpr (I < Method::count) {
    constexpr Share s = Method::shares[I];
    const int32_t nx = x + s.dx, ny = y + s.dy;
    if (!checked || (nx >= 0 && nx < width && ny < height))
      Adder::template add<s.weight, s.divisor>(slots[s.dy] + 4 * nx, e);
    diffusePixel<Method, Adder, checked, I + 1>(slots, x, y, width, height, e);
  }
}

template <typename Method, typename Adder>
void diffuseRows(const DiffusionRows* job) {
  constexpr int rows = Method::rows;
  const int32_t width = job->width, height = job->height;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* slots[rows];
    for (int i = 0; i < rows; ++i) slots[i] = job->work + size_t((y + i) % rows) * size_t(width) * 4;
    uint8_t* out = job->out + y * job->outStride;
    auto pixel = [&](int32_t x, auto checked) {
      const uint8_t* v = slots[0] + 4 * x;
      const int index = job->map[mapCell(v[0], v[1], v[2])];
      out[ptrdiff_t(x) * job->outStep] = uint8_t(index);
      diffusePixel<Method, Adder, decltype(checked)::value>(slots, x, y, width, height,
                                                            Adder::errorOf(v, job->palette + 3 * index));
    };
    // The shares reach two pixels to each side and rows - 1 rows down.
    const bool below = y + rows - 1 < height;
    const int32_t inner0 = below ? std::min<int32_t>(2, width) : width;
    const int32_t inner1 = below ? std::max<int32_t>(inner0, width - 2) : width;
    int32_t x = 0;
    for (; x < inner0; ++x) pixel(x, std::true_type{});
    for (; x < inner1; ++x) pixel(x, std::false_type{});
    for (; x < width; ++x) pixel(x, std::true_type{});
    if (y + rows < height) job->loadRow(job->context, y + rows);
  }
}

}  // namespace engineDiffusion
