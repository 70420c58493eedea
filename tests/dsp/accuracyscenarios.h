#pragma once

// The parameter runs the accuracy tests hold the engine to, shared with the tests that compare
// the plug-in's output across builds. Each store holds for an equal part of the input.

#include "paramstore.h"

#include <vector>

namespace kvtest
{

using Steinberg::Vst::ParamStore;

// Ten parts through the corners of the range (one second each at 44.1 kHz).
inline std::vector<ParamStore> tenSecondsOfChanges()
{
    std::vector<ParamStore> stores(10);
    stores[1].qFactor = 1.0;
    stores[1].depth = 1.0;
    stores[1].rate = 1.0;
    stores[2] = stores[1];
    stores[2].highPass = true;
    stores[3] = stores[2];
    stores[3].frequency = 1.0;
    stores[4] = stores[3];
    stores[4].frequency = 0.0;
    stores[4].qFactor = 0.0;
    stores[5].highPass = false;
    stores[5].mix = 0.5;
    stores[5].level = 0.9;
    stores[6] = stores[5];
    stores[6].rate = 0.0;
    stores[7].rate = 0.5;
    stores[7].degree = 1.0;
    stores[7].depth = 1.0;
    stores[8] = stores[7];
    stores[8].highPass = true;
    stores[8].qFactor = 1.0;
    stores[9].degree = 0.0;
    stores[9].frequency = 0.3;
    return stores;
}

// The widest fastest sweeps: least resonance at the top of the range (the resonator's largest
// angle) in low-pass and high-pass, then the lowest sweep with most resonance.
inline std::vector<ParamStore> rangeCorners()
{
    std::vector<ParamStore> stores(3);
    for (ParamStore& s : stores)
    {
        s.depth = 1.0;
        s.rate = 1.0;
    }
    stores[0].frequency = 1.0;
    stores[0].qFactor = 0.0;
    stores[1] = stores[0];
    stores[1].highPass = true;
    stores[2].frequency = 0.0;
    stores[2].qFactor = 1.0;
    return stores;
}

} // namespace kvtest
