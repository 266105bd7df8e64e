// The AVX2 row kernels, chosen at run time where the processor and the system run them. Only the
// functions below the target pragma use AVX2 (no inline function of a shared header is compiled
// for it here); in 32-bit code the compiler realigns the stack of any function that keeps a
// 32-byte vector there, since neither the Windows nor the i386 ABI aligns it to 32 bytes.
#include "image/kernels.h"

#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#pragma GCC target("avx2")
// Vectors passed between the inlined helpers of this file only: no ABI crosses another file.
#pragma GCC diagnostic ignored "-Wpsabi"
#include <immintrin.h>

#define V __m256i
#define VBYTES 32
#define LOADU(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
#define STOREU(p, v) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v)
#define ZERO() _mm256_setzero_si256()
#define SET1_8(x) _mm256_set1_epi8(x)
#define SET1_16(x) _mm256_set1_epi16(x)
#define UNPACKLO8 _mm256_unpacklo_epi8
#define UNPACKHI8 _mm256_unpackhi_epi8
#define PACKUS16 _mm256_packus_epi16
#define MULLO16 _mm256_mullo_epi16
#define MULHI16U _mm256_mulhi_epu16
#define SRLI16 _mm256_srli_epi16
#define ADD16 _mm256_add_epi16
#define SUB16 _mm256_sub_epi16
#define CMPGT16 _mm256_cmpgt_epi16
#define ADDS8U _mm256_adds_epu8
#define SUBS8U _mm256_subs_epu8
#define MAXU8 _mm256_max_epu8
#define MINU8 _mm256_min_epu8
#define OR _mm256_or_si256
#define XOR _mm256_xor_si256
#define VF __m256
#define SET1_32 _mm256_set1_epi32
#define ADD32 _mm256_add_epi32
#define SUB32 _mm256_sub_epi32
#define MADD16 _mm256_madd_epi16
#define UNPACKLO16 _mm256_unpacklo_epi16
#define UNPACKHI16 _mm256_unpackhi_epi16
#define PACKS32 _mm256_packs_epi32
#define SET1_PS _mm256_set1_ps
#define ZERO_PS _mm256_setzero_ps
#define CVTEPI32_PS _mm256_cvtepi32_ps
#define CVTTPS_EPI32 _mm256_cvttps_epi32
#define MUL_PS _mm256_mul_ps
#define SUB_PS _mm256_sub_ps
#define CMPGE_PS(a, b) _mm256_cmp_ps(a, b, _CMP_GE_OQ)
#define CMPLT_PS(a, b) _mm256_cmp_ps(a, b, _CMP_LT_OQ)
#define CASTPS_SI _mm256_castps_si256
#define CMPEQ8 _mm256_cmpeq_epi8
#define MOVEMASK8(v) unsigned(_mm256_movemask_epi8(v))
#define MOVEMASK_ALL 0xFFFFFFFFu
// 16 mask values to 48 bytes, each value three times, by byte shuffles.
inline void spread3x16(uint8_t* out, const uint8_t* in) {
  const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i a = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i b = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i c = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  __m128i* o = reinterpret_cast<__m128i*>(out);
  _mm_storeu_si128(o, _mm_shuffle_epi8(m, a));
  _mm_storeu_si128(o + 1, _mm_shuffle_epi8(m, b));
  _mm_storeu_si128(o + 2, _mm_shuffle_epi8(m, c));
}
#define SPREAD3_16 spread3x16
// Stored RGB pixels (blue, green, red) and four-byte pixels (red, green, blue, 0), and a byte of each
// pixel to all four, by byte shuffles.
inline __m128i widen3to4(__m128i v) {
  return _mm_shuffle_epi8(v, _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1));
}
inline __m128i narrow4to3(__m128i p) {
  return _mm_shuffle_epi8(p, _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
}
#define WIDEN3TO4 widen3to4
#define NARROW4TO3 narrow4to3
#define BROADCAST0(p) _mm_shuffle_epi8(p, _mm_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12))
#define BROADCAST3(p) _mm_shuffle_epi8(p, _mm_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15))
#define KERNEL_TABLE engineKernelsAvx2
#define KERNEL_NAME "avx2"
#include "image/kernelsSimdBody.h"

#endif
