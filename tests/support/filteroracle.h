#pragma once

// The filter as its formulas describe it, starting from the settings as a user sees them (dB,
// Hz, %, degrees) and the sample rate. It shares nothing with the engine: every value the
// kernels work with is derived here from the parameter's own unit, and the per-sample steps are
// written out in their order, with ten sines and cosines per stereo frame. Tests feed the engine
// the same settings through its store and hold it to this model.
//
// `Real` is the arithmetic: double as the engine computes, or long double where the formulas'
// own rounding would blur the comparison (the high-pass tuned low at high sample rates, where
// its gain term cancels to below 1e-9).

#include <cmath>
#include <cstdint>

namespace kvtest
{

// The nine parameters in their plain units.
struct PlainSettings
{
    double levelDb = 0.0;         // -36 to +12
    double frequencyHz = 2000.0;  // 300 to 3000, the centre of the sweep
    double depthPercent = 50.0;   // 100 % sweeps from 0.1 to 1.9 times the centre
    double degrees = 90.0;        // 0 to 180, how far the right channel's sweep runs ahead
    double rateHz = 4.0;          // 0 to 6
    double qFactorPercent = 70.0; // 0 to 100: Q 0.2 to 10
    double mixPercent = 100.0;    // wet share
    bool highPass = false;
    bool bypass = false;
};

// What the kernels work with, derived from the settings and the sample rate alone.
template <typename Real> struct OracleValues
{
    // From the sample rate.
    Real radiansPerHz;   // phase advance per sample of 1 Hz
    Real smoothPole;     // level and mix: 89 % of a step in 5 ms
    Real sweepPole;      // the swept frequency's bilinear one-pole low-pass at 15 Hz
    Real sweepInput;     // its input weight
    Real prototypeAngle; // the high-pass prototype: 1 Hz, raised with the square of the rate
                         // above 192 kHz to keep its precision
    // From the settings.
    Real centerFrequency; // Hz
    Real sweepDepth;      // share of the centre the sweep moves up and down; 0 when stopped
    Real phaseOffset;     // radians the right channel's sweep runs ahead
    Real lfoIncrement;    // radians per sample
    Real q;
    Real inverseQ;
    Real protoA1; // the prototype resonator's denominator
    Real protoA2;
    Real gain; // linear
    Real mix;  // wet share
    bool highPass;
    bool bypass;
};

template <typename Real>
OracleValues<Real> oracleValues(const PlainSettings& settings, double sampleRate)
{
    const Real pi = static_cast<Real>(3.14159265358979323846264338327950288L);
    const Real fs = static_cast<Real>(sampleRate);
    OracleValues<Real> v;
    v.radiansPerHz = 2 * pi / fs;
    v.smoothPole = std::exp(static_cast<Real>(-2.2L) / (static_cast<Real>(0.005L) * fs));
    const Real corner = 2 * pi * 15 / fs;
    v.sweepPole = (1 - std::sin(corner)) / std::cos(corner);
    v.sweepInput = (1 - v.sweepPole) / 2;
    const Real prototypeScale = fs / 192000;
    v.prototypeAngle = v.radiansPerHz * (prototypeScale > 1 ? prototypeScale * prototypeScale : 1);

    v.centerFrequency = static_cast<Real>(settings.frequencyHz);
    v.sweepDepth = settings.rateHz == 0.0
                       ? Real(0)
                       : static_cast<Real>(0.9L) * static_cast<Real>(settings.depthPercent) / 100;
    v.phaseOffset = pi * static_cast<Real>(settings.degrees) / 180;
    v.lfoIncrement = v.radiansPerHz * static_cast<Real>(settings.rateHz);
    v.q = static_cast<Real>(0.2L) *
          std::pow(static_cast<Real>(50), static_cast<Real>(settings.qFactorPercent) / 100);
    v.inverseQ = 1 / (v.q + static_cast<Real>(0.1L));
    const Real s = std::sin(v.inverseQ * v.prototypeAngle);
    v.protoA2 = (1 - s) / (1 + s);
    v.protoA1 = std::cos(v.prototypeAngle) * -4 * v.protoA2 / (v.protoA2 + 1);
    v.gain = std::pow(static_cast<Real>(10), static_cast<Real>(settings.levelDb) / 20);
    v.mix = static_cast<Real>(settings.mixPercent) / 100;
    v.highPass = settings.highPass;
    v.bypass = settings.bypass;
    return v;
}

// The whole plug-in's signal path as a host hears it: activated with `settings`, then changed
// between blocks; on bypass the input passes as it is and the filter stands still.
template <typename Real> class FilterOracle
{
  public:
    FilterOracle(const PlainSettings& settings, double sampleRate)
        : rate(sampleRate), v(oracleValues<Real>(settings, sampleRate))
    {
        lastIncrement = v.lfoIncrement;
        gain = v.gain;
        mix = v.mix;
        crossfadeToHighPass = v.highPass;
    }

    // Settings that take effect from the next block on.
    void change(const PlainSettings& settings)
    {
        v = oracleValues<Real>(settings, rate);
        crossfadeActive = true;
        crossfadeToHighPass = v.highPass;
    }

    const OracleValues<Real>& values() const { return v; }

    template <typename Sample>
    void process(const Sample* const* inputs, Sample* const* outputs, int32_t frames)
    {
        for (int32_t j = 0; j < frames; ++j)
        {
            if (v.bypass)
            {
                outputs[0][j] = inputs[0][j];
                outputs[1][j] = inputs[1][j];
                continue;
            }
            const Real dc = static_cast<Real>(1e-18L);
            const Real u[2] = {static_cast<Real>(inputs[0][j]) + dc,
                               static_cast<Real>(inputs[1][j]) + dc};
            frame(u, outputs, j);
        }
    }

  private:
    struct Channel
    {
        Real sweepInput = 0;
        Real sweepSmoothed = 0;
        Real lowPassY1 = 0;
        Real lowPassY2 = 0;
        Real highPassX1 = 0;
        Real highPassX2 = 0;
        Real highPassY1 = 0;
        Real highPassY2 = 0;
    };

    template <typename Sample> void frame(const Real (&u)[2], Sample* const* outputs, int32_t j)
    {
        gain = v.smoothPole * gain + (1 - v.smoothPole) * v.gain;
        mix = v.smoothPole * mix + (1 - v.smoothPole) * v.mix;
        const Real dry = 1 - mix;

        // Where the crossfade ends depends on the last bit of its sum: counted in doubles, as the
        // plug-in counts it, whatever `Real` is.
        if (crossfadeActive)
        {
            const double step = 100.0 / rate;
            lowPassWeight += crossfadeToHighPass ? -step : step;
            highPassWeight = std::fabs(1.0 - lowPassWeight);
            if (lowPassWeight < 0.0 || lowPassWeight > 1.0)
            {
                lowPassWeight = std::trunc(lowPassWeight + 0.5);
                crossfadeActive = false;
            }
        }

        // The counter counts in the increment it was last used with: a new rate re-scales it so
        // that the phase runs on; a stopped LFO starts again at phase 0.
        if (v.lfoIncrement != lastIncrement)
        {
            counter = v.lfoIncrement == 0
                          ? 0
                          : static_cast<int64_t>(lastIncrement * static_cast<Real>(counter) /
                                                     v.lfoIncrement +
                                                 static_cast<Real>(0.5L));
            lastIncrement = v.lfoIncrement;
        }
        const Real phase = v.lfoIncrement * static_cast<Real>(counter);

        Real out[2];
        for (int c = 0; c < 2; ++c)
        {
            Channel& ch = channels[c];
            const Real q = c == 0 ? phase : phase + v.phaseOffset;
            const Real f = (std::sin(q) * v.sweepDepth + 1) * v.centerFrequency;
            ch.sweepSmoothed = v.sweepPole * ch.sweepSmoothed + v.sweepInput * (ch.sweepInput + f);
            ch.sweepInput = f;
            const Real w = ch.sweepSmoothed * v.radiansPerHz;

            // Low-pass: the two-pole resonator at w, unity gain at 0 Hz.
            const Real s = std::sin(v.inverseQ * w);
            const Real r = (1 - s) / (s + 1);
            const Real c1 = std::cos(w) * -4 * r / (r + 1);
            const Real g = (r + 1) + c1;
            const Real yL = g * u[c] - c1 * ch.lowPassY1 - r * ch.lowPassY2;
            ch.lowPassY2 = ch.lowPassY1;
            ch.lowPassY1 = yL;

            // High-pass: the prototype resonator carried to w by Constantinides' low-pass to
            // high-pass transformation.
            const Real alpha =
                std::cos((w + v.prototypeAngle) / 2) / std::cos((v.prototypeAngle - w) / 2);
            const Real k = 1 / ((alpha * v.protoA2 + v.protoA1) * alpha + 1);
            const Real b0 = k * (v.protoA1 + 1 + v.protoA2);
            const Real b1 = alpha * -2 * b0;
            const Real b2 = b0 * alpha * alpha;
            const Real a1 = -(alpha * (2 * v.protoA2 + 2) + (alpha * alpha + 1) * v.protoA1) * k;
            const Real a2 = ((alpha + v.protoA1) * alpha + v.protoA2) * k;
            const Real yH = b0 * u[c] + b1 * ch.highPassX1 + b2 * ch.highPassX2 -
                            a1 * ch.highPassY1 - a2 * ch.highPassY2;
            ch.highPassX2 = ch.highPassX1;
            ch.highPassX1 = u[c];
            ch.highPassY2 = ch.highPassY1;
            ch.highPassY1 = yH;

            out[c] =
                gain *
                ((static_cast<Real>(highPassWeight) * yH + static_cast<Real>(lowPassWeight) * yL) *
                     mix +
                 dry * u[c]);
        }
        outputs[0][j] = static_cast<Sample>(out[0]);
        outputs[1][j] = static_cast<Sample>(out[1]);
        ++counter;
    }

    double rate;
    OracleValues<Real> v;
    int64_t counter = 0;
    Real lastIncrement = 0;
    Channel channels[2];
    double lowPassWeight = 1.0;
    double highPassWeight = 0.0;
    bool crossfadeActive = true; // armed by the activation, towards the side "HP" selects
    bool crossfadeToHighPass = false;
    Real gain = 0; // smoothed; starts at its target
    Real mix = 0;
};

} // namespace kvtest
