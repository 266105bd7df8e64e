// The body of the SSE2 and AVX2 row kernels, written once over a vector of VBYTES bytes. The
// including file defines V and the operations below and names the table (KERNEL_TABLE, KERNEL_NAME).
// Bytes are widened to 16-bit lanes; M(a, b) = floor(a * b / 255) is the high half of
// a * b * 0x8081 shifted right by 7, exact for every product of two bytes. AVX2's unpack and pack
// both work within 128-bit halves, so the lanes come back in their order.
// No include guard: included once per instruction set.

namespace {

inline V div255(V p) { return SRLI16(MULHI16U(p, SET1_16(int16_t(0x8081))), 7); }
inline V lo16(V v) { return UNPACKLO8(v, ZERO()); }
inline V hi16(V v) { return UNPACKHI8(v, ZERO()); }

// Runs f over whole vectors, then the scalar kernel over the tail.
template <typename F, typename Tail>
inline void rows(size_t n, F f, Tail tail) {
  size_t i = 0;
  for (; i + VBYTES <= n; i += VBYTES) f(i);
  if (i < n) tail(i, n - i);
}

template <typename Op>
inline void blendRowWith(const uint8_t* top, const uint8_t* bottom, uint8_t* out, size_t n, BlendRowKernel tail,
                         Op op) {
  rows(
      n, [&](size_t i) { STOREU(out + i, op(LOADU(top + i), LOADU(bottom + i))); },
      [&](size_t i, size_t m) { tail(top + i, bottom + i, out + i, m); });
}

// Applies a 16-bit lane function to both halves of two byte vectors.
template <typename Op>
inline V wide(V x, V y, Op op) {
  return PACKUS16(op(lo16(x), lo16(y)), op(hi16(x), hi16(y)));
}

const BlendRowKernel* scalarRows = engineKernelsScalar.blendRow;

void multiplyRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  blendRowWith(t, b, o, n, scalarRows[blendRowMultiply],
               [](V x, V y) { return wide(x, y, [](V p, V q) { return div255(MULLO16(p, q)); }); });
}
void screenRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  blendRowWith(t, b, o, n, scalarRows[blendRowScreen], [](V x, V y) {
    const V full = SET1_8(-1);
    return XOR(full, wide(XOR(full, x), XOR(full, y), [](V p, V q) { return div255(MULLO16(p, q)); }));
  });
}
void exclusionRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  blendRowWith(t, b, o, n, scalarRows[blendRowExclusion], [](V x, V y) {
    return wide(x, y, [](V p, V q) {
      // floor(2pq / 255) = 2 floor(pq / 255) + (remainder >= 128).
      const V product = MULLO16(p, q);
      const V quotient = div255(product);
      const V remainder = SUB16(product, MULLO16(quotient, SET1_16(255)));
      const V extra = CMPGT16(remainder, SET1_16(127));  // -1 where it counts
      return ADD16(SUB16(ADD16(p, q), ADD16(quotient, quotient)), extra);
    });
  });
}
void differenceRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  blendRowWith(t, b, o, n, scalarRows[blendRowDifference], [](V x, V y) { return OR(SUBS8U(x, y), SUBS8U(y, x)); });
}
void addRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  blendRowWith(t, b, o, n, scalarRows[blendRowAdd], [](V x, V y) { return ADDS8U(x, y); });
}
void substractRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  blendRowWith(t, b, o, n, scalarRows[blendRowSubstract], [](V x, V y) { return SUBS8U(y, x); });
}
void lighterRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  blendRowWith(t, b, o, n, scalarRows[blendRowLighter], [](V x, V y) { return MAXU8(x, y); });
}
void darkerRow(const uint8_t* t, const uint8_t* b, uint8_t* o, size_t n) {
  blendRowWith(t, b, o, n, scalarRows[blendRowDarker], [](V x, V y) { return MINU8(x, y); });
}

// M(a, y) + M(255 - a, x) on 16-bit lanes.
inline V lerp16(V x, V y, V a) {
  return ADD16(div255(MULLO16(a, y)), div255(MULLO16(SUB16(SET1_16(255), a), x)));
}

void lerpConst(uint8_t* out, const uint8_t* x, const uint8_t* y, int a, size_t n) {
  const V w = SET1_16(int16_t(a));
  rows(
      n,
      [&](size_t i) {
        const V xv = LOADU(x + i), yv = LOADU(y + i);
        STOREU(out + i, PACKUS16(lerp16(lo16(xv), lo16(yv), w), lerp16(hi16(xv), hi16(yv), w)));
      },
      [&](size_t i, size_t m) { engineKernelsScalar.lerpConst(out + i, x + i, y + i, a, m); });
}

// Where a whole vector of weights is 0 the result is x, where it is 255 the result is y.
inline bool allEqual(V a, V value) { return MOVEMASK8(CMPEQ8(a, value)) == MOVEMASK_ALL; }

void lerpVar(uint8_t* out, const uint8_t* x, const uint8_t* y, const uint8_t* a, size_t n) {
  rows(
      n,
      [&](size_t i) {
        const V xv = LOADU(x + i), yv = LOADU(y + i), av = LOADU(a + i);
        if (allEqual(av, ZERO())) {
          if (out != x) STOREU(out + i, xv);
          return;
        }
        if (allEqual(av, SET1_8(-1))) {
          STOREU(out + i, yv);
          return;
        }
        STOREU(out + i, PACKUS16(lerp16(lo16(xv), lo16(yv), lo16(av)), lerp16(hi16(xv), hi16(yv), hi16(av))));
      },
      [&](size_t i, size_t m) { engineKernelsScalar.lerpVar(out + i, x + i, y + i, a + i, m); });
}

void layerMix(uint8_t* d, const uint8_t* t, const uint8_t* a, int w, size_t n) {
  const V wv = SET1_16(int16_t(w));
  rows(
      n,
      [&](size_t i) {
        const V av = LOADU(a + i);
        if (allEqual(av, ZERO())) return;  // the destination stays
        const V dv = LOADU(d + i), tv = LOADU(t + i);
        const V dl = lo16(dv), dh = hi16(dv);
        const V ml = lerp16(dl, lo16(tv), wv), mh = lerp16(dh, hi16(tv), wv);
        STOREU(d + i, PACKUS16(lerp16(dl, ml, lo16(av)), lerp16(dh, mh, hi16(av))));
      },
      [&](size_t i, size_t m) { engineKernelsScalar.layerMix(d + i, t + i, a + i, w, m); });
}

void mulRow(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t n) {
  rows(
      n,
      [&](size_t i) {
        STOREU(out + i,
               wide(LOADU(a + i), LOADU(b + i), [](V p, V q) { return div255(MULLO16(p, q)); }));
      },
      [&](size_t i, size_t m) { engineKernelsScalar.mulRow(out + i, a + i, b + i, m); });
}

void mulConst(uint8_t* out, int a, const uint8_t* b, size_t n) {
  const V av = SET1_16(int16_t(a));
  rows(
      n,
      [&](size_t i) {
        const V bv = LOADU(b + i);
        STOREU(out + i, PACKUS16(div255(MULLO16(av, lo16(bv))), div255(MULLO16(av, hi16(bv)))));
      },
      [&](size_t i, size_t m) { engineKernelsScalar.mulConst(out + i, a, b + i, m); });
}

// The mask spread: four copies by unpacking a vector with itself twice; three by byte shuffles
// where the instruction set has them (SPREAD3_16: 16 values to 48 bytes), else the scalar way.
void spread(uint8_t* out, const uint8_t* in, int count, int n) {
  int i = 0;
  if (n == 4) {
    for (; i + 16 <= count; i += 16) {
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      const __m128i lo = _mm_unpacklo_epi8(m, m), hi = _mm_unpackhi_epi8(m, m);
      __m128i* o = reinterpret_cast<__m128i*>(out + 4 * i);
      _mm_storeu_si128(o, _mm_unpacklo_epi16(lo, lo));
      _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(lo, lo));
      _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(hi, hi));
      _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(hi, hi));
    }
  }
#ifdef SPREAD3_16
  if (n == 3)
    for (; i + 16 <= count; i += 16) SPREAD3_16(out + 3 * i, in + i);
#endif
  if (i < count) engineKernelsScalar.spread(out + size_t(i) * size_t(n), in + i, count - i, n);
}

// The blur's sums, VBYTES outputs at a time: two taps per multiply-add of 16-bit pairs into
// 32-bit sums held in registers over all taps, then the reciprocal division in float (every value
// below 2^24 is exact there) and its correction.
void blurSum(const uint8_t* in, ptrdiff_t tapStride, const int32_t* taps, int tapCount, int32_t divisor,
             float inverse, uint8_t* out, int n) {
  const VF inv = SET1_PS(inverse), div = SET1_PS(float(divisor));
  int j = 0;
  for (; j + VBYTES <= n; j += VBYTES) {
    V s0 = ZERO(), s1 = ZERO(), s2 = ZERO(), s3 = ZERO();
    const uint8_t* p = in + j;
    for (int t = 0; t < tapCount; t += 2, p += 2 * tapStride) {
      const bool pair = t + 1 < tapCount;
      const V k = SET1_32(int32_t(uint32_t(taps[t]) | (pair ? uint32_t(taps[t + 1]) << 16 : 0u)));
      const V a = LOADU(p), b = pair ? LOADU(p + tapStride) : a;
      const V al = lo16(a), ah = hi16(a), bl = lo16(b), bh = hi16(b);
      s0 = ADD32(s0, MADD16(UNPACKLO16(al, bl), k));
      s1 = ADD32(s1, MADD16(UNPACKHI16(al, bl), k));
      s2 = ADD32(s2, MADD16(UNPACKLO16(ah, bh), k));
      s3 = ADD32(s3, MADD16(UNPACKHI16(ah, bh), k));
    }
    auto divide = [&](V sum) {
      const VF f = CVTEPI32_PS(sum);
      const V q = CVTTPS_EPI32(MUL_PS(f, inv));
      const VF rest = SUB_PS(f, MUL_PS(CVTEPI32_PS(q), div));
      // +1 where the rest reaches the divisor, -1 where it is below 0 (the masks are -1).
      return ADD32(SUB32(q, CASTPS_SI(CMPGE_PS(rest, div))), CASTPS_SI(CMPLT_PS(rest, ZERO_PS())));
    };
    STOREU(out + j, PACKUS16(PACKS32(divide(s0), divide(s1)), PACKS32(divide(s2), divide(s3))));
  }
  if (j < n) engineKernelsScalar.blurSum(in + j, tapStride, taps, tapCount, divisor, inverse, out + j, n - j);
}

// Error diffusion with the three channels of a share in one vector of 16-bit lanes (the fourth
// lane 0): each working pixel is read and written as its word, its fourth byte staying 0. The
// divisions truncate towards zero as the scalar ones do: by 4, 8 and 16 an arithmetic shift of the
// biased value, by 21 and 42 a multiply of the magnitude by 3121 or 1561 taking the high half
// (exact for magnitudes below 13124 and 2561; a share is at most 8 * 255).
struct VectorShares {
  typedef __m128i Error;
  static __m128i load4(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
  }
  static Error errorOf(const uint8_t* v, const uint8_t* e) {
    return _mm_and_si128(_mm_sub_epi16(load4(v), load4(e)), _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0));
  }
  // e * weight / divisor in each lane, truncated towards zero.
  template <int weight, int divisor>
  static __m128i share(const Error& e) {
    const __m128i p = weight == 1 ? e : _mm_mullo_epi16(e, _mm_set1_epi16(weight));
    const __m128i sign = _mm_srai_epi16(p, 15);
    __m128i q;
    if constexpr (divisor == 4 || divisor == 8 || divisor == 16) {
      constexpr int shift = divisor == 4 ? 2 : divisor == 8 ? 3 : 4;
      q = _mm_srai_epi16(_mm_add_epi16(p, _mm_and_si128(sign, _mm_set1_epi16(divisor - 1))), shift);
    } else {
      static_assert(divisor == 21 || divisor == 42, "a divisor of the three methods");
      const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(p, sign), sign);
      const __m128i m = _mm_mulhi_epu16(magnitude, _mm_set1_epi16(int16_t(divisor == 21 ? 3121 : 1561)));
      q = _mm_sub_epi16(_mm_xor_si128(m, sign), sign);
    }
    return q;
  }
  template <int weight, int divisor>
  static void add(uint8_t* t, const Error& e) {
    const __m128i sum = _mm_add_epi16(load4(t), share<weight, divisor>(e));
    const int32_t v = _mm_cvtsi128_si32(_mm_packus_epi16(sum, sum));
    std::memcpy(t, &v, 4);
  }
};

// Share I of the error and the ones after it: into the carried pixels of the row (clamped to
// 0..255 as each share is added), or into the rows below in memory.
template <typename Method, int I, typename Checked>
inline void carriedShares(uint8_t* const* slots, int32_t x, int32_t y, int32_t width, int32_t height, __m128i e,
                          __m128i* next, Checked checked) {
  if constexpr (I < Method::count) {
    constexpr engineDiffusion::Share s = Method::shares[I];
    if constexpr (s.dy == 0) {
      static_assert(s.dx == 1 || s.dx == 2, "shares along the row reach the next two pixels");
      const __m128i sum = _mm_add_epi16(next[s.dx], VectorShares::share<s.weight, s.divisor>(e));
      next[s.dx] = _mm_min_epi16(_mm_max_epi16(sum, _mm_setzero_si128()), _mm_set1_epi16(255));
    } else {
      const int32_t nx = x + s.dx, ny = y + s.dy;
      if (!Checked::value || (nx >= 0 && nx < width && ny < height))
        VectorShares::add<s.weight, s.divisor>(slots[s.dy] + 4 * nx, e);
    }
    carriedShares<Method, I + 1>(slots, x, y, width, height, e, next, checked);
  }
}

// The same diffusion with the pixels of the current row that still receive shares from the left
// (the next one or two) carried in registers, so that no pixel waits for its left neighbour's
// store; the shares to the rows below go through memory as in diffuseRows, in the same order.
template <typename Method>
void diffuseCarried(const DiffusionRows* job) {
  using namespace engineDiffusion;
  constexpr int rows = Method::rows;
  const int32_t width = job->width, height = job->height;
  const __m128i zero = _mm_setzero_si128();
  const __m128i lanes = _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* slots[rows];
    for (int i = 0; i < rows; ++i) slots[i] = job->work + size_t((y + i) % rows) * size_t(width) * 4;
    uint8_t* out = job->out + y * job->outStride;
    auto at = [&](int32_t x) { return x < width ? VectorShares::load4(slots[0] + 4 * x) : zero; };
    __m128i next[3] = {at(0), at(1), at(2)};  // pixels x, x + 1, x + 2
    auto pixel = [&](int32_t x, auto checked) {
      const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(next[0], next[0]));
      const int index = job->map[mapCell(bytes & 255, (bytes >> 8) & 255, (bytes >> 16) & 255)];
      out[ptrdiff_t(x) * job->outStep] = uint8_t(index);
      const __m128i e =
          _mm_and_si128(_mm_sub_epi16(next[0], VectorShares::load4(job->palette + 3 * index)), lanes);
      carriedShares<Method, 0>(slots, x, y, width, height, e, next, checked);
      next[0] = next[1];
      next[1] = next[2];
      next[2] = at(x + 3);
    };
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

}  // namespace

const EngineKernels KERNEL_TABLE = {
    KERNEL_NAME,
    {multiplyRow, screenRow, exclusionRow, differenceRow, addRow, substractRow, lighterRow, darkerRow},
    lerpConst,
    lerpVar,
    layerMix,
    mulRow,
    mulConst,
    spread,
    {diffuseCarried<engineDiffusion::Burkes>, diffuseCarried<engineDiffusion::FloydSteinberg>,
     diffuseCarried<engineDiffusion::Stucki>},
    blurSum,
};
