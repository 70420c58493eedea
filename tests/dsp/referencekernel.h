/*
 * Processes stereo audio one frame at a time by plain evaluation of the filter formulas. In each
 * frame the gain and mix smoothers move first, then the crossfade weights and the LFO counter.
 * After that, each channel turns its swept frequency into coefficients, runs the low-pass and the
 * high-pass side by side and blends them with the dry input. All state lives in the engine passed
 * in, so consecutive calls continue one another, and a comparison needs an engine of its own.
 */
#pragma once

// The benchmark's reference kernel: the per-sample formulas written out one by one, in their
// order, with ten sine and cosine calls per stereo frame, working on the engine's own members so
// that it runs on the same derived values. (The tests hold the engine to filteroracle.h, which
// derives everything from the settings itself.) It has none of the engine's limits.

#include "dsp/filterengine.h"

#include <cmath>
#include <cstdint>

namespace kvtest
{

// A count of 0 or less does nothing. Both inputs of a frame are read before either output is
// written, so in-place buffers work.
template <typename Sample>
void referenceProcess(Steinberg::Vst::FilterEngine& e, Sample* const* inputs,
                      Sample* const* outputs, int32_t numSamples)
{
    for (int32_t j = 0; j < numSamples; ++j)
    {
        const double u[2] = {static_cast<double>(inputs[0][j]) + 1e-18,
                             static_cast<double>(inputs[1][j]) + 1e-18};

        e.smoothedGain = e.smoothPole * e.smoothedGain + e.smoothInput * e.gainTarget;
        e.smoothedMix = e.smoothPole * e.smoothedMix + e.smoothInput * e.mixTarget;
        const double dry = 1.0 - e.smoothedMix;

        if (e.crossfadeActive)
        {
            if (e.crossfadeToHighPass)
                e.lowPassWeight = e.lowPassWeight - e.crossfadeStep;
            else
                e.lowPassWeight = e.lowPassWeight + e.crossfadeStep;
            // Taken before the snap below, so the overshoot of the last step stays in this weight.
            e.highPassWeight = std::fabs(1.0 - e.lowPassWeight);
            if (e.lowPassWeight < 0.0 || e.lowPassWeight > 1.0)
            {
                // Rounds to the nearer end: -0.002 + 0.5 truncates to 0, and 1.002 + 0.5 to 1.
                e.lowPassWeight = std::trunc(e.lowPassWeight + 0.5);
                e.crossfadeActive = false;
            }
        }

        if (e.lfoIncrement != e.lastLfoIncrement)
        {
            // A standing LFO has no increment to divide by, so the counter restarts at 0.
            if (e.lfoIncrement == 0.0)
                e.lfoCounter = 0;
            else
                e.lfoCounter = static_cast<int64_t>(
                    e.lastLfoIncrement * static_cast<double>(e.lfoCounter) / e.lfoIncrement + 0.5);
            e.lastLfoIncrement = e.lfoIncrement;
        }
        const double p = e.lfoIncrement * static_cast<double>(e.lfoCounter);

        double m[2];
        for (int c = 0; c < 2; ++c)
        {
            Steinberg::Vst::ChannelState& s = e.channels[c];
            const double q = c == 0 ? p : p + e.phaseOffset;

            const double f = (std::sin(q) * e.sweepDepth + 1.0) * e.centerFrequency;
            // Averages the new and the previous raw frequency, so sweepInput may only be
            // overwritten afterwards.
            s.sweepSmoothed =
                e.sweepSmoothPole * s.sweepSmoothed + e.sweepSmoothInput * (s.sweepInput + f);
            s.sweepInput = f;
            const double w = s.sweepSmoothed * e.hzToRad;

            const double sn = std::sin(e.inverseQ * w);
            const double r = (1.0 - sn) / (sn + 1.0);
            const double cl = std::cos(w) * (-4.0) * r / (r + 1.0);
            // The sum of the feedback terms, which makes the gain at 0 Hz exactly 1.
            const double g = (r + 1.0) + cl;
            const double yL = g * u[c] - cl * s.lowPassY1 - r * s.lowPassY2;
            s.lowPassY2 = s.lowPassY1;
            s.lowPassY1 = yL;

            const double alpha = std::cos((w + e.hzToRad) * 0.5) / std::cos((e.hzToRad - w) * 0.5);
            const double k = 1.0 / ((alpha * e.protoA2 + e.protoA1) * alpha + 1.0);
            // With this factor the numerator and denominator cancel at half the sample rate,
            // giving a gain of 1 there.
            const double gain = e.protoA1 + 1.0 + e.protoA2;
            const double b0 = k * gain;
            const double b1 = alpha * (-2.0) * b0;
            const double b2 = b0 * (alpha * alpha);
            const double a1 =
                -(alpha * (2.0 * e.protoA2 + 2.0) + (alpha * alpha + 1.0) * e.protoA1) * k;
            const double a2 = ((alpha + e.protoA1) * alpha + e.protoA2) * k;
            const double yH = b0 * u[c] + b1 * s.highPassX1 + b2 * s.highPassX2 -
                              a1 * s.highPassY1 - a2 * s.highPassY2;
            // The older value moves first; the other order would lose it.
            s.highPassX2 = s.highPassX1;
            s.highPassX1 = u[c];
            s.highPassY2 = s.highPassY1;
            s.highPassY1 = yH;

            m[c] = (e.highPassWeight * yH + e.lowPassWeight * yL) * e.smoothedMix + dry * u[c];
        }
        outputs[0][j] = static_cast<Sample>(e.smoothedGain * m[0]);
        outputs[1][j] = static_cast<Sample>(e.smoothedGain * m[1]);
        ++e.lfoCounter;
    }
}

} // namespace kvtest
