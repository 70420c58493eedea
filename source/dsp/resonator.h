#pragma once

#include <cmath>

namespace Steinberg
{
namespace Vst
{

// The low-pass path: a two-pole resonator tuned to the angle w (radians per sample),
//     H(z) = g / (1 + c z^-1 + r z^-2),   g = 1 + c + r,
// so its gain at 0 Hz is exactly 1. inverseQ sets the damping: the smaller, the higher the
// resonance peak at w. Stable while sin(inverseQ * w) > 0, which keeps r in [0, 1).
struct LowPassCoefficients
{
    double g;
    double c;
    double r;
};

inline LowPassCoefficients lowPassCoefficients(double w, double inverseQ)
{
    const double s = std::sin(inverseQ * w);
    const double r = (1.0 - s) / (s + 1.0);
    const double c = std::cos(w) * -4.0 * r / (r + 1.0);
    return {(r + 1.0) + c, c, r};
}

// The high-pass path: the same resonator computed once for a low prototype angle (1 Hz up to
// 192 kHz; denominator protoA1, protoA2), carried to a high-pass at the angle w by
// Constantinides' low-pass-to-high-pass transformation, z^-1 -> -(z^-1 - alpha) / (1 - alpha z^-1):
//     H(z) = b0 (1 - alpha z^-1)^2 / (1 + a1 z^-1 + a2 z^-2),
// a double zero at z = alpha just below 1 and gain 1 at half the sample rate. The mapping keeps
// the prototype's stability while |alpha| < 1, that is for 0 < w < pi.
struct HighPassCoefficients
{
    double b0;
    double b1;
    double b2;
    double a1;
    double a2;
};

inline double highPassAlpha(double w, double prototypeAngle)
{
    return std::cos((w + prototypeAngle) * 0.5) / std::cos((prototypeAngle - w) * 0.5);
}

inline HighPassCoefficients highPassCoefficients(double alpha, double protoA1, double protoA2)
{
    const double k = 1.0 / ((alpha * protoA2 + protoA1) * alpha + 1.0);
    const double b0 = k * (protoA1 + 1.0 + protoA2);
    return {b0, alpha * -2.0 * b0, b0 * (alpha * alpha),
            -(alpha * (2.0 * protoA2 + 2.0) + (alpha * alpha + 1.0) * protoA1) * k,
            ((alpha + protoA1) * alpha + protoA2) * k};
}

} // namespace Vst
} // namespace Steinberg
