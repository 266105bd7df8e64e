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

// For a constant weight: M(a, v) is the high half of v * (257a + 1) for every byte v (257a + 1
// = 65536 M + 257r + v - M with 0 <= 257r + v - M < 65536, r = a v mod 255), one multiply instead
// of three steps; 257a + 1 fits 16 bits for a < 255, so both weights must lie in 1..254.
struct ConstWeight {
  V take, keep;  // 257a + 1 and 257(255 - a) + 1
  explicit ConstWeight(int a)
      : take(SET1_16(int16_t(uint16_t(257 * a + 1)))), keep(SET1_16(int16_t(uint16_t(257 * (255 - a) + 1)))) {}
  static bool fits(int a) { return a > 0 && a < 255; }
  // M(a, y) + M(255 - a, x) on 16-bit lanes.
  V lerp(V x, V y) const { return ADD16(MULHI16U(y, take), MULHI16U(x, keep)); }
};

void lerpConst(uint8_t* out, const uint8_t* x, const uint8_t* y, int a, size_t n) {
  auto tail = [&](size_t i, size_t m) { engineKernelsScalar.lerpConst(out + i, x + i, y + i, a, m); };
  if (ConstWeight::fits(a)) {
    const ConstWeight w(a);
    rows(
        n,
        [&](size_t i) {
          const V xv = LOADU(x + i), yv = LOADU(y + i);
          STOREU(out + i, PACKUS16(w.lerp(lo16(xv), lo16(yv)), w.lerp(hi16(xv), hi16(yv))));
        },
        tail);
    return;
  }
  const V w = SET1_16(int16_t(a));
  rows(
      n,
      [&](size_t i) {
        const V xv = LOADU(x + i), yv = LOADU(y + i);
        STOREU(out + i, PACKUS16(lerp16(lo16(xv), lo16(yv), w), lerp16(hi16(xv), hi16(yv), w)));
      },
      tail);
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
  if (ConstWeight::fits(w)) {
    const ConstWeight cw(w);
    rows(
        n,
        [&](size_t i) {
          const V av = LOADU(a + i);
          if (allEqual(av, ZERO())) return;  // the destination stays
          const V dv = LOADU(d + i), tv = LOADU(t + i);
          const V dl = lo16(dv), dh = hi16(dv);
          const V ml = cw.lerp(dl, lo16(tv)), mh = cw.lerp(dh, hi16(tv));
          STOREU(d + i, PACKUS16(lerp16(dl, ml, lo16(av)), lerp16(dh, mh, hi16(av))));
        },
        [&](size_t i, size_t m) { engineKernelsScalar.layerMix(d + i, t + i, a + i, w, m); });
    return;
  }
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

// The 16-bit lane operations of the shares, on 128-bit vectors (two pixels) and, in the AVX2
// table, on 256-bit ones (four pixels).
struct Lanes128 {
  using T = __m128i;
  static T load(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static T set1(int v) { return _mm_set1_epi16(int16_t(v)); }
  static T zero() { return _mm_setzero_si128(); }
  static T add(T a, T b) { return _mm_add_epi16(a, b); }
  static T sub(T a, T b) { return _mm_sub_epi16(a, b); }
  static T andBits(T a, T b) { return _mm_and_si128(a, b); }
  static T xorBits(T a, T b) { return _mm_xor_si128(a, b); }
  template <int n>
  static T left(T a) { return _mm_slli_epi16(a, n); }
  template <int n>
  static T rightSigned(T a) { return _mm_srai_epi16(a, n); }
  static T mulLow(T a, T b) { return _mm_mullo_epi16(a, b); }
  static T mulHighUnsigned(T a, T b) { return _mm_mulhi_epu16(a, b); }
  static T min(T a, T b) { return _mm_min_epi16(a, b); }
  static T max(T a, T b) { return _mm_max_epi16(a, b); }
};
#if VBYTES == 32
struct Lanes256 {
  using T = __m256i;
  static T load(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static T set1(int v) { return _mm256_set1_epi16(int16_t(v)); }
  static T zero() { return _mm256_setzero_si256(); }
  static T add(T a, T b) { return _mm256_add_epi16(a, b); }
  static T sub(T a, T b) { return _mm256_sub_epi16(a, b); }
  static T andBits(T a, T b) { return _mm256_and_si256(a, b); }
  static T xorBits(T a, T b) { return _mm256_xor_si256(a, b); }
  template <int n>
  static T left(T a) { return _mm256_slli_epi16(a, n); }
  template <int n>
  static T rightSigned(T a) { return _mm256_srai_epi16(a, n); }
  static T mulLow(T a, T b) { return _mm256_mullo_epi16(a, b); }
  static T mulHighUnsigned(T a, T b) { return _mm256_mulhi_epu16(a, b); }
  static T min(T a, T b) { return _mm256_min_epi16(a, b); }
  static T max(T a, T b) { return _mm256_max_epi16(a, b); }
};
#endif

// Error diffusion with the three channels of a share in 16-bit lanes (the fourth lane 0). The
// divisions truncate towards zero as the scalar ones do: by 4, 8 and 16 an arithmetic shift of the
// biased value, by 21 and 42 a multiply of the magnitude by 3121 or 1561 taking the high half
// (exact for magnitudes below 13124 and 2561; a share is at most 8 * 255). The weights are shifts
// and adds, which keeps the multiplier's latency out of the pixel-to-pixel chain.
template <typename L>
struct VectorShares {
  using T = typename L::T;
  template <int weight>
  static T times(T e) {
    static_assert(weight >= 1 && weight <= 8, "the weights of the three methods");
    if constexpr (weight == 1) return e;
    else if constexpr (weight == 2) return L::template left<1>(e);
    else if constexpr (weight == 3) return L::add(L::template left<1>(e), e);
    else if constexpr (weight == 4) return L::template left<2>(e);
    else if constexpr (weight == 5) return L::add(L::template left<2>(e), e);
    else if constexpr (weight == 7) return L::sub(L::template left<3>(e), e);
    else if constexpr (weight == 8) return L::template left<3>(e);
    else return L::mulLow(e, L::set1(weight));
  }
  // e * weight / divisor in each lane, truncated towards zero.
  template <int weight, int divisor>
  static T share(T e) {
    const T p = times<weight>(e);
    const T sign = L::template rightSigned<15>(p);
    if constexpr (divisor == 4 || divisor == 8 || divisor == 16) {
      constexpr int shift = divisor == 4 ? 2 : divisor == 8 ? 3 : 4;
      return L::template rightSigned<shift>(L::add(p, L::andBits(sign, L::set1(divisor - 1))));
    } else {
      static_assert(divisor == 21 || divisor == 42, "a divisor of the three methods");
      const T magnitude = L::sub(L::xorBits(p, sign), sign);
      const T m = L::mulHighUnsigned(magnitude, L::set1(divisor == 21 ? 3121 : 1561));
      return L::sub(L::xorBits(m, sign), sign);
    }
  }
  static T clamp(T v) { return L::min(L::max(v, L::zero()), L::set1(255)); }
};

// The shares of the row's errors with offset dy (1 or 2) into that row, target by target: a target
// takes its shares in the order the diffusion reaches their pixels (the pixel two to its left first),
// each share clamped as it is added, exactly as when each pixel adds its shares as it is done.
// errors holds four 16-bit lanes a pixel, two pixels of 0 before the row and three after it.
// The share of offset (dx, dy) of each target's source pixel, if the method has one.
template <typename L, typename Method, int dx, int dy, int I = 0>
inline typename L::T shareAt(typename L::T t, const int16_t* errors, int32_t x) {
  if constexpr (I == Method::count) {
    return t;
  } else {
    constexpr engineDiffusion::Share s = Method::shares[I];
    if constexpr (s.dx == dx && s.dy == dy) {
      const typename L::T e = L::load(errors + 4 * (x - dx + 2));
      return VectorShares<L>::clamp(L::add(t, VectorShares<L>::template share<s.weight, s.divisor>(e)));
    } else {
      return shareAt<L, Method, dx, dy, I + 1>(t, errors, x);
    }
  }
}

// The pixel two to a target's left (dx = 2) is reached first, the one two to its right last.
template <typename L, typename Method, int dy, int dx = 2>
inline typename L::T targetShares(typename L::T t, const int16_t* errors, int32_t x) {
  if constexpr (dx < -2) {
    return t;
  } else {
    return targetShares<L, Method, dy, dx - 1>(shareAt<L, Method, dx, dy>(t, errors, x), errors, x);
  }
}

template <typename Method, int dy>
inline void rowBelowShares(uint8_t* row, const int16_t* errors, int32_t width) {
  int32_t x = 0;
#if VBYTES == 32
  for (; x + 4 <= width; x += 4) {
    uint8_t* t = row + 4 * x;
    const __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)));
    const __m256i p = _mm256_packus_epi16(targetShares<Lanes256, Method, dy>(v, errors, x), v);
    // Each half packs its two pixels into its low eight bytes: the low quadwords of both halves.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t), _mm256_castsi256_si128(_mm256_permute4x64_epi64(p, 0x08)));
  }
#endif
  for (; x + 2 <= width; x += 2) {
    uint8_t* t = row + 4 * x;
    const __m128i v = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(t)), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(t), _mm_packus_epi16(targetShares<Lanes128, Method, dy>(v, errors, x), v));
  }
  if (x < width) {
    // The last pixel alone: its upper lanes read the padding and are not stored.
    int32_t bytes;
    std::memcpy(&bytes, row + 4 * x, 4);
    const __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), _mm_setzero_si128());
    bytes = _mm_cvtsi128_si32(_mm_packus_epi16(targetShares<Lanes128, Method, dy>(v, errors, x), v));
    std::memcpy(row + 4 * x, &bytes, 4);
  }
}

// How far the shares along the row reach: 1 (Floyd-Steinberg) or 2 pixels.
template <typename Method, int I = 0>
constexpr int alongReach() {
  if constexpr (I == Method::count) {
    return 0;
  } else {
    constexpr engineDiffusion::Share s = Method::shares[I];
    return std::max(s.dy == 0 ? s.dx : 0, alongReach<Method, I + 1>());
  }
}

// The share of offset dx along the row of error e (one channel).
template <typename Method, int dx, int I = 0>
inline int alongShare(int e) {
  constexpr engineDiffusion::Share s = Method::shares[I];
  if constexpr (s.dy == 0 && s.dx == dx) {
    return e * s.weight / s.divisor;
  } else {
    static_assert(I + 1 < Method::count, "a share of that offset");
    return alongShare<Method, dx, I + 1>(e);
  }
}

// clampSample for v in [-2^24, 2^24), the bound chosen beside the comparison rather than after it.
inline int clampNear(int v) {
  const int bound = int(~uint32_t(v) >> 24);  // 255 for v >= 0, 0 below
  return uint32_t(v) > 255u ? bound : v;
}

// The row is done pixel by pixel in scalar registers, each channel its own chain, with the pixels
// that still receive shares from the left carried along and each pixel's error kept; the shares to
// the rows below are then added for the whole row at once in vectors, in the order a
// pixel-by-pixel pass adds them. The chain from a pixel to the next is its map cell, one read of the
// cell's colour (the index beside it), the error, the share and the clamp.
template <typename Method>
void diffuseCarried(const DiffusionRows* job) {
  using namespace engineDiffusion;
  constexpr int rows = Method::rows, reach = alongReach<Method>();
  static_assert(reach == 1 || reach == 2, "shares along the row reach the next one or two pixels");
  const int32_t width = job->width, height = job->height;
  // The palette colour of each map cell and the index, read without waiting for one another.
  uint8_t cellEntry[4096][4];
  for (int i = 0; i < 4096; ++i) {
    const uint8_t* c = job->palette + 3 * job->map[i];
    cellEntry[i][0] = c[0];
    cellEntry[i][1] = c[1];
    cellEntry[i][2] = c[2];
    cellEntry[i][3] = job->map[i];
  }
  // Held in locals: the stores through byte pointers could otherwise alias the job.
  int16_t* const errors = job->errors;
  const ptrdiff_t outStep = job->outStep;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* slots[rows];
    for (int i = 0; i < rows; ++i) slots[i] = job->work + size_t((y + i) % rows) * size_t(width) * 4;
    uint8_t* out = job->out + y * job->outStride;
    // Pixels past the row's end read the slack behind the slot; they are never written out.
    const uint8_t* row = slots[0];
    int r = row[0], g = row[1], b = row[2];
    int r1 = row[4], g1 = row[5], b1 = row[6];  // pixel x + 1 so far (reach 2)
    int16_t* kept = errors + 8;
    for (int32_t x = 0; x < width; ++x, row += 4, kept += 4) {
      const size_t cell = (size_t(r) >> 4) | (size_t(g) & 0xF0) | ((size_t(b) & 0xF0) << 4);  // mapCell
      const uint8_t* entry = cellEntry[cell];
      *out = entry[3];
      out += outStep;
      const int er = r - entry[0], eg = g - entry[1], eb = b - entry[2];
      kept[0] = int16_t(er);
      kept[1] = int16_t(eg);
      kept[2] = int16_t(eb);
      if constexpr (reach == 1) {
        r = clampNear(row[4] + alongShare<Method, 1>(er));
        g = clampNear(row[5] + alongShare<Method, 1>(eg));
        b = clampNear(row[6] + alongShare<Method, 1>(eb));
      } else {
        r = clampNear(r1 + alongShare<Method, 1>(er));
        g = clampNear(g1 + alongShare<Method, 1>(eg));
        b = clampNear(b1 + alongShare<Method, 1>(eb));
        r1 = clampNear(row[8] + alongShare<Method, 2>(er));
        g1 = clampNear(row[9] + alongShare<Method, 2>(eg));
        b1 = clampNear(row[10] + alongShare<Method, 2>(eb));
      }
    }
    if (y + 1 < height) rowBelowShares<Method, 1>(slots[1], errors, width);
    if constexpr (rows > 2)
      if (y + 2 < height) rowBelowShares<Method, 2>(slots[2], errors, width);
    if (y + rows < height) job->loadRow(job->context, y + rows);
  }
}

// The mode conversions, 16 pixels a step in 128-bit vectors of four pixels of four bytes. The
// including file gives the byte moves: WIDEN3TO4 (bytes 0 to 11, four stored RGB pixels, to four
// pixels of red, green, blue, 0), NARROW4TO3 (four pixels of red, green, blue and any fourth byte to
// stored RGB pixels in bytes 0 to 11, bytes 12 to 15 then 0), BROADCAST0 and BROADCAST3 (byte 0 or
// byte 3 of each pixel to all four of its bytes).
inline __m128i load128(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store128(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

void bgrToCmyk(const uint8_t* bgr, uint8_t* cmyk, size_t n) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const uint8_t* s = bgr + 3 * i;
    uint8_t* d = cmyk + 4 * i;
    for (int g = 0; g < 4; ++g) {
      // The last four pixels are read from byte 32, so that no read passes the 48 bytes.
      const __m128i p = WIDEN3TO4(g < 3 ? load128(s + 12 * g) : _mm_srli_si128(load128(s + 32), 4));
      const __m128i most = BROADCAST0(_mm_max_epu8(p, _mm_max_epu8(_mm_srli_epi32(p, 8), _mm_srli_epi32(p, 16))));
      // Each ink is the maximum minus its channel; the fourth byte, the maximum minus 0, becomes the
      // black 255 - maximum by flipping its bits.
      store128(d + 16 * g, _mm_xor_si128(_mm_sub_epi8(most, p), _mm_set1_epi32(int32_t(0xFF000000u))));
    }
  }
  if (i < n) engineKernelsScalar.bgrToCmyk(bgr + 3 * i, cmyk + 4 * i, n - i);
}

void cmykToBgr(const uint8_t* cmyk, uint8_t* bgr, size_t n) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const uint8_t* s = cmyk + 4 * i;
    uint8_t* d = bgr + 3 * i;
    __m128i q[4];
    for (int g = 0; g < 4; ++g) {
      const __m128i p = load128(s + 16 * g);
      // 255 - min(255, ink + black) is the complement of the saturated sum.
      q[g] = NARROW4TO3(_mm_xor_si128(_mm_adds_epu8(p, BROADCAST3(p)), _mm_set1_epi8(-1)));
    }
    store128(d, _mm_or_si128(q[0], _mm_slli_si128(q[1], 12)));
    store128(d + 16, _mm_or_si128(_mm_srli_si128(q[1], 4), _mm_slli_si128(q[2], 8)));
    store128(d + 32, _mm_or_si128(_mm_srli_si128(q[2], 8), _mm_slli_si128(q[3], 4)));
  }
  if (i < n) engineKernelsScalar.cmykToBgr(cmyk + 4 * i, bgr + 3 * i, n - i);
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
    bgrToCmyk,
    cmykToBgr,
};
