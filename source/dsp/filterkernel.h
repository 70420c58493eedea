#pragma once

// The engine's kernel, in two passes over chunks of up to kChunk frames:
//
//   1. ahead, four frames at a time: the LFO, the swept frequencies (with the 15 Hz smoother,
//      the one recursive step among them) and from them every frame's filter coefficients;
//   2. frame by frame: smoothers, crossfade, both filters, mix and level.
//
// Both passes compute the per-sample formulas of the engine; pass 1 only rearranges their
// sines and cosines with trigonometric identities (noted where they are used), so the results
// agree with the plain formulas up to rounding. Everything here is inlined into the kernel
// entry points of filterengine.cpp, once per instruction set.

#include "dsp/filterengine.h"
#include "dsp/vectormath.h"

#include <algorithm>
#include <cmath>

namespace Steinberg
{
namespace Vst
{
namespace kernel
{

using vectormath::kLanes;
using vectormath::load;
using vectormath::store;
using vectormath::Vec4;

constexpr int kChunk = 64; // frames per chunk: a multiple of kLanes

// What pass 1 hands to pass 2 for one channel; also its scratch space.
struct ChannelCoefficients
{
    alignas(32) double tuning[kChunk]; // swept frequency (Hz), then the tuning angle w
    // low-pass: yL = g u - c yL1 - r yL2
    alignas(32) double g[kChunk];
    alignas(32) double c[kChunk];
    alignas(32) double r[kChunk];
    // high-pass: yH = b0 u + b1 x1 + b2 x2 - a1 yH1 - a2 yH2
    alignas(32) double b0[kChunk];
    alignas(32) double b1[kChunk];
    alignas(32) double b2[kChunk];
    alignas(32) double a1[kChunk];
    alignas(32) double a2[kChunk];
};

// Raw swept frequencies f = (sin(q) * sweepDepth + 1) * centerFrequency of both channels, with
// the phase of frame j p = lfoIncrement * (lfoCounter + j) as the formula has it, so that every
// frame's value is the same however the frames fall into blocks. The right channel's sine comes
// from the left one's sine and cosine:
//     sin(p + phaseOffset) = sin p cos(phaseOffset) + cos p sin(phaseOffset).
KV_ALWAYS_INLINE void sweptFrequencies(const FilterEngine& e, int lanes,
                                       ChannelCoefficients (&channels)[2])
{
    const double counter = static_cast<double>(e.lfoCounter);
    for (int j = 0; j < lanes; j += kLanes)
    {
        const Vec4 frame = Vec4{0.0, 1.0, 2.0, 3.0} + static_cast<double>(j);
        Vec4 sinP;
        Vec4 cosP;
        vectormath::sinCos(e.lfoIncrement * (counter + frame), sinP, cosP);
        const Vec4 sinQ = sinP * e.cosPhaseOffset + cosP * e.sinPhaseOffset;
        store(channels[0].tuning + j, (sinP * e.sweepDepth + 1.0) * e.centerFrequency);
        store(channels[1].tuning + j, (sinQ * e.sweepDepth + 1.0) * e.centerFrequency);
    }
}

// The 15 Hz smoother runs sample by sample; it turns the swept frequencies into tuning angles.
KV_ALWAYS_INLINE void tuningAngles(const FilterEngine& e, ChannelState& state, int frames,
                                   int lanes, double* tuning)
{
    double smoothed = state.sweepSmoothed;
    double previous = state.sweepInput;
    for (int j = 0; j < frames; ++j)
    {
        const double f = tuning[j];
        smoothed = e.sweepSmoothPole * smoothed + e.sweepSmoothInput * (previous + f);
        previous = f;
        tuning[j] = std::min(smoothed * e.hzToRad, e.maxTuningAngle);
    }
    std::fill(tuning + frames, tuning + lanes, 0.0); // lanes past the chunk: computed, unused
    state.sweepSmoothed = smoothed;
    state.sweepInput = previous;
}

// Both filters' coefficients for every tuning angle w; see resonator.h for the filters.
KV_ALWAYS_INLINE void filterCoefficients(const FilterEngine& e, int lanes, ChannelCoefficients& k)
{
    const double gainSum = e.protoA1 + 1.0 + e.protoA2;
    for (int j = 0; j < lanes; j += kLanes)
    {
        const Vec4 w = load(k.tuning + j);
        Vec4 sinHalf;
        Vec4 cosHalf;
        vectormath::sinCos(0.5 * w, sinHalf, cosHalf);
        Vec4 s;
        Vec4 unused;
        vectormath::sinCos(e.inverseQ * w, s, unused);

        // Low-pass. With r = (1 - s) / (1 + s), r + 1 = 2 / (1 + s), so
        // c = cos(w) * -4 * r / (r + 1) = -2 cos(w) (1 - s), and cos w = 1 - 2 sin^2(w/2).
        const Vec4 cosW = 1.0 - 2.0 * sinHalf * sinHalf;
        const Vec4 inverse = 1.0 / (1.0 + s);
        const Vec4 r = (1.0 - s) * inverse;
        const Vec4 c = -2.0 * cosW * (1.0 - s);
        store(k.r + j, r);
        store(k.c + j, c);
        store(k.g + j, 2.0 * inverse + c);

        // High-pass. alpha = cos((w + h) / 2) / cos((h - w) / 2) with h = prototypeAngle, each
        // cosine expanded by the angle-sum formula around the constant half angle h / 2.
        const Vec4 cosTerm = cosHalf * e.cosHalfPrototypeAngle;
        const Vec4 sinTerm = sinHalf * e.sinHalfPrototypeAngle;
        const Vec4 alpha = (cosTerm - sinTerm) / (cosTerm + sinTerm);
        const Vec4 scale = 1.0 / ((alpha * e.protoA2 + e.protoA1) * alpha + 1.0);
        const Vec4 b0 = scale * gainSum;
        store(k.b0 + j, b0);
        store(k.b1 + j, alpha * -2.0 * b0);
        store(k.b2 + j, b0 * (alpha * alpha));
        store(k.a1 + j,
              -(alpha * (2.0 * e.protoA2 + 2.0) + (alpha * alpha + 1.0) * e.protoA1) * scale);
        store(k.a2 + j, ((alpha + e.protoA1) * alpha + e.protoA2) * scale);
    }
}

KV_ALWAYS_INLINE void clearFilters(ChannelState& s)
{
    s.lowPassY1 = s.lowPassY2 = 0.0;
    s.highPassX1 = s.highPassX2 = s.highPassY1 = s.highPassY2 = 0.0;
}

// One channel's two filters for frame j, the terms ordered so that only the last step waits
// for the previous output. Returns the crossfaded filter output.
KV_ALWAYS_INLINE double filterStep(ChannelState& s, const ChannelCoefficients& k, int j, double u,
                                   double lowPassWeight, double highPassWeight)
{
    const double yL = (k.g[j] * u - k.r[j] * s.lowPassY2) - k.c[j] * s.lowPassY1;
    s.lowPassY2 = s.lowPassY1;
    s.lowPassY1 = yL;
    const double yH =
        (k.b0[j] * u + k.b1[j] * s.highPassX1 + k.b2[j] * s.highPassX2 - k.a2[j] * s.highPassY2) -
        k.a1[j] * s.highPassY1;
    s.highPassX2 = s.highPassX1;
    s.highPassX1 = u;
    s.highPassY2 = s.highPassY1;
    s.highPassY1 = yH;
    // Memories no audio reaches (NaN fails the test too) would stay for good or ring for
    // seconds: this sample is lost anyway, the next one starts from silence.
    if (!(std::fabs(yL) + std::fabs(yH) <= kMaxFilterMemory))
    {
        clearFilters(s);
        return 0.0;
    }
    return highPassWeight * yH + lowPassWeight * yL;
}

// An input sample as the filters and the dry path take it: beyond kMaxInput or not finite, it
// plays as silence and the channel's filters start afresh.
KV_ALWAYS_INLINE double admitted(double u, ChannelState& s)
{
    if (std::fabs(u) <= kMaxInput)
        return u;
    clearFilters(s);
    return 0.0;
}

// Pass 2 for one chunk: the per-sample loop, on the coefficients of pass 1.
template <typename Sample>
KV_ALWAYS_INLINE void filterFrames(FilterEngine& e, const ChannelCoefficients (&k)[2],
                                   const Sample* in0, const Sample* in1, Sample* out0, Sample* out1,
                                   int frames)
{
    ChannelState left = e.channels[0];
    ChannelState right = e.channels[1];
    double gain = e.smoothedGain;
    double mix = e.smoothedMix;
    double lowPassWeight = e.lowPassWeight;
    double highPassWeight = e.highPassWeight;
    bool crossfading = e.crossfadeActive;
    const double step = e.crossfadeToHighPass ? -e.crossfadeStep : e.crossfadeStep;

    for (int j = 0; j < frames; ++j)
    {
        // Both inputs are read before either output is written: in-place buffers work.
        const double u0 = admitted(static_cast<double>(in0[j]) + 1e-18, left);
        const double u1 = admitted(static_cast<double>(in1[j]) + 1e-18, right);

        gain = e.smoothPole * gain + e.smoothInput * e.gainTarget;
        mix = e.smoothPole * mix + e.smoothInput * e.mixTarget;
        const double dry = 1.0 - mix;

        if (crossfading)
        {
            lowPassWeight += step;
            highPassWeight = std::fabs(1.0 - lowPassWeight);
            // highPassWeight keeps its overshoot: the low-pass weight alone snaps to its end.
            if (lowPassWeight < 0.0 || lowPassWeight > 1.0)
            {
                lowPassWeight = std::trunc(lowPassWeight + 0.5);
                crossfading = false;
            }
        }

        const double wet0 = filterStep(left, k[0], j, u0, lowPassWeight, highPassWeight);
        const double wet1 = filterStep(right, k[1], j, u1, lowPassWeight, highPassWeight);
        out0[j] = static_cast<Sample>(gain * (wet0 * mix + dry * u0));
        out1[j] = static_cast<Sample>(gain * (wet1 * mix + dry * u1));
    }

    e.channels[0] = left;
    e.channels[1] = right;
    e.smoothedGain = gain;
    e.smoothedMix = mix;
    e.lowPassWeight = lowPassWeight;
    e.highPassWeight = highPassWeight;
    e.crossfadeActive = crossfading;
}

template <typename Sample>
KV_ALWAYS_INLINE void processFrames(FilterEngine& e, Sample* const* inputs, Sample* const* outputs,
                                    int32_t numSamples)
{
    ChannelCoefficients k[2];
    for (int32_t done = 0; done < numSamples; done += kChunk)
    {
        const int frames = static_cast<int>(std::min<int32_t>(kChunk, numSamples - done));
        const int lanes = (frames + kLanes - 1) / kLanes * kLanes;
        sweptFrequencies(e, lanes, k);
        for (int c = 0; c < 2; ++c)
        {
            tuningAngles(e, e.channels[c], frames, lanes, k[c].tuning);
            filterCoefficients(e, lanes, k[c]);
        }
        filterFrames(e, k, inputs[0] + done, inputs[1] + done, outputs[0] + done, outputs[1] + done,
                     frames);
        e.lfoCounter += frames;
    }
}

} // namespace kernel
} // namespace Vst
} // namespace Steinberg
