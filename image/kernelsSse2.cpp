// The SSE2 row kernels (every processor the 32-bit program runs on has SSE2).
#include "image/kernels.h"

#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>

#define V __m128i
#define VBYTES 16
#define LOADU(p) _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))
#define STOREU(p, v) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v)
#define ZERO() _mm_setzero_si128()
#define SET1_8(x) _mm_set1_epi8(x)
#define SET1_16(x) _mm_set1_epi16(x)
#define UNPACKLO8 _mm_unpacklo_epi8
#define UNPACKHI8 _mm_unpackhi_epi8
#define PACKUS16 _mm_packus_epi16
#define MULLO16 _mm_mullo_epi16
#define MULHI16U _mm_mulhi_epu16
#define SRLI16 _mm_srli_epi16
#define ADD16 _mm_add_epi16
#define SUB16 _mm_sub_epi16
#define CMPGT16 _mm_cmpgt_epi16
#define ADDS8U _mm_adds_epu8
#define SUBS8U _mm_subs_epu8
#define MAXU8 _mm_max_epu8
#define MINU8 _mm_min_epu8
#define OR _mm_or_si128
#define XOR _mm_xor_si128
#define VF __m128
#define SET1_32 _mm_set1_epi32
#define ADD32 _mm_add_epi32
#define SUB32 _mm_sub_epi32
#define MADD16 _mm_madd_epi16
#define UNPACKLO16 _mm_unpacklo_epi16
#define UNPACKHI16 _mm_unpackhi_epi16
#define PACKS32 _mm_packs_epi32
#define SET1_PS _mm_set1_ps
#define ZERO_PS _mm_setzero_ps
#define CVTEPI32_PS _mm_cvtepi32_ps
#define CVTTPS_EPI32 _mm_cvttps_epi32
#define MUL_PS _mm_mul_ps
#define SUB_PS _mm_sub_ps
#define CMPGE_PS _mm_cmpge_ps
#define CMPLT_PS _mm_cmplt_ps
#define CASTPS_SI _mm_castps_si128
#define CMPEQ8 _mm_cmpeq_epi8
#define MOVEMASK8 _mm_movemask_epi8
#define MOVEMASK_ALL 0xFFFF
// 16 mask values to 48 bytes, each value three times, without byte shuffles: the values widened to
// 16-bit lanes, each group of eight lanes put together by the word shuffles, packed back to bytes.
inline __m128i spreadLow3(__m128i a) {  // lanes 0 0 0 1 1 1 2 2 of a
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpacklo_epi64(a, a), _MM_SHUFFLE(1, 0, 0, 0)),
                             _MM_SHUFFLE(2, 2, 1, 1));
}
inline __m128i spreadMiddle3(__m128i a) {  // lanes 2 3 3 3 4 4 4 5 of a
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, _MM_SHUFFLE(3, 3, 3, 2)), _MM_SHUFFLE(1, 0, 0, 0));
}
inline __m128i spreadHigh3(__m128i a) {  // lanes 5 5 6 6 6 7 7 7 of a
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpackhi_epi64(a, a), _MM_SHUFFLE(2, 2, 1, 1)),
                             _MM_SHUFFLE(3, 3, 3, 2));
}
inline void spread3x16(uint8_t* out, const uint8_t* in) {
  const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i lo = _mm_unpacklo_epi8(m, _mm_setzero_si128()), hi = _mm_unpackhi_epi8(m, _mm_setzero_si128());
  __m128i* o = reinterpret_cast<__m128i*>(out);
  _mm_storeu_si128(o, _mm_packus_epi16(spreadLow3(lo), spreadMiddle3(lo)));
  _mm_storeu_si128(o + 1, _mm_packus_epi16(spreadHigh3(lo), spreadLow3(hi)));
  _mm_storeu_si128(o + 2, _mm_packus_epi16(spreadMiddle3(hi), spreadHigh3(hi)));
}
#define SPREAD3_16 spread3x16
// Stored RGB pixels (blue, green, red) and four-byte pixels (red, green, blue, 0) by quadword shifts,
// two pixels to a quadword, and 16-bit word swaps for the order of red and blue.
inline __m128i swapBytes0And2(__m128i v) {  // of each 32-bit lane
  const __m128i words = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
  return _mm_or_si128(_mm_and_si128(words, _mm_set1_epi32(0x00FF00FF)), _mm_and_si128(v, _mm_set1_epi32(int32_t(0xFF00FF00u))));
}
inline __m128i widen3to4(__m128i v) {
  const __m128i u = _mm_unpacklo_epi64(v, _mm_srli_si128(v, 6));  // pixels 0, 1 | 2, 3
  return swapBytes0And2(_mm_or_si128(_mm_and_si128(u, _mm_set_epi32(0, 0xFFFFFF, 0, 0xFFFFFF)),
                                     _mm_and_si128(_mm_slli_epi64(u, 8), _mm_set_epi32(0xFFFFFF, 0, 0xFFFFFF, 0))));
}
inline __m128i narrow4to3(__m128i p) {
  const __m128i s = swapBytes0And2(p);
  const __m128i q = _mm_or_si128(_mm_and_si128(s, _mm_set_epi32(0, 0xFFFFFF, 0, 0xFFFFFF)),
                                 _mm_srli_epi64(_mm_and_si128(s, _mm_set_epi32(0xFFFFFF, 0, 0xFFFFFF, 0)), 8));
  return _mm_or_si128(_mm_move_epi64(q), _mm_slli_si128(_mm_unpackhi_epi64(q, _mm_setzero_si128()), 6));
}
inline __m128i spreadLowByte(__m128i b) {  // b holds a value below 256 in each 32-bit lane
  const __m128i h = _mm_or_si128(b, _mm_slli_epi32(b, 8));
  return _mm_or_si128(h, _mm_slli_epi32(h, 16));
}
#define WIDEN3TO4 widen3to4
#define NARROW4TO3 narrow4to3
#define BROADCAST0(p) spreadLowByte(_mm_and_si128(p, _mm_set1_epi32(0xFF)))
#define BROADCAST3(p) spreadLowByte(_mm_srli_epi32(p, 24))
#define KERNEL_TABLE engineKernelsSse2
#define KERNEL_NAME "sse2"
#include "image/kernelsSimdBody.h"

#endif
