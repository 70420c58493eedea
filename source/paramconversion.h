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
inline double toNormalized(const ParamSpec& param, double plain)
{
    if (param.kind == ParamKind::Exponential)
        return exponentialToNormalized(param.minPlain, param.maxPlain, plain);
    return linearToNormalized(param.minPlain, param.maxPlain, plain);
}

inline double toPlain(const ParamSpec& param, double normalized)
{
    if (param.kind == ParamKind::Exponential)
        return exponentialToPlain(param.minPlain, param.maxPlain, normalized);
    return linearToPlain(param.minPlain, param.maxPlain, normalized);
}

} // namespace Vst
} // namespace Steinberg
