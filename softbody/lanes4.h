// Four float lanes (and two double lanes, for sums) with one back end per instruction set (SSE2 on
// x86-64, NEON on AArch64), so the solver's four-lane kernels are written once and round alike on every
// processor.
//
// Every arithmetic function is the single IEEE-754 operation of its name, correctly rounded in each
// lane: division and square root are the exact instructions (never reciprocal estimates), and nothing
// here fuses a multiply into an add (build with -ffp-contract=off, GCC fuses on AArch64 by default).
// Masks are all-ones or all-zero lanes and every mask operation is bitwise, so a Select of a NaN lane
// passes its bits through unchanged. Comparisons are ordered (false with a NaN) except NotEqual, which
// is true with a NaN, as x86's cmpneq and the scalar != are.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define SOFTBODY_SIMD 1
#elif defined(__ARM_NEON) && defined(__aarch64__)
#include <arm_neon.h>
#define SOFTBODY_SIMD 1
#endif

#if SOFTBODY_SIMD
namespace lanes4 {

#if defined(__SSE2__)

using F4 = __m128;

inline F4 Load(const float* p) { return _mm_load_ps(p); }  // 16-byte aligned
inline F4 LoadU(const float* p) { return _mm_loadu_ps(p); }
inline void Store(float* p, F4 a) { _mm_store_ps(p, a); }  // 16-byte aligned
inline void StoreU(float* p, F4 a) { _mm_storeu_ps(p, a); }
inline F4 Splat(float a) { return _mm_set1_ps(a); }
inline F4 Make(float a, float b, float c, float d) { return _mm_setr_ps(a, b, c, d); }
inline F4 Zero() { return _mm_setzero_ps(); }

inline F4 Add(F4 a, F4 b) { return _mm_add_ps(a, b); }
inline F4 Sub(F4 a, F4 b) { return _mm_sub_ps(a, b); }
inline F4 Mul(F4 a, F4 b) { return _mm_mul_ps(a, b); }
inline F4 Div(F4 a, F4 b) { return _mm_div_ps(a, b); }
inline F4 Sqrt(F4 a) { return _mm_sqrt_ps(a); }

inline F4 And(F4 a, F4 b) { return _mm_and_ps(a, b); }
inline F4 AndNot(F4 a, F4 b) { return _mm_andnot_ps(a, b); }  // ~a & b
inline F4 Or(F4 a, F4 b) { return _mm_or_ps(a, b); }
inline F4 Xor(F4 a, F4 b) { return _mm_xor_ps(a, b); }

inline F4 Greater(F4 a, F4 b) { return _mm_cmpgt_ps(a, b); }
inline F4 GreaterEqual(F4 a, F4 b) { return _mm_cmpge_ps(a, b); }
inline F4 Less(F4 a, F4 b) { return _mm_cmplt_ps(a, b); }
inline F4 LessEqual(F4 a, F4 b) { return _mm_cmple_ps(a, b); }
inline F4 NotEqual(F4 a, F4 b) { return _mm_cmpneq_ps(a, b); }

// Bit j set when lane j's sign bit is set (a mask's lane is set).
inline int SignBits(F4 a) { return _mm_movemask_ps(a); }

inline void Transpose(F4& r0, F4& r1, F4& r2, F4& r3) { _MM_TRANSPOSE4_PS(r0, r1, r2, r3); }

// Two double lanes, for sums that floats would round away: lanes 0 and 1 or 2 and 3 of a float vector.
using D2 = __m128d;
inline D2 LowToDouble(F4 a) { return _mm_cvtps_pd(a); }
inline D2 HighToDouble(F4 a) { return _mm_cvtps_pd(_mm_movehl_ps(a, a)); }
inline D2 ZeroD() { return _mm_setzero_pd(); }
inline D2 AddD(D2 a, D2 b) { return _mm_add_pd(a, b); }
inline D2 MulD(D2 a, D2 b) { return _mm_mul_pd(a, b); }
inline void StoreD(double* p, D2 a) { _mm_storeu_pd(p, a); }

#else  // NEON

using F4 = float32x4_t;

namespace detail {
inline uint32x4_t Bits(F4 a) { return vreinterpretq_u32_f32(a); }
inline F4 Float(uint32x4_t a) { return vreinterpretq_f32_u32(a); }
inline float64x2_t Pairs(F4 a) { return vreinterpretq_f64_f32(a); }
inline F4 FromPairs(float64x2_t a) { return vreinterpretq_f32_f64(a); }
}  // namespace detail

inline F4 Load(const float* p) { return vld1q_f32(p); }
inline F4 LoadU(const float* p) { return vld1q_f32(p); }
inline void Store(float* p, F4 a) { vst1q_f32(p, a); }
inline void StoreU(float* p, F4 a) { vst1q_f32(p, a); }
inline F4 Splat(float a) { return vdupq_n_f32(a); }
inline F4 Make(float a, float b, float c, float d) {
  const float v[4] = {a, b, c, d};
  return vld1q_f32(v);
}
inline F4 Zero() { return vdupq_n_f32(0.0f); }

inline F4 Add(F4 a, F4 b) { return vaddq_f32(a, b); }
inline F4 Sub(F4 a, F4 b) { return vsubq_f32(a, b); }
inline F4 Mul(F4 a, F4 b) { return vmulq_f32(a, b); }
inline F4 Div(F4 a, F4 b) { return vdivq_f32(a, b); }
inline F4 Sqrt(F4 a) { return vsqrtq_f32(a); }

using detail::Bits;
using detail::Float;
inline F4 And(F4 a, F4 b) { return Float(vandq_u32(Bits(a), Bits(b))); }
inline F4 AndNot(F4 a, F4 b) { return Float(vbicq_u32(Bits(b), Bits(a))); }  // ~a & b
inline F4 Or(F4 a, F4 b) { return Float(vorrq_u32(Bits(a), Bits(b))); }
inline F4 Xor(F4 a, F4 b) { return Float(veorq_u32(Bits(a), Bits(b))); }

inline F4 Greater(F4 a, F4 b) { return Float(vcgtq_f32(a, b)); }
inline F4 GreaterEqual(F4 a, F4 b) { return Float(vcgeq_f32(a, b)); }
inline F4 Less(F4 a, F4 b) { return Float(vcltq_f32(a, b)); }
inline F4 LessEqual(F4 a, F4 b) { return Float(vcleq_f32(a, b)); }
inline F4 NotEqual(F4 a, F4 b) { return Float(vmvnq_u32(vceqq_f32(a, b))); }

inline int SignBits(F4 a) {
  const int32x4_t place = {0, 1, 2, 3};
  return static_cast<int>(vaddvq_u32(vshlq_u32(vshrq_n_u32(Bits(a), 31), place)));
}

using D2 = float64x2_t;
inline D2 LowToDouble(F4 a) { return vcvt_f64_f32(vget_low_f32(a)); }
inline D2 HighToDouble(F4 a) { return vcvt_high_f64_f32(a); }
inline D2 ZeroD() { return vdupq_n_f64(0.0); }
inline D2 AddD(D2 a, D2 b) { return vaddq_f64(a, b); }
inline D2 MulD(D2 a, D2 b) { return vmulq_f64(a, b); }
inline void StoreD(double* p, D2 a) { vst1q_f64(p, a); }

inline void Transpose(F4& r0, F4& r1, F4& r2, F4& r3) {
  using detail::FromPairs;
  using detail::Pairs;
  const F4 t0 = vtrn1q_f32(r0, r1), t1 = vtrn2q_f32(r0, r1);  // a0 b0 a2 b2, a1 b1 a3 b3
  const F4 t2 = vtrn1q_f32(r2, r3), t3 = vtrn2q_f32(r2, r3);  // c0 d0 c2 d2, c1 d1 c3 d3
  r0 = FromPairs(vtrn1q_f64(Pairs(t0), Pairs(t2)));
  r1 = FromPairs(vtrn1q_f64(Pairs(t1), Pairs(t3)));
  r2 = FromPairs(vtrn2q_f64(Pairs(t0), Pairs(t2)));
  r3 = FromPairs(vtrn2q_f64(Pairs(t1), Pairs(t3)));
}

#endif

// (mask & a) | (~mask & b), lane by lane and bit by bit.
inline F4 Select(F4 mask, F4 a, F4 b) { return Or(And(mask, a), AndNot(mask, b)); }

}  // namespace lanes4
#endif
