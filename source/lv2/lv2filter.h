#pragma once

// One instance of the LV2 plug-in: the engine and parameter store the VST 3 processor runs,
// fed from the host's ports. Control ports carry plain values; they are converted to the
// store's normalized values by the parameters' own conversions and taken at the start of each
// run(), as the VST 3 processor takes a block's parameter changes.

#include "lv2ports.h"

#include "paramstore.h"
#include "dsp/filterengine.h"

#include <array>
#include <cstdint>

namespace kv
{
namespace lv2
{

class Lv2Filter
{
  public:
    // The sample rate must be one isAcceptedSampleRate takes.
    explicit Lv2Filter(double sampleRate);

    // Any port, at any time; ports the plug-in does not have are ignored.
    void connectPort(uint32_t port, void* data);
    // Starts the engine afresh; its sound starts from the control values of the first run().
    void activate();
    // Allocates nothing, locks nothing. Every output sample is written, also when an input or
    // control port is missing.
    void run(uint32_t sampleCount);

  private:
    // Takes the control ports that changed since the last call into the store; answers
    // whether any did.
    bool takeControls();

    Steinberg::Vst::FilterEngine engine;
    // Whether the engine has not played since it was last reset (instantiation, activate()).
    bool engineFresh = true;
    Steinberg::Vst::ParamStore store;
    double sampleRate;
    std::array<const float*, 2> inputs{};
    std::array<float*, 2> outputs{};
    std::array<const float*, Steinberg::Vst::kNumParams> controls{};
    // The bits of each control's value as last taken; a NaN bit pattern no port holds at first.
    std::array<uint32_t, Steinberg::Vst::kNumParams> takenBits{};
};

} // namespace lv2
} // namespace kv
