#pragma once

// Settings in their plain units to the store's normalized values and back, as the parameters'
// ranges define them (linear but "Frequency", which is exponential), written out here so that
// the tests' own road from a setting to the sound shares nothing with the plug-in's.

#include "filteroracle.h"
#include "paramstore.h"

#include <array>
#include <cmath>

namespace kvtest
{

inline Steinberg::Vst::ParamStore storeOf(const PlainSettings& plain)
{
    Steinberg::Vst::ParamStore store;
    store.level = (plain.levelDb + 36.0) / 48.0;
    store.frequency = std::log10(plain.frequencyHz / 300.0);
    store.depth = plain.depthPercent / 100.0;
    store.degree = plain.degrees / 180.0;
    store.rate = plain.rateHz / 6.0;
    store.qFactor = plain.qFactorPercent / 100.0;
    store.mix = plain.mixPercent / 100.0;
    store.highPass = plain.highPass;
    store.bypass = plain.bypass;
    return store;
}

// The nine normalized values in parameter id order, as a host sends them ("HP" and "Bypass"
// as 0 or 1).
inline std::array<double, 9> normalizedValues(const PlainSettings& plain)
{
    const Steinberg::Vst::ParamStore s = storeOf(plain);
    return {s.level,
            s.frequency,
            s.depth,
            s.degree,
            s.rate,
            s.qFactor,
            s.mix,
            s.highPass ? 1.0 : 0.0,
            s.bypass ? 1.0 : 0.0};
}

inline PlainSettings plainOf(const Steinberg::Vst::ParamStore& store)
{
    PlainSettings plain;
    plain.levelDb = -36.0 + 48.0 * store.level;
    plain.frequencyHz = 300.0 * std::pow(10.0, store.frequency);
    plain.depthPercent = 100.0 * store.depth;
    plain.degrees = 180.0 * store.degree;
    plain.rateHz = 6.0 * store.rate;
    plain.qFactorPercent = 100.0 * store.qFactor;
    plain.mixPercent = 100.0 * store.mix;
    plain.highPass = store.highPass;
    plain.bypass = store.bypass;
    return plain;
}

} // namespace kvtest
