// The two filter paths' magnitude responses: computed from their coefficients, and measured on
// the running engine with a tone at the resonance peak.

#include "enginetestutil.h"

#include "dsp/resonator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace kvtest
{
namespace
{

using Steinberg::Vst::highPassAlpha;
using Steinberg::Vst::highPassCoefficients;
using Steinberg::Vst::lowPassCoefficients;

constexpr double kPi = 3.141592653589793;
constexpr double kSampleRate = 44100.0;
constexpr double kTuning = 1000.0; // Hz

// Evaluates the transfer function on the unit circle at omega radians per sample. The numerator is
// the constant g, so the shape comes from the two feedback terms alone.
double lowPassGain(const FilterEngine& engine, double w, double omega)
{
    const auto lp = lowPassCoefficients(w, engine.inverseQ);
    const std::complex<double> z1 = std::polar(1.0, -omega);
    return std::abs(lp.g / (1.0 + lp.c * z1 + lp.r * z1 * z1));
}

double highPassGain(const FilterEngine& engine, double w, double omega)
{
    const double alpha = highPassAlpha(w, engine.prototypeAngle);
    const auto hp = highPassCoefficients(alpha, engine.protoA1, engine.protoA2);
    const std::complex<double> z1 = std::polar(1.0, -omega);
    // Both zeros lie at alpha, so the engine's b1 = -2 alpha b0 and b2 = alpha^2 b0 are written
    // here as a square.
    return std::abs(hp.b0 * (1.0 - alpha * z1) * (1.0 - alpha * z1) /
                    (1.0 + hp.a1 * z1 + hp.a2 * z1 * z1));
}

struct Peak
{
    double omega;
    double gain;
};

// A plain scan over a grid of pi / 200000, about 0.11 Hz at 44.1 kHz. The ends 0 and pi are left
// out, and of equal gains the lowest frequency wins.
template <typename Gain> Peak peakOf(Gain gain)
{
    Peak best{0.0, 0.0};
    const int points = 200000;
    for (int i = 1; i < points; ++i)
    {
        const double omega = kPi * i / points;
        const double g = gain(omega);
        if (g > best.gain)
            best = {omega, g};
    }
    return best;
}

double decibels(double gain)
{
    return 20.0 * std::log10(gain);
}

struct ResonanceCase
{
    double qFactor;
    double peakDb; // above the pass-band gain of 1
    double tolerance;
};

class Resonance : public testing::TestWithParam<ResonanceCase>
{
  protected:
    FilterEngine engine()
    {
        ParamStore store;
        store.qFactor = GetParam().qFactor;
        store.rate = 0.0;
        store.frequency = std::log10(kTuning / 300.0);
        store.mix = 1.0;
        return engineFor(store, kSampleRate);
    }
    // The tuning in radians per sample: 2 pi 1000 / 44100 = 0.1425.
    const double w = 2.0 * kPi * kTuning / kSampleRate;
};

TEST_P(Resonance, PeakHeightFromTheCoefficientsOfBothPaths)
{
    const ResonanceCase c = GetParam();
    const FilterEngine e = engine();
    EXPECT_NEAR(lowPassGain(e, w, 0.0), 1.0, 1e-12) << "unity gain at 0 Hz";
    EXPECT_NEAR(highPassGain(e, w, kPi), 1.0, 1e-6) << "unity gain at half the sample rate";

    const Peak lowPass = peakOf([&](double omega) { return lowPassGain(e, w, omega); });
    const Peak highPass = peakOf([&](double omega) { return highPassGain(e, w, omega); });
    EXPECT_NEAR(decibels(lowPass.gain), c.peakDb, c.tolerance);
    EXPECT_NEAR(decibels(highPass.gain), c.peakDb, c.tolerance);
    // Without resonance there is no distinct peak, so its position says nothing. The case with 1.5
    // dB is the lowest one checked.
    if (c.peakDb > 1.0) // a real peak: near the tuning
    {
        EXPECT_NEAR(lowPass.omega, w, 0.35 * w);
        EXPECT_NEAR(highPass.omega, w, 0.35 * w);
    }
}

TEST_P(Resonance, MeasuredToneAtThePeakMatchesTheCoefficients)
{
    FilterEngine e = engine();
    // Let the swept frequency settle at the tuning first.
    Stereo<double> silence(22050);
    processed(e, silence);
    // 22050 frames are about 47 time constants of the sweep smoother. What remains of the climb
    // from 0 Hz is far below the tolerance, so the coefficients match those computed from w.
    ASSERT_NEAR(e.channels[0].sweepSmoothed, kTuning, 1e-6);

    // Both filters run in every frame whatever the crossfade says, so each can be measured from
    // its own state without switching the engine over.
    for (const bool highPassPath : {false, true})
    {
        const auto gainAt = [&](double omega)
        { return highPassPath ? highPassGain(e, w, omega) : lowPassGain(e, w, omega); };
        const Peak expected = peakOf(gainAt);
        const double amplitude = 0.1;
        Stereo<double> tone =
            sine<double>(44100, expected.omega * kSampleRate / (2 * kPi), kSampleRate, amplitude);
        double measured = 0.0;
        for (size_t i = 0; i < tone.size(); ++i)
        {
            // In place and one frame at a time, so that the filter's newest output can be read
            // after each sample. Gain and mix don't affect that reading.
            e.processBlock64(tone.at(i), tone.at(i), 2, 1);
            const ChannelState& s = e.channels[0];
            // The second round starts with filters still ringing from the first tone, so the first
            // half of each tone is ignored.
            if (i > 22050) // past the filters' own settling
                measured = std::max(measured, std::fabs(highPassPath ? s.highPassY1 : s.lowPassY1));
        }
        EXPECT_NEAR(decibels(measured / amplitude), decibels(expected.gain), 0.03)
            << (highPassPath ? "high-pass" : "low-pass");
    }
}

INSTANTIATE_TEST_SUITE_P(QFactor, Resonance,
                         testing::Values(ResonanceCase{0.0, 0.0, 0.01},
                                         ResonanceCase{0.5, 1.5, 0.1}, ResonanceCase{0.7, 5.2, 0.1},
                                         ResonanceCase{1.0, 14.2, 0.1}));

} // namespace
} // namespace kvtest
