#pragma once

namespace Steinberg
{
namespace Vst
{

// The nine parameter values as the processor last received them, in normalized
// form and in id order. Values are kept exactly as received: no clamping, no
// conversion (the engine derives its own quantities from them).
struct ParamStore
{
    double level = 0.75;         // 0 dB
    double frequency = 0.823909; // 2000 Hz, rounded to six places
    double depth = 0.5;          // 50 %
    double degree = 0.5;         // 90 deg
    double rate = 0.666667;      // 4 Hz, rounded to six places
    double qFactor = 0.7;        // 70 %
    double mix = 1.0;            // 100 % wet
    bool highPass = false;
    bool bypass = false;
};

} // namespace Vst
} // namespace Steinberg
