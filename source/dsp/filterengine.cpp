#include "dsp/filterengine.h"

#include "dsp/filterkernel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Steinberg
{
namespace Vst
{

namespace
{

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// Limits for what the store can hold beyond 0..1. None of them is reached by values in 0..1 at
// 44.1 kHz or above; each keeps a formula where it still has a finite, stable result.
//
// Hz, the range's lower end. Much lower, the high-pass tuning nears its 1 Hz prototype, where
// its coefficients lose their precision; at 0 Hz both filters have their poles on z = 1.
constexpr double kMinCenterFrequency = 300.0;
constexpr double kMaxSweepDepth = 0.9; // below 1 the swept frequency stays above 0 Hz
// The resonator's poles leave the unit circle where sin(inverseQ * w) turns negative, at
// inverseQ * w = pi. The parameter range reaches 2.71 at 44.1 kHz ("Q Factor" 0 %, 5700 Hz).
constexpr double kMaxResonatorAngle = 2.8;
// The high-pass mapping needs |alpha| < 1, which holds below w = pi.
constexpr double kMaxHighPassAngle = 0.9 * kPi;
// Up to this rate the high-pass prototype is tuned to 1 Hz. Its mapping to the swept frequency
// w has alpha = 1 - epsilon with epsilon about w * prototypeAngle / 2, and the coefficients are
// formed from terms near 1 whose differences are of the size of epsilon: at a given swept
// frequency, each doubling of the rate loses two more bits of them. At 768 kHz the rounding
// alone moves the poles of a high-pass tuned below a few hundred hertz outside the unit circle.
// Above this rate the prototype rises with the square of the rate, so that epsilon, and with it
// the rounding, stays what it is here; the prototype still lies far below every swept frequency.
constexpr double kPrototypeRate = 192000.0; // Hz
// Leaves the counter 2^62 samples of headroom: millennia at any sample rate.
constexpr double kMaxLfoCounter = 4611686018427387904.0; // 2^62

// A NaN has no nearest end of a range: it reads as 0, the lower end of every parameter.
KV_ALWAYS_INLINE double readable(double storedValue)
{
    return std::isnan(storedValue) ? 0.0 : storedValue;
}

// The exponents of 2 in the parameters' curves:
//   centre frequency 300 * 10^frequency Hz = 300 * 2^(log2(10) frequency);
//   Q = 0.2 * 50^qFactor = 0.2 * 2^(log2(50) qFactor), 0.2 to 10;
//   gain 10^((48 level - 36) / 20) = 2^(log2(10) (48 level - 36) / 20): -36 dB to +12 dB,
//   exactly 1 at 0.75.
constexpr double kFrequencyExponent = 3.321928094887362;
constexpr double kQExponent = 5.643856189774724;
constexpr double kGainExponent = 7.97262742772967;
constexpr double kGainExponentAtZero = -5.979470570797252;

// Limits of Q and gain: above Q = 10 the resonance peak grows without bound, and +12 dB is the
// top of "Level". The powers are 2^kQExponent and 2^(kGainExponent + kGainExponentAtZero),
// correctly rounded.
constexpr double kMaxQPlusTenth = 0.2 * 0x1.8fffffffffffep+5 + 0.1;
constexpr double kMaxGain = 0x1.fd93c1f526de0p+1;

// sin x for the prototype's small angle (below 0.01 at every rate from 8 kHz on, where the series
// to x^7 is exact to the last bit).
KV_ALWAYS_INLINE double prototypeSine(double x)
{
    if (!(std::fabs(x) < 0.01))
        return std::sin(x);
    const double xx = x * x;
    return x + x * xx * (-1.0 / 6.0 + xx * (1.0 / 120.0 + xx * (-1.0 / 5040.0)));
}

// The kernel entry points: the same source, compiled once for any x86-64 CPU (SSE2: vectors of
// two), once with AVX2 and FMA (vectors of four), and once with AVX-512 and pass 1 in vectors
// of eight. Every function under them is inlined, so each keeps its own instruction set. On
// ARM64 the first is the NEON path (vectors of two in ASIMD registers).
template <typename Sample>
void runBaseline(FilterEngine& engine, Sample* const* inputs, Sample* const* outputs,
                 int32_t numSamples)
{
    kernel::processFrames<2, kernel::SplitQuad>(engine, inputs, outputs, numSamples);
}

#if defined(__x86_64__)
#define KV_WIDE_PATHS 1
template <typename Sample>
__attribute__((target("avx2,fma"))) void runAvx2(FilterEngine& engine, Sample* const* inputs,
                                                 Sample* const* outputs, int32_t numSamples)
{
    kernel::processFrames<4, vectormath::Vec4>(engine, inputs, outputs, numSamples);
}

template <typename Sample>
__attribute__((target("avx512f,avx512dq,avx512vl,avx2,fma"))) void
runAvx512(FilterEngine& engine, Sample* const* inputs, Sample* const* outputs, int32_t numSamples)
{
    kernel::processFrames<8, vectormath::Vec4>(engine, inputs, outputs, numSamples);
}
#endif

// The values updateCoefficients derives from the store. Hosts that automate every parameter
// run it for every block, so it is compiled like the kernels, once for any x86-64 CPU and once
// with AVX2 and FMA, and its three powers of two and the phase offset's sine and cosine are
// computed in vectors, each set at once.
KV_ALWAYS_INLINE void derive(FilterEngine& e, const ParamStore& store)
{
    // The store keeps whatever a host or a state record delivered, so anything may arrive here.
    // The formulas apply as they stand; only what they derive is held where it would stop being
    // finite or would make a filter unstable.
    const vectormath::Vec4 powers = vectormath::exp2(vectormath::Vec4{
        kFrequencyExponent * readable(store.frequency), kQExponent * readable(store.qFactor),
        kGainExponent * readable(store.level) + kGainExponentAtZero, 0.0});

    double offset = kPi * readable(store.degree);
    // fmod leaves an angle below a full turn as it is.
    if (!(std::fabs(offset) < kTwoPi))
        offset = std::isfinite(offset) ? std::fmod(offset, kTwoPi) : 0.0;
    e.phaseOffset = offset;
    vectormath::Vec2 sinOffset;
    vectormath::Vec2 cosOffset;
    vectormath::sinCos(vectormath::Vec2{e.phaseOffset, 0.0}, sinOffset, cosOffset);
    e.sinPhaseOffset = sinOffset[0];
    e.cosPhaseOffset = cosOffset[0];

    e.centerFrequency = std::clamp(300.0 * powers[0], kMinCenterFrequency, e.nyquist);

    const double lfoRate = std::clamp(6.0 * readable(store.rate), -e.nyquist, e.nyquist); // Hz
    e.lfoIncrement = e.hzToRad * lfoRate;
    // A stopped LFO leaves both channels at the centre, whatever the depth.
    e.sweepDepth = lfoRate == 0.0
                       ? 0.0
                       : std::clamp(0.9 * readable(store.depth), -kMaxSweepDepth, kMaxSweepDepth);

    // inverseQ = 1 / (Q + 0.1).
    const double qPlusTenth = std::min(0.2 * powers[1] + 0.1, kMaxQPlusTenth);
    e.inverseQ = 1.0 / qPlusTenth;
    // The prototype resonator (resonator.h) with s = sin(inverseQ * prototypeAngle):
    // r = (1 - s) / (1 + s) and c = cos(prototypeAngle) * -4 * r / (r + 1) = -2 cos(...) (1 - s).
    const double s = prototypeSine(e.inverseQ * e.prototypeAngle);
    e.protoA2 = (1.0 - s) / (1.0 + s);
    e.protoA1 = -2.0 * e.cosPrototypeAngle * (1.0 - s);
    e.maxTuningAngle = std::min(kMaxResonatorAngle * qPlusTenth, kMaxHighPassAngle);

    e.mixTarget = std::clamp(readable(store.mix), 0.0, 1.0);
    e.crossfadeActive = true;
    e.crossfadeToHighPass = store.highPass;
    e.gainTarget = std::min(powers[2], kMaxGain);
}

void deriveBaseline(FilterEngine& engine, const ParamStore& store)
{
    derive(engine, store);
}

#ifdef KV_WIDE_PATHS
__attribute__((target("avx2,fma"))) void deriveWide(FilterEngine& engine, const ParamStore& store)
{
    derive(engine, store);
}
#endif

KernelPath fastestKernelPath()
{
    if (kernelPathRuns(KernelPath::avx512))
        return KernelPath::avx512;
    if (kernelPathRuns(KernelPath::avx2))
        return KernelPath::avx2;
    return KernelPath::baseline;
}

template <typename Sample>
void run(FilterEngine& engine, Sample* const* inputs, Sample* const* outputs, int32_t numSamples)
{
#ifdef KV_WIDE_PATHS
    switch (engine.kernelPath)
    {
    case KernelPath::avx512:
        runAvx512(engine, inputs, outputs, numSamples);
        return;
    case KernelPath::avx2:
        runAvx2(engine, inputs, outputs, numSamples);
        return;
    case KernelPath::baseline:
        break;
    }
#endif
    runBaseline(engine, inputs, outputs, numSamples);
}

} // namespace

bool kernelPathRuns(KernelPath path)
{
    switch (path)
    {
    case KernelPath::baseline:
        return true;
#ifdef KV_WIDE_PATHS
    case KernelPath::avx2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case KernelPath::avx512:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx2") &&
               __builtin_cpu_supports("fma");
#else
    default:
        return false;
#endif
    }
    return false;
}

const char* kernelPathName(KernelPath path)
{
    switch (path)
    {
    case KernelPath::baseline:
        break;
    case KernelPath::avx2:
        return "avx2";
    case KernelPath::avx512:
        return "avx512";
    }
    return "baseline";
}

KernelPath chosenKernelPath()
{
    // Read where an engine is made (the host's main thread), never on the audio thread.
    if (const char* wanted = std::getenv("KV_FILTER_KERNEL"))
        for (const KernelPath path : {KernelPath::baseline, KernelPath::avx2, KernelPath::avx512})
            if (std::strcmp(wanted, kernelPathName(path)) == 0 && kernelPathRuns(path))
                return path;
    return fastestKernelPath();
}

FilterEngine::FilterEngine() : kernelPath(chosenKernelPath())
{
    resetEngine(ParamStore{}, 44100.0, 5.0);
}

void FilterEngine::resetEngine(const ParamStore& store, double sampleRate, double smoothingTime)
{
    lfoCounter = 0;
    channels[0] = ChannelState{};
    channels[1] = ChannelState{};
    smoothedGain = 0.0;
    smoothedMix = 0.0;
    lowPassWeight = 1.0;
    highPassWeight = 0.0;
    coefficientQueue.next = coefficientQueue.end = 0;

    const double sampleTime = 1.0 / sampleRate;
    hzToRad = sampleTime * kTwoPi;
    smoothPole = std::exp(-2.2 / (smoothingTime * 0.001 * sampleRate));
    smoothInput = 1.0 - smoothPole;
    const double sweepCorner = 94.24777960769379 * sampleTime; // 2 pi 15 Hz
    sweepSmoothPole = (1.0 - std::sin(sweepCorner)) / std::cos(sweepCorner);
    sweepSmoothInput = 0.5 - 0.5 * sweepSmoothPole;
    crossfadeStep = 100.0 * sampleTime;
    nyquist = 0.5 * sampleRate;
    const double prototypeScale = sampleRate / kPrototypeRate;
    prototypeAngle = prototypeScale > 1.0 ? hzToRad * prototypeScale * prototypeScale : hzToRad;
    sinHalfPrototypeAngle = std::sin(0.5 * prototypeAngle);
    cosHalfPrototypeAngle = std::cos(0.5 * prototypeAngle);
    cosPrototypeAngle = std::cos(prototypeAngle);

    updateCoefficients(store, true);
}

void FilterEngine::updateCoefficients(const ParamStore& store, bool full)
{
#ifdef KV_WIDE_PATHS
    if (kernelPath != KernelPath::baseline)
        deriveWide(*this, store);
    else
#endif
        deriveBaseline(*this, store);

    if (full)
    {
        lastLfoIncrement = lfoIncrement;
        smoothedGain = gainTarget;
        smoothedMix = mixTarget;
    }
}

void FilterEngine::processBlock32(float** inputs, float** outputs, int32_t /*numChannels*/,
                                  int32_t numSamples)
{
    if (numSamples <= 0)
        return;
    // The increment changes only between blocks, so following it once here is the same as
    // checking it at every sample.
    followLfoRate();
    run(*this, inputs, outputs, numSamples);
}

void FilterEngine::processBlock64(double** inputs, double** outputs, int32_t /*numChannels*/,
                                  int32_t numSamples)
{
    if (numSamples <= 0)
        return;
    followLfoRate();
    run(*this, inputs, outputs, numSamples);
}

// Re-scales the counter to a changed increment so that the phase runs on without a jump.
void FilterEngine::followLfoRate()
{
    if (lfoIncrement == lastLfoIncrement)
        return;
    if (lfoIncrement == 0.0)
    {
        lfoCounter = 0;
    }
    else
    {
        double counter = lastLfoIncrement * static_cast<double>(lfoCounter) / lfoIncrement + 0.5;
        // A rate cut to a tiny fraction late in a session: the same phase, less whole turns.
        if (!(std::fabs(counter) < kMaxLfoCounter))
            counter = std::fmod(lastLfoIncrement * static_cast<double>(lfoCounter), kTwoPi) /
                          lfoIncrement +
                      0.5;
        // An increment so small that even one turn overflows: the LFO stands still anyway.
        lfoCounter = std::fabs(counter) < kMaxLfoCounter ? static_cast<int64_t>(counter) : 0;
    }
    lastLfoIncrement = lfoIncrement;
}

} // namespace Vst
} // namespace Steinberg
