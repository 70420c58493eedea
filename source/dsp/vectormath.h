#pragma once

// Sine and cosine of four doubles at once, to about one unit in the last place for |x| below
// 10^6; beyond that the error grows like the rounding of x itself.
//
// Written with GCC's vector types so that the same source compiles to AVX2 in the kernel's
// AVX2 path and to pairs of SSE2 instructions in its baseline path. No libm call, no table.

#include <cstdint>
#include <cstring>

#define KV_ALWAYS_INLINE inline __attribute__((always_inline))

namespace Steinberg
{
namespace Vst
{
namespace vectormath
{

typedef double Vec4 __attribute__((vector_size(32)));
typedef int64_t Vec4i __attribute__((vector_size(32)));
constexpr int kLanes = 4;

KV_ALWAYS_INLINE Vec4 load(const double* p)
{
    Vec4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

KV_ALWAYS_INLINE void store(double* p, const Vec4& v)
{
    std::memcpy(p, &v, sizeof v);
}

// Flips the sign of the lanes whose mask bit 63 is set.
KV_ALWAYS_INLINE Vec4 flipSign(const Vec4& x, const Vec4i& signMask)
{
    return reinterpret_cast<Vec4>(reinterpret_cast<Vec4i>(x) ^ signMask);
}

KV_ALWAYS_INLINE void sinCos(const Vec4& x, Vec4& sinX, Vec4& cosX)
{
    // x = k pi/2 + t with |t| <= pi/4. Adding 1.5 * 2^52 rounds x * 2/pi to the integer k and
    // leaves k's low bits in the low bits of the mantissa.
    constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
    constexpr double kRoundingShift = 0x1.8p52;
    const Vec4 shifted = x * kTwoOverPi + kRoundingShift;
    const Vec4 k = shifted - kRoundingShift;
    const Vec4i quadrant = reinterpret_cast<Vec4i>(shifted);

    // pi/2 in three parts (Cody and Waite); the first two have 33 significant bits, so k times
    // either is exact for |k| < 2^20 and t keeps its accuracy despite the cancellation.
    constexpr double kPiHalf1 = 0x1.921fb544p0;
    constexpr double kPiHalf2 = 0x1.0b4611a6p-34;
    constexpr double kPiHalf3 = 0x1.3198a2e037073p-69;
    const Vec4 t = ((x - k * kPiHalf1) - k * kPiHalf2) - k * kPiHalf3;

    // Taylor series to t^17 and t^18: on |t| <= pi/4 the rest is below 1e-19.
    const Vec4 z = t * t;
    const Vec4 sinT =
        t + t * z *
                (-1.0 / 6.0 +
                 z * (1.0 / 120.0 +
                      z * (-1.0 / 5040.0 + z * (1.0 / 362880.0 +
                                                z * (-1.0 / 39916800.0 +
                                                     z * (1.0 / 6227020800.0 +
                                                          z * (-1.0 / 1307674368000.0 +
                                                               z * (1.0 / 355687428096000.0))))))));
    const Vec4 cosT =
        1.0 - 0.5 * z +
        z * z *
            (1.0 / 24.0 +
             z * (-1.0 / 720.0 +
                  z * (1.0 / 40320.0 + z * (-1.0 / 3628800.0 +
                                            z * (1.0 / 479001600.0 +
                                                 z * (-1.0 / 87178291200.0 +
                                                      z * (1.0 / 20922789888000.0 +
                                                           z * (-1.0 / 6402373705728000.0))))))));

    // Quadrant k: sin x is sin t, cos t, -sin t, -cos t for k mod 4 = 0, 1, 2, 3.
    const Vec4i odd = (quadrant & 1) != 0;
    sinX = flipSign(odd ? cosT : sinT, (quadrant & 2) << 62);
    cosX = flipSign(odd ? sinT : cosT, ((quadrant + 1) & 2) << 62);
}

} // namespace vectormath
} // namespace Vst
} // namespace Steinberg
