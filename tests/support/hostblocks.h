#pragma once

// Blocks a test hands to a processor as a host would: one that carries only parameter changes,
// and inputs filled with noise.

#include "audioblock.h"
#include "parameterchanges.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <cstdint>

namespace kvtest
{

// `changes` in a block without samples, as a host sends automation while its transport stands.
inline Steinberg::tresult processChangesOnly(Steinberg::Vst::IAudioProcessor& processor,
                                             kvhost::ParameterChanges& changes)
{
    kvhost::AudioBlock<float> block(1);
    block.data.numSamples = 0;
    block.data.inputParameterChanges = &changes;
    return processor.process(block.data);
}

// Fills every input channel with white noise in [-amplitude, amplitude) from the linear
// congruential generator state `seed`, which it advances.
template <typename Sample>
void fillNoise(kvhost::AudioBlock<Sample>& block, uint32_t& seed, double amplitude = 1.0)
{
    for (auto& channel : block.in)
        for (Sample& v : channel)
        {
            seed = seed * 1664525u + 1013904223u;
            v = static_cast<Sample>(amplitude * (static_cast<int32_t>(seed) / 2147483648.0));
        }
}

// The same noise on every call.
template <typename Sample> void fillNoise(kvhost::AudioBlock<Sample>& block)
{
    uint32_t seed = 12345;
    fillNoise(block, seed);
}

} // namespace kvtest
