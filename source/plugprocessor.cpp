#include "plugprocessor.h"

#include "bypasscopy.h"
#include "hostboundary.h"
#include "messages.h"
#include "paramtable.h"
#include "plugids.h"
#include "samplerates.h"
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

FUnknown* PlugProcessor::createInstance(void* /*context*/)
{
    return kv::guarded(static_cast<FUnknown*>(nullptr),
                       []() -> FUnknown*
                       { return static_cast<IAudioProcessor*>(new PlugProcessor); });
}

tresult PLUGIN_API PlugProcessor::initialize(FUnknown* context)
{
    // One pair of buses, however often a host initializes without terminating in between
    // (the base refuses only a second non-null context).
    if (!audioInputs.empty() || !audioOutputs.empty())
        return kResultFalse;
    if (AudioEffect::initialize(context) != kResultOk)
        return kResultFalse;

    const tresult added = kv::guarded(kOutOfMemory,
                                      [this]
                                      {
                                          addAudioInput(STR16("AudioInput"), SpeakerArr::kStereo,
                                                        kMain, BusInfo::kDefaultActive);
                                          addAudioOutput(STR16("AudioOutput"), SpeakerArr::kStereo,
                                                         kMain, BusInfo::kDefaultActive);
                                          return kResultOk;
                                      });
    if (added != kResultOk)
    {
        // Back to where the call found the component: no buses, no host context.
        AudioEffect::terminate();
        return added;
    }
    sampleRate = 44100.0;
    smoothingTime = kLevelMixSmoothingTime;
    return kResultOk;
}

tresult PLUGIN_API PlugProcessor::notify(IMessage* message)
{
    return kv::answerMessage(message);
}

tresult PLUGIN_API PlugProcessor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                     SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns < 0 || numOuts < 0)
        return kInvalidArgument;
    // Exactly our one input and one output bus, each with two channels: the engine is
    // strictly stereo.
    if (numIns != 1 || numOuts != 1 || !inputs || !outputs)
        return kResultFalse;
    if (SpeakerArr::getChannelCount(inputs[0]) != 2 || SpeakerArr::getChannelCount(outputs[0]) != 2)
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
    // A refused setup changes nothing: neither the rate of the next reset nor the setup kept.
    if (!isAcceptedSampleRate(setup.sampleRate) ||
        canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    sampleRate = setup.sampleRate;
    return AudioEffect::setupProcessing(setup);
}

tresult PLUGIN_API PlugProcessor::setActive(TBool state)
{
    if (state)
    {
        // Processing has stopped (the host does not process while it activates): a record set
        // since the last block is the store the engine starts from.
        takePendingState();
        resetEngine();
        engineFresh = true;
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

bool PlugProcessor::takeParameterChanges(IParameterChanges* changes, int32 count)
{
    bool taken = false;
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
        if (points <= 0 || queue->getPoint(points - 1, sampleOffset, value) != kResultOk)
            continue;
        setStoreValue(store, id, value);
    }
    return taken;
}

namespace
{

// Channel pointers of one bus for the block's sample size; null when the host
// gave none.
void** channelPointers(const AudioBusBuffers& bus, bool is32)
{
    return is32 ? reinterpret_cast<void**>(bus.channelBuffers32)
                : reinterpret_cast<void**>(bus.channelBuffers64);
}

// The silence flags of channels [0, channels).
uint64 channelMask(int32 channels)
{
    if (channels <= 0)
        return 0;
    return channels >= 64 ? ~uint64(0) : (uint64(1) << channels) - 1;
}

// Fills the bus's channels from `first` on with silence and flags them silent.
void writeSilence(AudioBusBuffers& bus, bool is32, size_t bytes, int32 first = 0)
{
    if (void** channels = channelPointers(bus, is32))
        for (int32 c = first; c < bus.numChannels; ++c)
            if (channels[c])
                std::memset(channels[c], 0, bytes);
    bus.silenceFlags |= channelMask(bus.numChannels) & ~channelMask(first);
}

// Whether the block carries the two input and two output channels the engine needs.
bool hasStereoPair(const AudioBusBuffers* in, const AudioBusBuffers& out, bool is32)
{
    if (!in || in->numChannels < 2 || out.numChannels < 2)
        return false;
    void** inputs = channelPointers(*in, is32);
    void** outputs = channelPointers(out, is32);
    return inputs && outputs && inputs[0] && inputs[1] && outputs[0] && outputs[1];
}

} // namespace

tresult PLUGIN_API PlugProcessor::process(ProcessData& data)
{
    // 1. Parameters: a state set on the main thread first, then this block's changes.
    bool storeChanged = takePendingState();
    const int32 queues =
        data.inputParameterChanges ? data.inputParameterChanges->getParameterCount() : 0;
    if (queues > 0)
    {
        // The derived values are a function of the store alone: one update after the last
        // queue gives what an update after every queue would, for a fraction of the cost.
        if (takeParameterChanges(data.inputParameterChanges, queues))
            updateCoefficients(false);
        storeChanged = true;
    }
    if (storeChanged)
        publishStore();

    // 2. Audio, if there is any. From here on every output channel the host handed over is
    //    written, processed or silent: stale host memory must never be played.
    if (data.numSamples <= 0 || data.numOutputs <= 0 || !data.outputs)
        return kResultOk;
    // The block's own sample size decides the byte length, not the last setup.
    const bool is32 = data.symbolicSampleSize == kSample32;
    const size_t bytes = static_cast<size_t>(data.numSamples) * (is32 ? 4 : 8);
    // Buses we never declared get silence.
    for (int32 b = 1; b < data.numOutputs; ++b)
    {
        data.outputs[b].silenceFlags = 0;
        writeSilence(data.outputs[b], is32, bytes);
    }

    AudioBusBuffers& out = data.outputs[0];
    AudioBusBuffers* in = data.numInputs > 0 && data.inputs ? &data.inputs[0] : nullptr;
    out.silenceFlags = 0;
    if (!hasStereoPair(in, out, is32))
    {
        writeSilence(out, is32, bytes);
        return kResultOk;
    }
    void** inputs = channelPointers(*in, is32);
    void** outputs = channelPointers(out, is32);
    // Channels both buses carry; the engine works on the first two.
    const int32 shared = std::min(in->numChannels, out.numChannels);

    // 3. Silence passes on, only when every input channel is silent. A channel processed in
    //    place already holds its silence.
    const uint64 allInputs = channelMask(in->numChannels);
    if ((in->silenceFlags & allInputs) == allInputs)
    {
        for (int32 c = 0; c < shared; ++c)
            if (outputs[c] && outputs[c] != inputs[c])
                std::memset(outputs[c], 0, bytes);
        writeSilence(out, is32, bytes, shared);
        out.silenceFlags |= in->silenceFlags;
        return kResultOk;
    }

    // 4. Bypass passes the stereo pair through, as the engine would take it; the engine stands
    //    still meanwhile. Channels beyond the pair are silent, as when the engine runs.
    if (store.bypass)
    {
        const auto frames = static_cast<size_t>(data.numSamples);
        if (is32)
            kv::bypassStereo(in->channelBuffers32[0], in->channelBuffers32[1],
                             out.channelBuffers32[0], out.channelBuffers32[1], frames);
        else
            kv::bypassStereo(in->channelBuffers64[0], in->channelBuffers64[1],
                             out.channelBuffers64[0], out.channelBuffers64[1], frames);
        writeSilence(out, is32, bytes, 2);
        return kResultOk;
    }

    // The engine's first block since its reset starts from this block's values: until now there
    // was no sound to glide from.
    if (engineFresh)
    {
        updateCoefficients(true);
        engineFresh = false;
    }
    if (is32)
        engine.processBlock32(in->channelBuffers32, out.channelBuffers32, 2, data.numSamples);
    else
        engine.processBlock64(in->channelBuffers64, out.channelBuffers64, 2, data.numSamples);
    writeSilence(out, is32, bytes, 2);
    return kResultOk;
}

} // namespace Vst
} // namespace Steinberg
