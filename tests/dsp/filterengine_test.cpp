// The engine against its formulas on chosen cases: crossfade, smoothers, gain, LFO, mix, and
// the properties every kernel must keep (32 = 64 bit, block size, in place, empty blocks).

#include "enginetestutil.h"
#include "filteroracle.h"
#include "plainstore.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <cstring>

namespace kvtest
{
namespace
{

// The derived values of `store` as the formulas give them from its plain units, at 44.1 kHz.
OracleValues<double> formulasFor(const ParamStore& store, double sampleRate = 44100.0)
{
    // The oracle works from the store's plain units and reads nothing from the engine, so an error
    // in the engine's own derivation can't hide in the expected value. Cases at another sample
    // rate have to pass it, or use only values that don't depend on it, such as the gain.
    return oracleValues<double>(plainOf(store), sampleRate);
}

// Runs one stereo frame of silence.
void step(FilterEngine& engine)
{
    // Both channels get their own one-sample buffer, because the engine takes an array of channel
    // pointers. A block of one frame lets a test read the engine's state after each single sample.
    double in[2] = {0.0, 0.0};
    double out[2];
    double* ins[2] = {&in[0], &in[1]};
    double* outs[2] = {&out[0], &out[1]};
    engine.processBlock64(ins, outs, 2, 1);
}

// Advances in blocks of one frame. The BlockSize tests below show that longer blocks give the same
// result, so the counts used here hold for them too.
void steps(FilterEngine& engine, int count)
{
    for (int i = 0; i < count; ++i)
        step(engine);
}

// ---- Crossfade ------------------------------------------------------------------------------

// Frames until crossfadeActive drops, counting the frame that drops it.
int framesUntilCrossfadeEnds(FilterEngine& engine)
{
    // The cap turns a crossfade that never ends into -1, which fails the lower bound in the
    // callers, instead of a hang. The longest expected run is 7681 frames.
    for (int n = 1; n <= 1000000; ++n)
    {
        step(engine);
        if (!engine.crossfadeActive)
            return n;
    }
    return -1;
}

// The low-pass weight starts at 1 after a reset and moves by 100 / sampleRate per frame. Going to
// the high-pass therefore takes sampleRate / 100 frames, while staying on the low-pass oversteps 1
// in the first frame and ends there.
struct CrossfadeCase
{
    double sampleRate;
    bool highPass;
    // Two frames are allowed because the repeated subtraction is rounded. At 48 kHz, 480 steps of
    // 1/480 land next to 0; if the sum isn't below 0 yet, frame 481 ends the fade.
    int firstEnd; // the crossfade ends at this frame or the next one
    int lastEnd;
};

class CrossfadeFromReset : public testing::TestWithParam<CrossfadeCase>
{
};

TEST_P(CrossfadeFromReset, EndsAfterTenMillisecondsAndRestsWithTheOvershoot)
{
    const CrossfadeCase c = GetParam();
    ParamStore store;
    store.highPass = c.highPass;
    FilterEngine engine = engineFor(store, c.sampleRate);

    const int end = framesUntilCrossfadeEnds(engine);
    EXPECT_GE(end, c.firstEnd);
    EXPECT_LE(end, c.lastEnd);
    if (c.highPass)
    {
        // The low-pass weight is snapped to a whole number at the end, but the high-pass weight
        // keeps the value from before the snap. It rests above 1 by at most one step, 100 /
        // sampleRate, and the bounds pin exactly that.
        EXPECT_EQ(engine.lowPassWeight, 0.0);
        EXPECT_GT(engine.highPassWeight, 1.0);
        EXPECT_LE(engine.highPassWeight, 1.0 + 100.0 / c.sampleRate);
    }
    else
    {
        // One step past 1 gives a low-pass weight of 1.00227 at 44.1 kHz. It snaps back to 1, and
        // the high-pass weight stays at the distance from 1, 0.00227.
        EXPECT_EQ(engine.lowPassWeight, 1.0);
        EXPECT_NEAR(engine.highPassWeight, 100.0 / c.sampleRate, 1e-15);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, CrossfadeFromReset,
                         testing::Values(CrossfadeCase{44100.0, true, 441, 441},
                                         CrossfadeCase{44100.0, false, 1, 1},
                                         CrossfadeCase{48000.0, true, 480, 481},
                                         CrossfadeCase{96000.0, true, 960, 961},
                                         CrossfadeCase{8000.0, true, 80, 81},
                                         CrossfadeCase{768000.0, true, 7680, 7681}));

// The re-armed fade starts from a weight already at its end, so its first step oversteps and ends
// it again. The high-pass weight then carries one full step of overshoot, not just the rounding
// residue left by the first fade.
TEST(Crossfade, AnyParameterChangeRearmsItForAtLeastOneStepInTheCurrentDirection)
{
    for (const bool highPass : {false, true})
    {
        ParamStore store;
        store.highPass = highPass;
        FilterEngine engine = engineFor(store);
        // 500 frames are more than the 441 of a full fade at 44.1 kHz, so both directions are at
        // rest before the change.
        steps(engine, 500);
        ASSERT_FALSE(engine.crossfadeActive);

        store.level = 0.5; // not the switch: any change re-arms
        engine.updateCoefficients(store, false);
        EXPECT_TRUE(engine.crossfadeActive);
        step(engine);
        EXPECT_FALSE(engine.crossfadeActive) << "highPass " << highPass;
        EXPECT_EQ(engine.lowPassWeight, highPass ? 0.0 : 1.0);
        const double expectedHighPass = highPass ? 1.0 + 100.0 / 44100.0 : 100.0 / 44100.0;
        EXPECT_NEAR(engine.highPassWeight, expectedHighPass, 1e-15) << "highPass " << highPass;
    }
}

TEST(Crossfade, SwitchingBackMovesTheWeightsLinearlyTheOtherWay)
{
    ParamStore store;
    store.highPass = true;
    FilterEngine engine = engineFor(store);
    // Waiting out the first fade matters: the low-pass weight then starts from an exact 0, which
    // the expected values below count on.
    steps(engine, 500);
    store.highPass = false;
    engine.updateCoefficients(store, false);
    steps(engine, 220);
    // 220 of 441 steps give 220 * 100 / 44100 = 0.49887. The remaining 221 bring the sum to 441
    // steps, where its rounded value has to pass 1 for the fade to end.
    EXPECT_NEAR(engine.lowPassWeight, 220.0 * 100.0 / 44100.0, 1e-12);
    EXPECT_NEAR(engine.highPassWeight, 1.0 - engine.lowPassWeight, 1e-15);
    EXPECT_EQ(framesUntilCrossfadeEnds(engine), 221);
}

// ---- Smoothers ------------------------------------------------------------------------------

struct SmootherCase
{
    double sampleRate;
    double smoothingTime; // ms
};

class LevelAndMixSmoother : public testing::TestWithParam<SmootherCase>
{
};

// Both smoothers approach their target exponentially, with a time constant of the smoothing time
// divided by 2.2. After the whole smoothing time exp(-2.2) = 0.111 of the step is left, whatever
// the sample rate or the size of the step.
TEST_P(LevelAndMixSmoother, CoversEightyNinePercentOfAStepInTheSmoothingTime)
{
    const SmootherCase c = GetParam();
    ParamStore store; // level 0.75 (gain 1), mix 1
    FilterEngine engine = engineFor(store, c.sampleRate, c.smoothingTime);
    EXPECT_EQ(engine.smoothedGain, 1.0) << "no fade-in after a reset";
    EXPECT_EQ(engine.smoothedMix, 1.0);

    store.level = 1.0;
    store.mix = 0.0;
    engine.updateCoefficients(store, false);
    // The gain doesn't depend on the sample rate, so the default of 44.1 kHz serves all cases. The
    // step is 10^(12/20) - 1 = 2.981.
    const double gainStep = formulasFor(store).gain - 1.0; // +12 dB
    // The frame count is rounded: 5 ms at 44.1 kHz are 220.5 frames and become 221. The tolerance
    // below has to absorb that half frame.
    const int frames = static_cast<int>(std::lround(c.smoothingTime * 0.001 * c.sampleRate));
    steps(engine, frames);

    const double covered = 1.0 - std::exp(-2.2); // 0.889
    // Dividing by the step turns the gain into the share covered. The mix falls from 1 to 0, so
    // its covered share is simply its distance from 1.
    EXPECT_NEAR((engine.smoothedGain - 1.0) / gainStep, covered, 0.002);
    EXPECT_NEAR(1.0 - engine.smoothedMix, covered, 0.002);
}

INSTANTIATE_TEST_SUITE_P(Rates, LevelAndMixSmoother,
                         testing::Values(SmootherCase{44100.0, 5.0}, SmootherCase{48000.0, 5.0},
                                         SmootherCase{96000.0, 10.0}, SmootherCase{8000.0, 20.0}));

// A first-order low-pass at 15 Hz has a time constant of 44100 / (2 pi 15) = 467.9 samples. After
// that many samples of a constant input it has covered 1 - 1/e = 63.2 % of the way.
TEST(SweepSmoother, RisesFromZeroWithATimeConstantOf468SamplesAt44100)
{
    ParamStore store;
    store.rate = 0.0; // the swept frequency stands at the centre
    FilterEngine engine = engineFor(store);
    // Unlike the gain and the mix, which start on their targets, the smoothed sweep frequency
    // starts at 0 Hz. Tests that need a settled filter have to run the engine first.
    EXPECT_EQ(engine.channels[0].sweepSmoothed, 0.0);
    steps(engine, 468); // 1 / (2 pi 15 Hz) = 10.6 ms
    for (const auto& channel : engine.channels)
        EXPECT_NEAR(channel.sweepSmoothed / formulasFor(store).centerFrequency,
                    1.0 - std::exp(-1.0), 0.003);
}

TEST(SweepSmoother, PassesAFifteenHertzSweepAtMinusThreeDecibels)
{
    ParamStore store;
    store.rate = 2.5; // 15 Hz: beyond the range, yet the formulas apply
    store.depth = 0.5;
    FilterEngine engine = engineFor(store);
    // One second is about 94 time constants of the smoother, so the climb from 0 Hz is gone and
    // can't widen the range measured next.
    steps(engine, 44100);
    double low = 1e300;
    double high = -1e300;
    // A sweep at 15 Hz takes 2940 samples, so this second holds 15 whole sweeps and meets both
    // extremes.
    for (int i = 0; i < 44100; ++i)
    {
        step(engine);
        low = std::min(low, engine.channels[0].sweepSmoothed);
        high = std::max(high, engine.channels[0].sweepSmoothed);
    }
    const OracleValues<double> formulas = formulasFor(store);
    // The raw sweep is centre * (1 + depth * sin), so it swings by depth * centre to either side.
    // Half the measured range over this is the smoother's gain, sqrt(0.5) at its corner frequency.
    const double rawAmplitude = formulas.sweepDepth * formulas.centerFrequency;
    EXPECT_NEAR((high - low) / 2.0 / rawAmplitude, std::sqrt(0.5), 0.001);
}

// ---- Gain, mix ------------------------------------------------------------------------------

TEST(GainTarget, FollowsTheLevelInDecibels)
{
    struct Case
    {
        double level;
        double gain;
    };
    // The level maps linearly to decibels, 48 * level - 36: 0 gives -36 dB, 0.5 gives -12 dB, 0.75
    // gives 0 dB and 1 gives +12 dB.
    const std::array<Case, 4> cases = {{{0.0, std::pow(10.0, -36.0 / 20.0)},
                                        {0.5, std::pow(10.0, -12.0 / 20.0)},
                                        {0.75, 1.0},
                                        {1.0, std::pow(10.0, 12.0 / 20.0)}}};
    for (const Case& c : cases)
    {
        ParamStore store;
        store.level = c.level;
        const FilterEngine engine = engineFor(store);
        // The tolerance scales with the gain, because the gains run from 0.0158 to 3.98 and one
        // absolute bound would be loose for the smallest.
        EXPECT_NEAR(engine.gainTarget, c.gain, 1e-13 * c.gain) << "level " << c.level;
    }
    ParamStore store;
    // Exact equality is needed here: the smoother test above expects a smoothed gain of exactly 1
    // after a reset with this default level.
    EXPECT_EQ(engineFor(store).gainTarget, 1.0) << "0 dB is exactly 1";
}

// At mix 0 the wet part is multiplied by 0 and the dry share is exactly 1, so the output can be
// compared without a tolerance. The engine adds 1e-18 to each input sample before anything else,
// and the expected value has to do the same.
TEST(Mix, AtZeroPassesTheOffsetInputTimesTheGain)
{
    for (const double level : {0.0, 0.75, 1.0})
    {
        ParamStore store;
        store.mix = 0.0;
        store.level = level;
        // Full resonance makes the filter outputs large, so any wet share left in the sum would
        // break the exact comparison.
        store.qFactor = 1.0;
        FilterEngine engine = engineFor(store);
        Stereo<double> input = noise<double>(2000);
        Stereo<double> output(input.size());
        for (size_t i = 0; i < input.size(); ++i)
        {
            // With one frame per call, smoothedGain read afterwards is the very value that scaled
            // this frame.
            engine.processBlock64(input.at(i), output.at(i), 2, 1);
            ASSERT_EQ(output.left[i], engine.smoothedGain * (input.left[i] + 1e-18));
            ASSERT_EQ(output.right[i], engine.smoothedGain * (input.right[i] + 1e-18));
        }
        const double gain = formulasFor(store).gain;
        // Every frame runs the gain smoother again, so after 2000 frames it must still sit on the
        // target and not have drifted by accumulated rounding.
        EXPECT_NEAR(engine.smoothedGain, gain, 1e-13 * gain);
    }
}

TEST(Mix, AtOneOutputsTheCrossfadedFiltersAlone)
{
    ParamStore store;
    store.rate = 0.0;
    // The setting is logarithmic above 300 Hz: log10(1000 / 300) = 0.523, and 300 * 10^0.523 =
    // 1000 Hz.
    store.frequency = std::log10(1000.0 / 300.0);
    FilterEngine engine = engineFor(store);
    // A 15 kHz tone far above the 1 kHz low-pass: a dry share would let it through.
    Stereo<double> input = sine<double>(22050, 15000.0, 44100.0);
    Stereo<double> output(input.size());
    for (size_t i = 0; i < input.size(); ++i)
    {
        engine.processBlock64(input.at(i), output.at(i), 2, 1);
        const ChannelState& left = engine.channels[0];
        // Rebuilds the output from the state the frame left behind: Y1 of each filter is its
        // newest output, and the weights and smoothed values are those just used. A dry share
        // would show up as a difference.
        const double wet =
            engine.smoothedGain *
            ((engine.highPassWeight * left.highPassY1 + engine.lowPassWeight * left.lowPassY1) *
             engine.smoothedMix);
        ASSERT_NEAR(output.left[i], wet, 1e-13 * std::fabs(wet)) << i;
    }
    EXPECT_LT(peak(output, 11025), 0.05 * peak(input));
}

// ---- LFO ------------------------------------------------------------------------------------

TEST(Lfo, RateChangeRescalesTheCounterAndKeepsThePhase)
{
    ParamStore store;
    store.rate = 1.0; // 6 Hz
    store.depth = 1.0;
    FilterEngine engine = engineFor(store);
    steps(engine, 10000);
    // The counter moves on after a frame is computed, so its value now is the one the next frame
    // would have used. That makes nextPhase the phase to be kept.
    const int64_t counterBefore = engine.lfoCounter;
    const double nextPhase = formulasFor(store).lfoIncrement * static_cast<double>(counterBefore);

    store.rate = 0.5; // 3 Hz
    // The update only stores the new increment. The rescaling happens in the next processed frame,
    // hence the step before the checks.
    engine.updateCoefficients(store, false);
    step(engine);
    const OracleValues<double> formulas = formulasFor(store);
    const int64_t counterUsed = engine.lfoCounter - 1;
    EXPECT_NEAR(static_cast<double>(counterUsed), 2.0 * counterBefore, 1.0);
    // The counter is a whole number, so the phase can be kept only to within one new increment.
    EXPECT_NEAR(formulas.lfoIncrement * static_cast<double>(counterUsed), nextPhase,
                formulas.lfoIncrement);
    EXPECT_EQ(engine.lastLfoIncrement, engine.lfoIncrement);
    const double expected =
        (std::sin(nextPhase) * formulas.sweepDepth + 1.0) * formulas.centerFrequency;
    EXPECT_NEAR(engine.channels[0].sweepInput, expected, 1e-3);
}

TEST(Lfo, AtRateZeroBothChannelsSitAtTheCentreAndRestartAtPhaseZero)
{
    ParamStore store;
    store.rate = 0.0;
    store.depth = 1.0;
    // With the sweep standing still, a phase offset between the channels would hold the right one
    // away from the centre for good. A degree other than 0 shows that it has no effect at rate 0.
    store.degree = 0.3;
    FilterEngine engine = engineFor(store);
    const double centre = formulasFor(store).centerFrequency;
    for (int i = 0; i < 1000; ++i)
    {
        step(engine);
        ASSERT_NEAR(engine.channels[0].sweepInput, centre, 1e-12 * centre);
        ASSERT_NEAR(engine.channels[1].sweepInput, centre, 1e-12 * centre);
    }

    store.rate = 0.5;
    engine.updateCoefficients(store, false);
    step(engine);
    // The first frame after the standstill uses counter 0 and leaves 1. The 1000 frames spent at
    // rate 0 must not count as elapsed phase.
    EXPECT_EQ(engine.lfoCounter, 1);
    EXPECT_NEAR(engine.channels[0].sweepInput, centre, 1e-12 * centre);
    step(engine);
    // The second frame's phase is one increment, 2 pi 3 / 44100 = 0.000427. The factor 1.0001 is
    // passed if the sweep depth is above about 0.23.
    EXPECT_GT(engine.channels[0].sweepInput, centre * 1.0001) << "rising";
}

TEST(Lfo, DegreeSetsTheRightChannelsLead)
{
    for (const double degree : {0.0, 0.5, 1.0})
    {
        ParamStore store;
        store.degree = degree;
        store.rate = 1.0;
        FilterEngine engine = engineFor(store);
        const OracleValues<double> formulas = formulasFor(store);
        const double offset = formulas.phaseOffset;
        const double centre = formulas.centerFrequency;
        // One sweep at 6 Hz takes 7350 frames, so this covers more than a full turn and checks the
        // offset at every phase.
        for (int i = 0; i < 10000; ++i)
        {
            step(engine);
            const double phase = formulas.lfoIncrement * static_cast<double>(engine.lfoCounter - 1);
            const double depth = formulas.sweepDepth * centre;
            const double right = engine.channels[1].sweepInput - centre;
            ASSERT_NEAR(right, std::sin(phase + offset) * depth, 1e-9 * depth);
            if (degree == 0.0)
            {
                // Without an offset both channels take the sine of the same number, so they must
                // agree to the last bit.
                ASSERT_EQ(engine.channels[1].sweepInput, engine.channels[0].sweepInput);
            }
            if (degree == 1.0)
            {
                // Degree 1 is half a turn, so the right channel mirrors the left around the
                // centre. Pi isn't exact in a double, which is why this one needs a tolerance.
                ASSERT_NEAR(right, centre - engine.channels[0].sweepInput, 1e-9 * depth);
            }
        }
    }
}

// ---- Kernel properties ----------------------------------------------------------------------

// A run over noise in four parts, the parameters changing between them; a part's length is a
// multiple of every block size used.
constexpr size_t kPart = 3584;

// Each part is built from the defaults, not from the part before. So part 2 fades to the high-pass
// and part 3 fades back, while full resonance and a 6 Hz sweep go on from part 1 to the end.
ParamStore partStore(int part)
{
    ParamStore store;
    if (part >= 1)
    {
        store.qFactor = 1.0;
        store.depth = 1.0;
        store.rate = 1.0;
    }
    if (part == 2)
        store.highPass = true;
    if (part == 3)
    {
        store.mix = 0.4;
        store.level = 0.9;
        store.frequency = 0.1;
    }
    return store;
}

// Runs the four parts on one engine without resetting it, so filter memory, fades and LFO phase
// carry across each change. With inPlace set, the caller's input is overwritten; callers that
// still need it pass a copy.
template <typename Sample>
Stereo<Sample> runParts(FilterEngine& engine, Stereo<Sample>& input, size_t blockSize,
                        bool inPlace = false)
{
    Stereo<Sample> output = input;
    Stereo<Sample>& target = inPlace ? input : output;
    for (int part = 0; part < 4; ++part)
    {
        engine.updateCoefficients(partStore(part), false);
        process(engine, input, target, part * kPart, (part + 1) * kPart, blockSize);
    }
    return inPlace ? input : output;
}

// KV_FILTER_KERNEL pins a new engine's path to one this CPU runs; anything else leaves the
// fastest.
TEST(Kernels, EnvironmentChoosesAPathThisCpuRuns)
{
    const KernelPath fastest = kernelPaths().front();
    // The variable is read when an engine is constructed, so it is set just before and removed
    // again at once. Left in place, it would pin the engines of every later test in this process.
    const auto chosenWith = [](const char* value)
    {
        setenv("KV_FILTER_KERNEL", value, 1);
        const KernelPath path = FilterEngine{}.kernelPath;
        unsetenv("KV_FILTER_KERNEL");
        return path;
    };
    for (const KernelPath path : kernelPaths())
        EXPECT_EQ(chosenWith(kernelPathName(path)), path) << kernelPathName(path);
    // A valid name isn't enough: a path this CPU can't run must fall back, as its instructions
    // would end the process.
    for (const KernelPath path : kAllKernelPaths)
    {
        if (!kernelPathRuns(path))
        {
            EXPECT_EQ(chosenWith(kernelPathName(path)), fastest) << kernelPathName(path);
        }
    }
    // Names have to match in full: another case, a shorter or longer name and a trailing space all
    // count as unknown.
    for (const char* other : {"", "AVX2", "sse2", "avx", "avx5120", "baseline "})
        EXPECT_EQ(chosenWith(other), fastest) << '"' << other << '"';
    EXPECT_EQ(FilterEngine{}.kernelPath, fastest);
}

// Float input widens to double without loss, so both runs see equal numbers. They stay equal only
// if the 32 bit version calculates in double throughout and rounds once, at the output. Each path
// is compared with itself, not with the others.
TEST(Kernels, ThirtyTwoBitEqualsSixtyFourBitOnWidenedInputRoundedToFloat)
{
    Stereo<float> input32 = noise<float>(4 * kPart);
    Stereo<double> input64(input32.size());
    for (size_t i = 0; i < input32.size(); ++i)
    {
        input64.left[i] = input32.left[i];
        input64.right[i] = input32.right[i];
    }
    for (const KernelPath path : kernelPaths())
    {
        FilterEngine engine32 = engineOn(path);
        FilterEngine engine64 = engineOn(path);
        const Stereo<float> output32 = runParts(engine32, input32, 64);
        const Stereo<double> output64 = runParts(engine64, input64, 64);
        for (size_t i = 0; i < input32.size(); ++i)
        {
            ASSERT_EQ(output32.left[i], static_cast<float>(output64.left[i])) << i;
            ASSERT_EQ(output32.right[i], static_cast<float>(output64.right[i])) << i;
        }
    }
}

class BlockSize : public testing::TestWithParam<size_t>
{
};

// Results may not depend on where the host cuts its blocks, so smoothers, fades and LFO must
// advance per frame and not per call. With size 1 the 14336 frames take as many calls; size 7
// doesn't divide into power-of-two groups.
TEST_P(BlockSize, GivesTheSameOutputAsOneBlockPerPart)
{
    Stereo<double> input = noise<double>(4 * kPart);
    for (const KernelPath path : kernelPaths())
    {
        FilterEngine whole = engineOn(path);
        FilterEngine blocked = engineOn(path);
        const Stereo<double> expected = runParts(whole, input, kPart);
        const Stereo<double> output = runParts(blocked, input, GetParam());
        for (size_t i = 0; i < input.size(); ++i)
        {
            ASSERT_EQ(output.left[i], expected.left[i]) << i;
            ASSERT_EQ(output.right[i], expected.right[i]) << i;
        }
        // Equal output doesn't prove equal memory at the end. The counter and a filter state are
        // compared too, since a difference there would surface only in later blocks.
        EXPECT_EQ(blocked.lfoCounter, whole.lfoCounter);
        EXPECT_EQ(blocked.channels[1].highPassY1, whole.channels[1].highPassY1);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockSize, testing::Values(1, 7, 64, 512));

template <typename Sample> void expectInPlaceMatches(KernelPath path)
{
    Stereo<Sample> input = noise<Sample>(4 * kPart);
    FilterEngine separate = engineOn(path);
    FilterEngine inPlace = engineOn(path);
    const Stereo<Sample> expected = runParts(separate, input, 64);
    // The separate run left the input untouched, so this copy gives the in-place run the same
    // samples to overwrite.
    Stereo<Sample> buffer = input;
    const Stereo<Sample> output = runParts(inPlace, buffer, 64, true);
    for (size_t i = 0; i < input.size(); ++i)
    {
        ASSERT_EQ(output.left[i], expected.left[i]) << i;
        ASSERT_EQ(output.right[i], expected.right[i]) << i;
    }
}

TEST(Kernels, ProcessInPlace)
{
    for (const KernelPath path : kernelPaths())
    {
        expectInPlaceMatches<float>(path);
        expectInPlaceMatches<double>(path);
    }
}

// A non-finite sample or one beyond the input limit makes the kernel run its frames again with
// the guard on; in place, the input it runs them from must still be the input.
template <typename Sample> void expectNonFiniteInPlaceMatches(KernelPath path)
{
    Stereo<Sample> input = noise<Sample>(4 * kPart);
    // The four bad samples lie inside blocks, in parts with different settings: frames 1000 and
    // 1500 in part 0, 5000 in part 1, 9000 in part 2. Frame 1000 is the 41st of its block of 48,
    // so 40 good frames precede it there.
    input.left[1000] = std::numeric_limits<Sample>::quiet_NaN();
    input.right[1500] = std::numeric_limits<Sample>::infinity();
    input.right[9000] = -std::numeric_limits<Sample>::infinity();
    input.left[5000] = static_cast<Sample>(2e4);
    FilterEngine separate = engineOn(path);
    FilterEngine inPlace = engineOn(path);
    const Stereo<Sample> expected = runParts(separate, input, 48);
    Stereo<Sample> buffer = input;
    const Stereo<Sample> output = runParts(inPlace, buffer, 48, true);
    const size_t bytes = sizeof(Sample) * input.size();
    // Bytes are compared because a NaN never equals itself, and because this also tells +0 from
    // -0.
    EXPECT_EQ(std::memcmp(output.left.data(), expected.left.data(), bytes), 0);
    EXPECT_EQ(std::memcmp(output.right.data(), expected.right.data(), bytes), 0);
    // Every bad sample played as silence.
    EXPECT_TRUE(allFinite(output));
    // The resonant filters still ring from the noise before this frame, so an exact 0 means the
    // output itself is muted, not just the input replaced.
    EXPECT_EQ(output.left[5000], Sample(0));
}

TEST(Kernels, NonFiniteInputInPlaceMatchesSeparateBuffers)
{
    for (const KernelPath path : kernelPaths())
    {
        // Failures inside the helper report the same line for every path, so the trace adds which
        // path was running.
        SCOPED_TRACE(static_cast<int>(path));
        expectNonFiniteInPlaceMatches<float>(path);
        expectNonFiniteInPlaceMatches<double>(path);
    }
}

// Covers the fields that processing changes, the same ones referenceProcess writes. Bits are
// compared, so -0 and +0 differ and equal NaNs match. A new state member has to be added here, or
// the test below can't notice a change to it.
bool sameState(const FilterEngine& a, const FilterEngine& b)
{
    const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    for (int c = 0; c < 2; ++c)
    {
        const ChannelState& x = a.channels[c];
        const ChannelState& y = b.channels[c];
        if (!same(x.sweepInput, y.sweepInput) || !same(x.sweepSmoothed, y.sweepSmoothed) ||
            !same(x.lowPassY1, y.lowPassY1) || !same(x.lowPassY2, y.lowPassY2) ||
            !same(x.highPassX1, y.highPassX1) || !same(x.highPassX2, y.highPassX2) ||
            !same(x.highPassY1, y.highPassY1) || !same(x.highPassY2, y.highPassY2))
            return false;
    }
    return a.lfoCounter == b.lfoCounter && same(a.lastLfoIncrement, b.lastLfoIncrement) &&
           same(a.lowPassWeight, b.lowPassWeight) && same(a.highPassWeight, b.highPassWeight) &&
           same(a.smoothedGain, b.smoothedGain) && same(a.smoothedMix, b.smoothedMix) &&
           a.crossfadeActive == b.crossfadeActive;
}

TEST(Kernels, EmptyOrNegativeBlocksChangeNothing)
{
    ParamStore store;
    store.highPass = true;
    FilterEngine engine = engineFor(store);
    // 100 of the 441 frames leave the fade halfway, so a kernel that touches the weights on an
    // empty block shows up.
    steps(engine, 100);
    store.rate = 0.2; // a pending re-scale and an armed crossfade must stay pending
    engine.updateCoefficients(store, false);
    const FilterEngine before = engine;

    // INT32_MIN has no positive counterpart in 32 bits, and converted to an unsigned count a
    // negative value would become a huge one. Both must end in no work at all.
    for (const int32_t numSamples : {0, -1, INT32_MIN})
    {
        Stereo<float> in32(4);
        Stereo<float> out32(4);
        // The 7 marks the buffer, so a single written frame is seen; zeros could be mistaken for
        // processed silence.
        out32.left.assign(4, 7.0f);
        engine.processBlock32(in32.at(0), out32.at(0), 2, numSamples);
        Stereo<double> in64(4);
        Stereo<double> out64(4);
        out64.right.assign(4, 7.0);
        engine.processBlock64(in64.at(0), out64.at(0), 2, numSamples);
        EXPECT_TRUE(sameState(engine, before)) << numSamples;
        EXPECT_EQ(out32.left[0], 7.0f);
        EXPECT_EQ(out64.right[0], 7.0);
    }
}

} // namespace
} // namespace kvtest
