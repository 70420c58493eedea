#pragma once

// Sine and cosine of a vector of doubles at once, to about one unit in the last place for |x|
// below 10^6; beyond that the error grows like the rounding of x itself. Powers of two to about
// one unit in the last place.
//
// Written with GCC's vector types so that the same source compiles to AVX-512 or AVX2 in the
// kernel's wider paths and to SSE2 instructions in its baseline path (NEON on ARM64). No libm
// call, no table.

#include <cstdint>
#include <cstring>

#define KV_ALWAYS_INLINE inline __attribute__((always_inline))

namespace Steinberg
{
namespace Vst
{
namespace vectormath
{

// A vector of N doubles.
template <int N> struct VecOf
{
    typedef double Type __attribute__((vector_size(8 * N)));
};
typedef VecOf<2>::Type Vec2;
typedef VecOf<4>::Type Vec4;
constexpr int kLanes = 4; // of a Vec4

// The vector of 64-bit integers a comparison of two V gives.
template <typename V> using MaskOf = decltype(V{} < V{});

template <typename V = Vec4> KV_ALWAYS_INLINE V load(const double* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename V> KV_ALWAYS_INLINE void store(double* p, const V& v)
{
    std::memcpy(p, &v, sizeof v);
}

// Flips the sign of the lanes whose mask bit 63 is set.
template <typename V> KV_ALWAYS_INLINE V flipSign(const V& x, const MaskOf<V>& signMask)
{
    return reinterpret_cast<V>(reinterpret_cast<MaskOf<V>>(x) ^ signMask);
}

// |x| lane by lane (NaN stays NaN).
template <typename V> KV_ALWAYS_INLINE V abs(const V& x)
{
    return reinterpret_cast<V>(reinterpret_cast<MaskOf<V>>(x) & ~(MaskOf<V>{} + INT64_MIN));
}

// x = k c + t for the multiple k of c nearest to x, c given by its inverse and in three parts
// (Cody and Waite): the first two have 33 significant bits, so k times either is exact for
// |k| < 2^20 and t keeps its accuracy despite the cancellation. Adding 1.5 * 2^52 rounds
// x / c to k and leaves k's low bits in the low bits of the mantissa, which `integer` gets.
template <typename V>
KV_ALWAYS_INLINE V reduce(const V& x, double inverse, double part1, double part2, double part3,
                          MaskOf<V>& integer)
{
    constexpr double kRoundingShift = 0x1.8p52;
    const V shifted = x * inverse + kRoundingShift;
    const V k = shifted - kRoundingShift;
    integer = reinterpret_cast<MaskOf<V>>(shifted);
    return ((x - k * part1) - k * part2) - k * part3;
}

// c0 + c1 z + ... + c7 z^7 (z2 = z^2, z4 = z^4). On x86-64 in Estrin's order, pairs first and
// then pairs of pairs: the longest chain of dependent steps is four multiply-adds instead of
// Horner's seven, so that a frame's series do not keep a CPU waiting when its reorder buffer
// cannot hold the next frame's work as well (pass 1 of the kernel is bound by these chains on
// such CPUs). On ARM64, whose cores the model finds bound by the number of operations instead,
// in Horner's order, which needs fewer.
template <typename V>
KV_ALWAYS_INLINE V series8(const V& z, const V& z2, const V& z4, double c0, double c1, double c2,
                           double c3, double c4, double c5, double c6, double c7)
{
#if defined(__aarch64__)
    (void)z2;
    (void)z4;
    return c0 + z * (c1 + z * (c2 + z * (c3 + z * (c4 + z * (c5 + z * (c6 + z * c7))))));
#else
    return ((c0 + c1 * z) + z2 * (c2 + c3 * z)) + z4 * ((c4 + c5 * z) + z2 * (c6 + c7 * z));
#endif
}

// Taylor series of sin t and cos t to t^17 and t^18: on |t| <= pi/4 the rest is below 1e-19.
template <typename V> KV_ALWAYS_INLINE V sinSeries(const V& t, const V& z) // z = t^2
{
    const V z2 = z * z;
    const V z4 = z2 * z2;
    return t + t * z *
                   series8(z, z2, z4, -1.0 / 6.0, 1.0 / 120.0, -1.0 / 5040.0, 1.0 / 362880.0,
                           -1.0 / 39916800.0, 1.0 / 6227020800.0, -1.0 / 1307674368000.0,
                           1.0 / 355687428096000.0);
}

template <typename V> KV_ALWAYS_INLINE V cosSeries(const V& z) // z = t^2
{
    const V z2 = z * z;
    const V z4 = z2 * z2;
    return 1.0 - 0.5 * z +
           z2 * series8(z, z2, z4, 1.0 / 24.0, -1.0 / 720.0, 1.0 / 40320.0, -1.0 / 3628800.0,
                        1.0 / 479001600.0, -1.0 / 87178291200.0, 1.0 / 20922789888000.0,
                        -1.0 / 6402373705728000.0);
}

template <typename V> KV_ALWAYS_INLINE void sinCos(const V& x, V& sinX, V& cosX)
{
    using Mask = MaskOf<V>;
    // x = k pi/2 + t with |t| <= pi/4.
    Mask quadrant;
    const V t = reduce(x, 0x1.45f306dc9c883p-1, 0x1.921fb544p0, 0x1.0b4611a6p-34,
                       0x1.3198a2e037073p-69, quadrant);
    const V z = t * t;
    const V sinT = sinSeries(t, z);
    const V cosT = cosSeries(z);

    // Quadrant k: sin x is sin t, cos t, -sin t, -cos t for k mod 4 = 0, 1, 2, 3.
    const Mask odd = (quadrant & 1) != 0;
    sinX = flipSign(odd ? cosT : sinT, (quadrant & 2) << 62);
    cosX = flipSign(odd ? sinT : cosT, ((quadrant + 1) & 2) << 62);
}

// pi/2 and pi as a double and the rest.
constexpr double kHalfPi = 0x1.921fb54442d18p0;
constexpr double kHalfPiRest = 0x1.1a62633145c07p-54;
constexpr double kPi = 0x1.921fb54442d18p1;
constexpr double kPiRest = 0x1.1a62633145c07p-53;

// sinCos for x in [0, pi/2] only, to the same accuracy for less: above pi/4 the series run on
// pi/2 - x, and sine and cosine trade places. pi/2 - x is exact there (its operands lie within
// a factor of two), so only the rest of pi/2 adds a rounding.
template <typename V> KV_ALWAYS_INLINE void sinCosQuarterTurn(const V& x, V& sinX, V& cosX)
{
    const MaskOf<V> upper = x > 0.5 * kHalfPi;
    const V t = upper ? (kHalfPi - x) + kHalfPiRest : x;
    const V z = t * t;
    const V sinT = sinSeries(t, z);
    const V cosT = cosSeries(z);
    sinX = upper ? cosT : sinT;
    cosX = upper ? sinT : cosT;
}

// sin x for x in [0, pi] only: above pi/2 the series runs on pi - x (exact there, as above), so
// one longer series covers the range without a choice between two.
template <typename V> KV_ALWAYS_INLINE V sinHalfTurn(const V& x)
{
    const V t = x > kHalfPi ? (kPi - x) + kPiRest : x;
    // Taylor series to t^21: on |t| <= pi/2 the rest is below 2e-18. Its first two terms go in
    // Horner's order, which keeps the last bit here where t z reaches 2.5; the eight after them
    // in series8's.
    const V z = t * t;
    const V z2 = z * z;
    const V z4 = z2 * z2;
    const V tail = series8(z, z2, z4, -1.0 / 5040.0, 1.0 / 362880.0, -1.0 / 39916800.0,
                           1.0 / 6227020800.0, -1.0 / 1307674368000.0, 1.0 / 355687428096000.0,
                           -1.0 / 121645100408832000.0, 1.0 / 51090942171709440000.0);
    return t + t * z * (-1.0 / 6.0 + z * (1.0 / 120.0 + z * tail));
}

// 2^x lane by lane, for x without NaN: 0 below -1022, 2^1023 and a little above 1023.
template <typename V> KV_ALWAYS_INLINE V exp2(const V& x)
{
    // x = k + f with the integer k nearest to x, |f| <= 1/2.
    const V clamped = x < -1022.0 ? V{} - 1022.0 : (x > 1023.0 ? V{} + 1023.0 : x);
    constexpr double kRoundingShift = 0x1.8p52;
    const V shifted = clamped + kRoundingShift;
    const V k = shifted - kRoundingShift;
    const V f = clamped - k;

    // 2^f = e^(f ln 2) by its Taylor series, the coefficients (ln 2)^n / n!, to f^13: on
    // |f| <= 1/2 the rest is below 1e-17.
    const V p =
        1.0 +
        f * (0x1.62e42fefa39efp-1 +
             f * (0x1.ebfbdff82c58fp-3 +
                  f * (0x1.c6b08d704a0c0p-5 +
                       f * (0x1.3b2ab6fba4e77p-7 +
                            f * (0x1.5d87fe78a6731p-10 +
                                 f * (0x1.430912f86c787p-13 +
                                      f * (0x1.ffcbfc588b0c7p-17 +
                                           f * (0x1.62c0223a5c824p-20 +
                                                f * (0x1.b5253d395e7c4p-24 +
                                                     f * (0x1.e4cf5158b8ecap-28 +
                                                          f * (0x1.e8cac7351bb25p-32 +
                                                               f * (0x1.c3bd650fc2986p-36 +
                                                                    f * 0x1.816193166d0f9p-40))))))))))));

    // 2^k from its exponent bits: the low bits of `shifted` hold k.
    const MaskOf<V> exponent = (reinterpret_cast<MaskOf<V>>(shifted) + 1023) << 52;
    const V result = p * reinterpret_cast<V>(exponent);
    return x < -1022.0 ? V{} : result;
}

} // namespace vectormath
} // namespace Vst
} // namespace Steinberg
