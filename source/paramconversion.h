#pragma once

// Between a parameter's plain value (in its own unit) and the normalized 0..1 value that VST 3
// hosts and the store work with. The controller's parameter classes and the LV2 ports, which
// carry plain values, both convert here, so the two formats cannot drift apart.

#include "paramtable.h"

#include <cmath>

namespace Steinberg
{
namespace Vst
{

inline double linearToPlain(double minPlain, double maxPlain, double normalized)
{
    return normalized * (maxPlain - minPlain) + minPlain;
}

inline double linearToNormalized(double minPlain, double maxPlain, double plain)
{
    return (plain - minPlain) / (maxPlain - minPlain);
}

// plain = min * exp(v * ln(max / min)); unclamped.
inline double exponentialToPlain(double minPlain, double maxPlain, double normalized)
{
    return minPlain * std::exp(normalized * std::log(maxPlain / minPlain));
}

// v = ln(plain / min) / ln(max / min); unclamped for positive plain values. Zero, negative and
// NaN values have no logarithm: they give the bottom of the range, and infinity the top, never
// a non-finite value.
inline double exponentialToNormalized(double minPlain, double maxPlain, double plain)
{
    if (!(plain > 0.0))
        return 0.0;
    if (std::isinf(plain))
        return 1.0;
    return std::log(plain / minPlain) / std::log(maxPlain / minPlain);
}

// A switch's plain value is its normalized one (0 or 1).
inline double toNormalized(const ParamSpec& spec, double plain)
{
    if (spec.kind == ParamKind::Exponential)
        return exponentialToNormalized(spec.minPlain, spec.maxPlain, plain);
    return linearToNormalized(spec.minPlain, spec.maxPlain, plain);
}

inline double toPlain(const ParamSpec& spec, double normalized)
{
    if (spec.kind == ParamKind::Exponential)
        return exponentialToPlain(spec.minPlain, spec.maxPlain, normalized);
    return linearToPlain(spec.minPlain, spec.maxPlain, normalized);
}

} // namespace Vst
} // namespace Steinberg
