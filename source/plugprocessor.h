#pragma once

// The audio-processing component: a thin frame around the filter engine. It
// takes the host's parameter changes at the start of each block, then runs the
// engine, copies the block through on bypass, or passes silence on.

#include "paramstore.h"
#include "triplebuffer.h"
#include "dsp/filterengine.h"

#include "public.sdk/source/vst/vstaudioeffect.h"

#include <cstdint>

namespace Steinberg
{
namespace Vst
{

class PlugProcessor : public AudioEffect
{
  public:
    PlugProcessor();

    // The factory's creation function; null (out of memory) rather than an exception.
    static FUnknown* createInstance(void* /*context*/);

    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
    // Messages from the peer are answered, never acted on.
    tresult PLUGIN_API notify(IMessage* message) SMTG_OVERRIDE;
    tresult PLUGIN_API setActive(TBool state) SMTG_OVERRIDE;
    tresult PLUGIN_API setState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API getState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) SMTG_OVERRIDE;
    tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) SMTG_OVERRIDE;
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) SMTG_OVERRIDE;
    tresult PLUGIN_API process(ProcessData& data) SMTG_OVERRIDE;

    // Engine operations, forwarded to the engine with the frame's store and rates.
    void resetEngine() { engine.resetEngine(store, sampleRate, smoothingTime); }
    void updateCoefficients(bool full) { engine.updateCoefficients(store, full); }

    // For tests: what the audio thread works with.
    const ParamStore& currentStore() const { return store; }
    const FilterEngine& currentEngine() const { return engine; }
    double currentSampleRate() const { return sampleRate; }

  protected:
    // A state record on its way between the main thread and the audio thread.
    struct StoreSnapshot
    {
        ParamStore store;
        uint64_t stateSerial = 0; // which setState it carries (0: none yet)
    };

    // Takes the last point of each of the `count` queues into the store; answers whether any
    // queue was there.
    bool takeParameterChanges(IParameterChanges* changes, int32 count);
    bool takePendingState();
    void publishStore();

    ParamStore store;
    double sampleRate = 44100.0;                   // Hz
    double smoothingTime = kLevelMixSmoothingTime; // ms
    FilterEngine engine;
    // Whether the engine has not played since its last reset. Settings that arrive after the
    // reset and before its first block (with that block, in a block without samples, as a state)
    // are where its sound starts, not a glide from those it was reset with.
    bool engineFresh = true;

    // While the component is active, `store` and the engine belong to the audio
    // thread: setState hands its record over through `incoming`, and the audio
    // thread publishes the store it works with through `outgoing` for getState.
    bool active = false;
    uint64_t stateSerial = 0;   // main thread: serial of the last setState
    uint64_t appliedSerial = 0; // audio thread: serial of the last state taken
    ParamStore lastSetStore;    // main thread: the last record setState read
    kv::TripleBuffer<StoreSnapshot> incoming;
    kv::TripleBuffer<StoreSnapshot> outgoing;
};

} // namespace Vst
} // namespace Steinberg
