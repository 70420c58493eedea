#pragma once

#include "paramstore.h"
#include "dsp/coefficientqueue.h"

#include <cstdint>

namespace Steinberg
{
namespace Vst
{

// One channel's memories: its swept frequency and both filters.
struct ChannelState
{
    double sweepInput = 0.0;    // raw swept frequency of the previous sample, Hz
    double sweepSmoothed = 0.0; // swept frequency after the 15 Hz smoother, Hz: tunes both filters
    double lowPassY1 = 0.0;
    double lowPassY2 = 0.0;
    double highPassX1 = 0.0;
    double highPassX2 = 0.0;
    double highPassY1 = 0.0;
    double highPassY2 = 0.0;
};

// What the kernels let into their filters. A sample beyond kMaxInput (+60 dBFS) or not finite
// is no audio: it plays as silence, and its channel's filters start afresh after it instead of
// ringing with it for seconds. A filter memory beyond kMaxFilterMemory, which audio within
// kMaxInput never reaches, is cleared the same way.
inline constexpr double kMaxInput = 1e3;
inline constexpr double kMaxFilterMemory = 1e6;

// The level/mix smoothing time (ms) every front door of the plug-in runs the engine with.
inline constexpr double kLevelMixSmoothingTime = 5.0;

// Which compiled form of the kernels runs: one for any x86-64 CPU, one for AVX2 and FMA, one
// for AVX-512 (F, DQ, VL). On ARM64 the one for any CPU is the NEON (ASIMD) form, which every
// ARMv8-A CPU that runs Linux has: the only one there.
enum class KernelPath
{
    baseline,
    avx2,
    avx512,
};

// Whether this CPU can run the path.
bool kernelPathRuns(KernelPath path);

// The path's name, as KV_FILTER_KERNEL names it: "baseline", "avx2" or "avx512".
const char* kernelPathName(KernelPath path);

// The path a new engine takes: the one the environment variable KV_FILTER_KERNEL names, if this
// CPU runs it (to compare the paths in a host, or to step around a fault of one CPU's), else
// the fastest this CPU runs.
KernelPath chosenKernelPath();

// The stereo modulated filter: a sine LFO sweeps each channel's resonant low-pass and high-pass
// (the right channel's sweep ahead by phaseOffset), "HP" crossfades between them, and the result
// is mixed with the dry input and scaled by the output level.
//
// A plain object without heap memory or pointers. resetEngine must run before the kernels; the
// kernels allocate nothing, lock nothing and make no call outside this object. All members are
// public so that tests can follow every step.
class FilterEngine
{
  public:
    FilterEngine();

    // Start state for the sample rate (Hz) and the level/mix smoothing time (ms); ends with the
    // full update on the store.
    void resetEngine(const ParamStore& store, double sampleRate, double smoothingTime);

    // Derives the kernels' targets from the store. Only `full` (the end of a reset) also moves
    // the smoothed gain and mix to their targets and accepts the LFO increment as it is.
    void updateCoefficients(const ParamStore& store, bool full);

    // Exactly two channels are read and written, in place or not; numChannels is not used.
    // numSamples <= 0 returns at once and changes nothing.
    void processBlock32(float** inputs, float** outputs, int32_t numChannels, int32_t numSamples);
    void processBlock64(double** inputs, double** outputs, int32_t numChannels, int32_t numSamples);

    // Chosen at construction (chosenKernelPath); tests and benchmarks may pin it.
    KernelPath kernelPath;

    // Sample-rate constants, set by resetEngine.
    double hzToRad;          // radians per sample of 1 Hz
    double smoothPole;       // share of the old value the level/mix smoother keeps per sample
    double smoothInput;      // 1 - smoothPole
    double sweepSmoothPole;  // pole of the 15 Hz swept-frequency smoother
    double sweepSmoothInput; // its input weight
    double crossfadeStep;    // crossfade weight change per sample: 10 ms for a full crossfade
    double nyquist;          // Hz
    // Radians per sample the high-pass prototype is tuned to: 1 Hz up to 192 kHz, higher above
    // (see resetEngine).
    double prototypeAngle;
    double sinHalfPrototypeAngle; // sin and cos of prototypeAngle / 2, for the high-pass alpha
    double cosHalfPrototypeAngle;
    double cosPrototypeAngle;

    // Derived from the store by updateCoefficients.
    double centerFrequency; // Hz
    double sweepDepth;      // share of centerFrequency the sweep moves up and down
    double phaseOffset;     // radians the right channel's LFO runs ahead
    double sinPhaseOffset;
    double cosPhaseOffset;
    double lfoIncrement; // radians per sample
    double inverseQ;
    double protoA1; // the high-pass prototype's denominator
    double protoA2;
    double maxTuningAngle; // radians per sample: the highest angle both filters stay stable at
    double gainTarget;     // linear
    double mixTarget;      // wet share
    bool crossfadeActive;
    bool crossfadeToHighPass;

    // State carried from sample to sample.
    int64_t lfoCounter;      // samples in units of lastLfoIncrement; the LFO phase is unbounded
    double lastLfoIncrement; // the increment lfoCounter counts in
    ChannelState channels[2];
    double lowPassWeight;
    double highPassWeight;
    double smoothedGain;
    double smoothedMix;

    // The swept filters' coefficients of the coming frames, computed ahead by the kernel.
    CoefficientQueue coefficientQueue;

  private:
    void followLfoRate();
};

} // namespace Vst
} // namespace Steinberg
