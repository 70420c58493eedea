#pragma once

// One stereo block as a host hands it to `process`: owned channel buffers, the
// bus records pointing at them, and the ProcessData around them.

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <array>
#include <vector>

namespace kvhost
{

template <typename Sample> struct AudioBlock
{
    static constexpr Steinberg::int32 kChannels = 2;

    explicit AudioBlock(Steinberg::int32 maxSamples)
    {
        for (int c = 0; c < kChannels; ++c)
        {
            in[c].assign(static_cast<size_t>(maxSamples), Sample(0));
            out[c].assign(static_cast<size_t>(maxSamples), Sample(0));
            inPtr[c] = in[c].data();
            outPtr[c] = out[c].data();
        }
        inBus.numChannels = outBus.numChannels = kChannels;
        setPointers(inBus, inPtr.data());
        setPointers(outBus, outPtr.data());
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = kSampleSize;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.numSamples = maxSamples;
    }

    // Process in place: the outputs point at the input buffers.
    void makeInPlace()
    {
        outPtr = inPtr;
        setPointers(outBus, outPtr.data());
    }

    static constexpr Steinberg::int32 kSampleSize =
        sizeof(Sample) == 4 ? Steinberg::Vst::kSample32 : Steinberg::Vst::kSample64;

    std::array<std::vector<Sample>, kChannels> in;
    std::array<std::vector<Sample>, kChannels> out;
    std::array<Sample*, kChannels> inPtr{};
    std::array<Sample*, kChannels> outPtr{};
    Steinberg::Vst::AudioBusBuffers inBus{};
    Steinberg::Vst::AudioBusBuffers outBus{};
    Steinberg::Vst::ProcessData data{};

  private:
    static void setPointers(Steinberg::Vst::AudioBusBuffers& bus, Sample** ptrs)
    {
        if constexpr (sizeof(Sample) == 4)
            bus.channelBuffers32 = ptrs;
        else
            bus.channelBuffers64 = ptrs;
    }
};

} // namespace kvhost
