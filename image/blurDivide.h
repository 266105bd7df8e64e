// Division of a blur sum by the kernel's total without a hardware divide: a multiply by the
// float reciprocal, then one correction step. Exact for every sum below 2^24 (a blur sum is at
// most 255 times the total, below 2^24 for every radius up to 256). Internal to the engine.
#pragma once
#include <cstdint>

namespace engineBlur {

struct BlurDivider {
  int32_t divisor;
  float inverse;
};

inline BlurDivider blurDividerFor(int32_t divisor) { return BlurDivider{divisor, 1.0f / float(divisor)}; }

// floor(sum / divisor) for 0 <= sum < 2^24: the float quotient is off by at most one either way.
inline int32_t blurDivide(const BlurDivider& d, int32_t sum) {
  int32_t q = int32_t(float(sum) * d.inverse);
  const int32_t rest = sum - q * d.divisor;
  q += int32_t(rest >= d.divisor) - int32_t(rest < 0);
  return q;
}

}  // namespace engineBlur
