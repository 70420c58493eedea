#include "plugprocessor.h"

#include "paramtable.h"
#include "plugids.h"
#include "statestream.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Steinberg
{
namespace Vst
{

PlugProcessor::PlugProcessor()
{
    setControllerClass(kControllerClassUID);
    // Keeps the engine well-defined even for a host that processes before activating.
    resetEngine();
}

tresult PLUGIN_API PlugProcessor::initialize(FUnknown* context)
{
    if (AudioEffect::initialize(context) != kResultOk)
        return kResultFalse;

    addAudioInput(STR16("AudioInput"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
    addAudioOutput(STR16("AudioOutput"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
    sampleRate = 44100.0;
    smoothingTime = 5.0;
    return kResultOk;
}

tresult PLUGIN_API PlugProcessor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                     SpeakerArrangement* outputs, int32 numOuts)
{
    // Only two-channel layouts: the engine is strictly stereo.
    if (numIns != 0 && (!inputs || SpeakerArr::getChannelCount(inputs[0]) != 2))
        return kResultFalse;
    if (numOuts != 0 && (!outputs || SpeakerArr::getChannelCount(outputs[0]) != 2))
        return kResultFalse;
    return AudioEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
}

tresult PLUGIN_API PlugProcessor::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue
                                                                              : kResultFalse;
}

tresult PLUGIN_API PlugProcessor::setupProcessing(ProcessSetup& setup)
{
    // A rate the engine cannot divide by is refused before anything changes.
    if (!std::isfinite(setup.sampleRate) || setup.sampleRate <= 0.0)
        return kResultFalse;
    sampleRate = setup.sampleRate;
    return AudioEffect::setupProcessing(setup);
}

tresult PLUGIN_API PlugProcessor::setActive(TBool state)
{
    if (state)
    {
        resetEngine();
        // The audio thread starts from the store as it stands now.
        appliedSerial = stateSerial;
        publishStore();
        active = true;
    }
    else if (active)
    {
        active = false;
        // The audio thread has stopped: a state it never took is applied here.
        takePendingState();
    }
    return kResultOk;
}

tresult PLUGIN_API PlugProcessor::setState(IBStream* state)
{
    ParamStore loaded;
    const tresult result = readState(loaded, state);
    if (!active)
    {
        if (result == kResultOk)
            store = loaded;
        updateCoefficients(false);
        return result;
    }
    if (result == kResultOk)
    {
        lastSetStore = loaded;
        incoming.writeSlot() = {loaded, ++stateSerial};
        incoming.publish();
    }
    return result;
}

tresult PLUGIN_API PlugProcessor::getState(IBStream* state)
{
    if (!active)
        return writeState(store, state);

    outgoing.take();
    const StoreSnapshot& published = outgoing.readSlot();
    // A record set but not yet taken by the audio thread is the newest state.
    return writeState(published.stateSerial < stateSerial ? lastSetStore : published.store, state);
}

bool PlugProcessor::takePendingState()
{
    if (!incoming.take())
        return false;
    store = incoming.readSlot().store;
    appliedSerial = incoming.readSlot().stateSerial;
    updateCoefficients(false);
    return true;
}

void PlugProcessor::publishStore()
{
    outgoing.writeSlot() = {store, appliedSerial};
    outgoing.publish();
}

bool PlugProcessor::takeParameterChanges(IParameterChanges* changes)
{
    bool taken = false;
    const int32 count = changes->getParameterCount();
    for (int32 i = 0; i < count; ++i)
    {
        IParamValueQueue* queue = changes->getParameterData(i);
        if (!queue)
            continue;
        taken = true;

        const ParamID id = queue->getParameterId();
        const int32 points = queue->getPointCount();
        int32 sampleOffset = 0;
        ParamValue value = 0.0;
        // Only the last point counts, from the start of the block.
        if (points > 0 && queue->getPoint(points - 1, sampleOffset, value) == kResultOk)
        {
            switch (id)
            {
            case kLevelId:
                store.level = value;
                break;
            case kFrequencyId:
                store.frequency = value;
                break;
            case kDepthId:
                store.depth = value;
                break;
            case kDegreeId:
                store.degree = value;
                break;
            case kRateId:
                store.rate = value;
                break;
            case kQFactorId:
                store.qFactor = value;
                break;
            case kMixId:
                store.mix = value;
                break;
            case kHighPassId:
                store.highPass = switchIsOn(value);
                break;
            case kBypassId:
                store.bypass = switchIsOn(value);
                break;
            default:
                break;
            }
        }
    }
    return taken;
}

namespace
{

// Channel pointers of one bus for the block's sample size; null when the host
// gave none.
void** channelPointers(AudioBusBuffers& bus, bool is32)
{
    return is32 ? reinterpret_cast<void**>(bus.channelBuffers32)
                : reinterpret_cast<void**>(bus.channelBuffers64);
}

uint64 channelMask(int32 channels)
{
    return channels >= 64 ? ~uint64(0) : (uint64(1) << channels) - 1;
}

} // namespace

tresult PLUGIN_API PlugProcessor::process(ProcessData& data)
{
    // 1. Parameters: a state set on the main thread first, then this block's changes.
    bool storeChanged = takePendingState();
    if (data.inputParameterChanges && data.inputParameterChanges->getParameterCount() > 0)
    {
        // The derived values are a function of the store alone: one update after the last
        // queue gives what an update after every queue would, for a fraction of the cost.
        if (takeParameterChanges(data.inputParameterChanges))
            updateCoefficients(false);
        storeChanged = true;
    }
    if (storeChanged)
        publishStore();

    // 2. Audio, if there is any.
    if (data.numInputs <= 0 || data.numOutputs <= 0 || !data.inputs || !data.outputs)
        return kResultOk;
    if (data.numSamples <= 0)
        return kResultOk;

    AudioBusBuffers& in = data.inputs[0];
    AudioBusBuffers& out = data.outputs[0];
    const bool is32 = data.symbolicSampleSize == kSample32;
    void** inputs = channelPointers(in, is32);
    void** outputs = channelPointers(out, is32);
    // Never more channels than both buses carry; the engine needs two.
    const int32 channels = std::min(in.numChannels, out.numChannels);
    if (!inputs || !outputs || channels < 2)
        return kResultOk;
    for (int32 c = 0; c < channels; ++c)
        if (!inputs[c] || !outputs[c])
            return kResultOk;

    // The block's own sample size decides the byte length, not the last setup.
    const size_t bytes = static_cast<size_t>(data.numSamples) * (is32 ? 4 : 8);

    // 3. Silence passes on, only when every input channel is silent.
    const uint64 allChannels = channelMask(in.numChannels);
    if ((in.silenceFlags & allChannels) == allChannels)
    {
        out.silenceFlags = in.silenceFlags;
        for (int32 c = 0; c < channels; ++c)
            if (outputs[c] != inputs[c])
                std::memset(outputs[c], 0, bytes);
        return kResultOk;
    }
    out.silenceFlags = 0;

    // 4. Bypass copies through; the engine stands still meanwhile.
    if (store.bypass)
    {
        for (int32 c = 0; c < channels; ++c)
            if (outputs[c] != inputs[c])
                std::memcpy(outputs[c], inputs[c], bytes);
        return kResultOk;
    }

    if (is32)
        engine.processBlock32(in.channelBuffers32, out.channelBuffers32, channels, data.numSamples);
    else
        engine.processBlock64(in.channelBuffers64, out.channelBuffers64, channels, data.numSamples);
    return kResultOk;
}

} // namespace Vst
} // namespace Steinberg
