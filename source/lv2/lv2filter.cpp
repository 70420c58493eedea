#include "lv2filter.h"

#include "bypasscopy.h"
#include "paramconversion.h"
#include "paramtable.h"

#include <algorithm>
#include <cstring>

namespace kv
{
namespace lv2
{

using namespace Steinberg::Vst;

namespace
{

uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void writeSilence(float* output, uint32_t sampleCount)
{
    if (output)
        std::memset(output, 0, sampleCount * sizeof(float));
}

// The engine takes a block length as int32_t.
constexpr uint32_t kLongestBlock = 1u << 30;

} // namespace

Lv2Filter::Lv2Filter(double rate) : sampleRate(rate)
{
    for (const ParamSpec& param : kParamTable)
    {
        setStoreValue(store, param.id, toNormalized(param, param.defaultPlain));
        takenBits[param.id] = bitsOf(static_cast<float>(param.defaultPlain));
    }
    // Well-defined even for a host that runs before activating.
    engine.resetEngine(store, sampleRate, kLevelMixSmoothingTime);
}

void Lv2Filter::connectPort(uint32_t port, void* data)
{
    if (port == kAudioInLeft || port == kAudioInRight)
        inputs[port - kAudioInLeft] = static_cast<const float*>(data);
    else if (port == kAudioOutLeft || port == kAudioOutRight)
        outputs[port - kAudioOutLeft] = static_cast<float*>(data);
    else if (port >= kNumAudioPorts && port < kNumPorts)
        controls[port - kNumAudioPorts] = static_cast<const float*>(data);
}

void Lv2Filter::activate()
{
    takeControls();
    engine.resetEngine(store, sampleRate, kLevelMixSmoothingTime);
    engineFresh = true;
}

bool Lv2Filter::takeControls()
{
    bool taken = false;
    for (const ParamSpec& param : kParamTable)
    {
        const float* control = controls[param.id];
        if (!control)
            continue;
        const float value = *control;
        if (bitsOf(value) == takenBits[param.id])
            continue;
        takenBits[param.id] = bitsOf(value);
        // Out of range and NaN end at the range's ends, as a VST 3 host's values do.
        setStoreValue(store, param.id, normalizedInRange(toNormalized(param, value)));
        taken = true;
    }
    return taken;
}

void Lv2Filter::run(uint32_t sampleCount)
{
    // The derived values are a function of the store alone: one update for all changes.
    if (takeControls())
        engine.updateCoefficients(store, false);
    if (sampleCount == 0)
        return;

    if (!inputs[0] || !inputs[1] || !outputs[0] || !outputs[1])
    {
        writeSilence(outputs[0], sampleCount);
        writeSilence(outputs[1], sampleCount);
        return;
    }

    // Bypass passes the input through, as the engine would take it; the engine stands still
    // meanwhile.
    if (store.bypass)
    {
        bypassStereo(inputs[0], inputs[1], outputs[0], outputs[1], sampleCount);
        return;
    }

    // The engine's first block since activate() starts from the values this run() sees: ports
    // written or connected after activate() have no sound before them to glide from.
    if (engineFresh)
    {
        engine.updateCoefficients(store, true);
        engineFresh = false;
    }
    for (uint32_t done = 0; done < sampleCount;)
    {
        const uint32_t frames = std::min(sampleCount - done, kLongestBlock);
        // The engine reads its inputs only; in place is fine.
        float* in[2] = {const_cast<float*>(inputs[0] + done), const_cast<float*>(inputs[1] + done)};
        float* out[2] = {outputs[0] + done, outputs[1] + done};
        engine.processBlock32(in, out, 2, static_cast<int32_t>(frames));
        done += frames;
    }
}

} // namespace lv2
} // namespace kv
