#pragma once

// Bypass as both front doors play it: each input channel as it is, bit for bit, except a sample
// the engine would not take as audio either (beyond kMaxInput, infinite or NaN), which plays as
// silence here too, so that no such value reaches the host whether the plug-in runs or not.

#include "dsp/filterengine.h"

#include <cmath>
#include <cstddef>

namespace kv
{

// Hosts may share buffers between inputs and outputs in any arrangement (in place, crossed, an
// output on the other channel's input, both inputs on one buffer): both channels' samples of a
// frame are read before either output sample is written, so each output gets its own channel.
template <typename Sample>
void bypassStereo(const Sample* inLeft, const Sample* inRight, Sample* outLeft, Sample* outRight,
                  size_t frames)
{
    constexpr Sample limit = static_cast<Sample>(Steinberg::Vst::kMaxInput);
    for (size_t i = 0; i < frames; ++i)
    {
        const Sample left = inLeft[i];
        const Sample right = inRight[i];
        // NaN fails the comparison.
        outLeft[i] = std::fabs(left) <= limit ? left : Sample(0);
        outRight[i] = std::fabs(right) <= limit ? right : Sample(0);
    }
}

} // namespace kv
