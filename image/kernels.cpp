// The scalar row kernels (the reference every wider table is tested against) and the choice of
// the table the engine runs.
#include "image/kernels.h"

#include <atomic>
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include "image/blurDivide.h"
#include "image/colorModel.h"
#include "image/rowLayout.h"

namespace {

// Works out each row operation a byte at a time, with products divided by 255 and rounded down,
// and picks the table the engine gets. engineKernels reads the shared pointer chosen and fills it
// from widest while it is null; engineKernelsUse replaces that pointer, which affects later calls
// but not a table a caller already holds. engineKernelsAvailable lists the tables without touching
// the choice. The vector tables pass the tails of their rows to the scalar functions, so a change
// of rounding here also changes what they write.
inline int mul255(int a, int b) { return a * b / 255; }

// The formula must stay within 0 to 255, since the cast would wrap anything else. Each byte is
// read before it is written, so out may be the same row as top or bottom.
template <typename F>
void blendRow(const uint8_t* top, const uint8_t* bottom, uint8_t* out, size_t n, F f) {
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(f(top[i], bottom[i]));
}

void multiplyRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  blendRow(t, b, o, n, [](int x, int y) { return mul255(x, y); });
}
void screenRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  blendRow(t, b, o, n, [](int x, int y) { return 255 - mul255(255 - x, 255 - y); });
}
void exclusionRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  // The doubled product is divided once. Doubling mul255 would differ: for 1 and 200, 400 / 255
  // gives 1 and the result 200, while twice 200 / 255 gives 0 and 201.
  blendRow(t, b, o, n, [](int x, int y) { return x + y - 2 * x * y / 255; });
}
void differenceRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  blendRow(t, b, o, n, [](int x, int y) { return x > y ? x - y : y - x; });
}
void addRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  blendRow(t, b, o, n, [](int x, int y) { return x + y > 255 ? 255 : x + y; });
}
void substractRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  // The top is taken from the bottom: top 50 and bottom 200 give 150, the other way round gives 0.
  blendRow(t, b, o, n, [](int x, int y) { return y > x ? y - x : 0; });
}
void lighterRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  blendRow(t, b, o, n, [](int x, int y) { return x > y ? x : y; });
}
void darkerRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  blendRow(t, b, o, n, [](int x, int y) { return x < y ? x : y; });
}

void lerpConst(uint8_t* out, const uint8_t* x, const uint8_t* y, int a, size_t n) {
  // Each product is rounded down on its own, so mixing equal bytes can lose one: 100 with 100 at
  // weight 128 gives 50 + 49 = 99. Weights 0 and 255 return x and y exactly.
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(mul255(a, y[i]) + mul255(255 - a, x[i]));
}

void lerpVar(uint8_t* out, const uint8_t* x, const uint8_t* y, const uint8_t* a, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(mul255(a[i], y[i]) + mul255(255 - a[i], x[i]));
}

void layerMix(uint8_t* d, const uint8_t* t, const uint8_t* a, int w, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // Both steps need the old destination, so it is written only after the second. With d 0, t
    // 200, w 128 and a[i] 128, m is 100 and the result 50.
    const int m = mul255(w, t[i]) + mul255(255 - w, d[i]);
    d[i] = uint8_t(mul255(a[i], m) + mul255(255 - a[i], d[i]));
  }
}

void mulRow(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(mul255(a[i], b[i]));
}

void mulConst(uint8_t* out, int a, const uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(mul255(a, b[i]));
}

// The input points at the first tap, not the middle one. Taps 1, 2, 1 over bytes 10, 20, 30 sum to
// 80, and divisor 4 gives 20.
void blurSum(const uint8_t* in, ptrdiff_t tapStride, const int32_t* taps, int tapCount, int32_t divisor,
             float inverse, uint8_t* out, int n) {
  const engineBlur::BlurDivider d{divisor, inverse};
  for (int j = 0; j < n; ++j) {
    int32_t sum = 0;
    const uint8_t* p = in + j;
    for (int t = 0; t < tapCount; ++t, p += tapStride) sum += int32_t(*p) * taps[t];
    out[j] = uint8_t(engineBlur::blurDivide(d, sum));
  }
}

void spread(uint8_t* out, const uint8_t* in, int count, int n) { engineRows::expandRow(out, in, count, n); }

// The reference rows: the per-colour conversions over pixels stored blue, green, red.
void bgrToCmyk(const uint8_t* bgr, uint8_t* cmyk, size_t n) {
  for (size_t i = 0; i < n; ++i, bgr += 3, cmyk += 4) {
    // rgbToCmyk takes red first; without this swap cyan and yellow would trade places.
    const uint8_t rgb[3] = {bgr[2], bgr[1], bgr[0]};
    rgbToCmyk(rgb, cmyk);
  }
}

void cmykToBgr(const uint8_t* cmyk, uint8_t* bgr, size_t n) {
  for (size_t i = 0; i < n; ++i, cmyk += 4, bgr += 3) {
    uint8_t rgb[3];
    cmykToRgb(cmyk, rgb);
    bgr[0] = rgb[2];
    bgr[1] = rgb[1];
    bgr[2] = rgb[0];
  }
}

using namespace engineDiffusion;

const EngineKernels* widest() {
#if defined(__i386__) || defined(__x86_64__)
  if (engineKernelsHaveAvx2()) return &engineKernelsAvx2;
#endif
#if defined(__i386__) || defined(__x86_64__)
  // Every processor Windows runs on has SSE2, and the program is built for it.
  return &engineKernelsSse2;
#else
  return &engineKernelsScalar;
#endif
}

// Null means not chosen yet. Threads that find it null together store the same table, since widest
// answers the same each time.
std::atomic<const EngineKernels*> chosen{nullptr};

}  // namespace

// Filled by position: the blend rows must keep the order of BlendRowOp, by which the vector
// kernels also look up their tails.
const EngineKernels engineKernelsScalar = {
    "scalar",
    {multiplyRow, screenRow, exclusionRow, differenceRow, addRow, substractRow, lighterRow, darkerRow},
    lerpConst,
    lerpVar,
    layerMix,
    mulRow,
    mulConst,
    spread,
    {diffuseRows<Burkes, ScalarShares>, diffuseRows<FloydSteinberg, ScalarShares>, diffuseRows<Stucki, ScalarShares>},
    blurSum,
    bgrToCmyk,
    cmykToBgr,
};

#if defined(__i386__) || defined(__x86_64__)
bool engineKernelsHaveAvx2() {
  static const bool have = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // AVX, and the system has turned XSAVE on (it saves the vector registers on a thread switch) ...
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_AVX) || !(c & bit_OSXSAVE)) return false;
    // ... for the upper halves of the YMM registers as well as the XMM registers ...
    unsigned lo = 0, hi = 0;
    // Must come after the OSXSAVE test, as the instruction faults where the system has not enabled
    // it.
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    // Both bits are needed: a low word of 7 passes, while 3 leaves only 2 and fails.
    if ((lo & 6u) != 6u) return false;
    // ... and the processor has AVX2.
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2);
  }();
  return have;
}
#endif

const EngineKernels* engineKernels() {
  const EngineKernels* k = chosen.load(std::memory_order_acquire);
  if (!k) {
    k = widest();
    chosen.store(k, std::memory_order_release);
  }
  return k;
}

const EngineKernels* const* engineKernelsAvailable(int* count) {
  static const EngineKernels* list[3];
  // Setting n also fills the list, once even with several threads, so the list is complete before
  // it is returned.
  static int n = [] {
    int c = 0;
    list[c++] = &engineKernelsScalar;
#if defined(__i386__) || defined(__x86_64__)
    list[c++] = &engineKernelsSse2;
#endif
#if defined(__i386__) || defined(__x86_64__)
    if (engineKernelsHaveAvx2()) list[c++] = &engineKernelsAvx2;
#endif
    return c;
  }();
  if (count) *count = n;
  return list;
}

// The table is taken as given, without asking whether the processor can run it;
// engineKernelsAvailable lists those it can.
void engineKernelsUse(const EngineKernels* kernels) { chosen.store(kernels ? kernels : widest(), std::memory_order_release); }
