// The engine's row kernels, one table per instruction set: every fast path of the compositor and
// the fills is an entry here, and each table computes exactly what the scalar one does.
//
// Rows are runs of n bytes. M(a, b) = floor(a * b / 255), the Multiply formula; the callers use
// these kernels only while the loaded Multiply table equals it (blendArithmeticMultiply()), and
// a blend row only while the mode's loaded table equals its formula (blendArithmeticOp()).
#pragma once
#include <cstddef>
#include <cstdint>

#include "image/diffusion.h"

enum BlendRowOp {
  blendRowMultiply, blendRowScreen, blendRowExclusion, blendRowDifference, blendRowAdd, blendRowSubstract,
  blendRowLighter, blendRowDarker, blendRowOpCount
};

typedef void (*BlendRowKernel)(const uint8_t* top, const uint8_t* bottom, uint8_t* out, size_t n);

struct EngineKernels {
  const char* name;
  // out[i] = T(top[i], bottom[i]) for the formula of the op.
  BlendRowKernel blendRow[blendRowOpCount];
  // out[i] = M(a, y[i]) + M(255 - a, x[i]) for one weight a.
  void (*lerpConst)(uint8_t* out, const uint8_t* x, const uint8_t* y, int a, size_t n);
  // out[i] = M(a[i], y[i]) + M(255 - a[i], x[i]).
  void (*lerpVar)(uint8_t* out, const uint8_t* x, const uint8_t* y, const uint8_t* a, size_t n);
  // The layer mix: m = M(w, t[i]) + M(255 - w, d[i]); d[i] = M(a[i], m) + M(255 - a[i], d[i]).
  void (*layerMix)(uint8_t* d, const uint8_t* t, const uint8_t* a, int w, size_t n);
  // out[i] = M(a[i], b[i]).
  void (*mulRow)(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t n);
  // out[i] = M(a, b[i]).
  void (*mulConst)(uint8_t* out, int a, const uint8_t* b, size_t n);
  // out[i * n + k] = in[i] for k < n, i < count; n is 3 or 4 (a mask spread over interleaved pixels).
  // out has room for one byte more than count * n.
  void (*spread)(uint8_t* out, const uint8_t* in, int count, int n);
  // Error diffusion to a palette: Burkes, Floyd-Steinberg, Stucki (blit methods 1 to 3).
  void (*diffuse[3])(const DiffusionRows* job);
  // The blur's sums: out[j] = floor(sum / divisor), sum = the sum over t < tapCount of
  // in[j + t * tapStride] * taps[t] (taps at most 255, sums below 2^24), for j < n; the division
  // is the reciprocal one of image/blurDivide.h.
  void (*blurSum)(const uint8_t* in, ptrdiff_t tapStride, const int32_t* taps, int tapCount, int32_t divisor,
                  float inverse, uint8_t* out, int n);
  // The mode conversions of n pixels as the engine stores them: RGB as blue, green, red bytes, CMYK
  // as cyan, magenta, yellow, black. RGB to CMYK: black 255 - max(r, g, b), each ink that maximum
  // minus its channel (what is left after the shared black); CMYK to RGB: each channel
  // 255 - min(255, ink + black).
  void (*bgrToCmyk)(const uint8_t* bgr, uint8_t* cmyk, size_t n);
  void (*cmykToBgr)(const uint8_t* cmyk, uint8_t* bgr, size_t n);
};

extern const EngineKernels engineKernelsScalar;
#if defined(__i386__) || defined(__x86_64__)
extern const EngineKernels engineKernelsSse2;
extern const EngineKernels engineKernelsAvx2;
// Whether the processor has AVX2 and the system saves its registers (checked once).
bool engineKernelsHaveAvx2();
#endif

// The widest table this processor runs (chosen once).
const EngineKernels* engineKernels();
// Every table this processor can run, narrowest first; count in *count.
const EngineKernels* const* engineKernelsAvailable(int* count);
// Makes the engine use the given table (tests and benchmarks compare them); null restores the widest.
void engineKernelsUse(const EngineKernels* kernels);
