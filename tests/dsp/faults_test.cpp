// What the plain formulas get wrong and the engine must not: unstable filters at low sample
// rates or odd stored values, non-finite input, absurd stored values, a counter running out.

#include "enginetestutil.h"
#include "filteroracle.h"
#include "plainstore.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace kvtest
{
namespace
{

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Noise of amplitude 0.5 through a Q of 10 and +12 dB stays far below this when stable.
constexpr double kStableBound = 100.0;

// Half a second low-pass, then half a second high-pass, over noise.
Stereo<double> lowThenHighPass(FilterEngine& engine, ParamStore store, double sampleRate)
{
    // An odd rate loses a sample here: 11025 Hz gives halves of 5512 and an output of 11024.
    const size_t half = static_cast<size_t>(sampleRate / 2);
    Stereo<double> input = noise<double>(2 * half);
    Stereo<double> output(input.size());
    store.highPass = false;
    engine.updateCoefficients(store, false);
    process(engine, input, output, 0, half, 256);
    store.highPass = true;
    // The engine is not reset between the halves, so the high-pass takes over from whatever state
    // the low-pass half left behind. That makes the switch itself part of what is tested.
    engine.updateCoefficients(store, false);
    process(engine, input, output, half, 2 * half, 256);
    return output;
}

// A named edit to a default ParamStore; members the function does not touch keep their defaults.
struct StoreCase
{
    const char* name;
    std::function<void(ParamStore&)> set;
};

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores. New entries join the suite by themselves, since stabilityCases() walks the whole
// array.
const StoreCase kStores[] = {
    {"InRangeWidestSweepLeastQ",
     [](ParamStore& s)
     {
         s.frequency = 1.0;
         s.depth = 1.0;
         s.qFactor = 0.0;
         s.rate = 1.0;
         s.level = 1.0;
     }},
    {"InRangeWidestSweepMostQ",
     [](ParamStore& s)
     {
         s.frequency = 1.0;
         s.depth = 1.0;
         s.qFactor = 1.0;
         s.level = 1.0;
     }},
    {"InRangeLowestSweepMostQ",
     [](ParamStore& s)
     {
         s.frequency = 0.0;
         s.depth = 1.0;
         s.qFactor = 1.0;
         s.rate = 1.0;
     }},
    {"InRangeLowestSweepLeastQ",
     [](ParamStore& s)
     {
         s.frequency = 0.0;
         s.depth = 1.0;
         s.qFactor = 0.0;
     }},
    {"FrequencyFarAbove", [](ParamStore& s) { s.frequency = 3.0; }},
    {"FrequencyFarBelow", [](ParamStore& s) { s.frequency = -40.0; }},
    {"DepthBeyondTheCentre",
     [](ParamStore& s)
     {
         s.depth = 5.0;
         s.qFactor = 0.0;
     }},
    {"NegativeDepth", [](ParamStore& s) { s.depth = -3.0; }},
    {"QFactorFarAbove", [](ParamStore& s) { s.qFactor = 30.0; }},
    {"QFactorFarBelow",
     [](ParamStore& s)
     {
         s.qFactor = -30.0;
         s.frequency = 1.0;
         s.depth = 1.0;
     }},
    {"RateFarAbove", [](ParamStore& s) { s.rate = 1e6; }},
    {"RateTiny", [](ParamStore& s) { s.rate = 1e-300; }},
    {"DegreeHuge", [](ParamStore& s) { s.degree = 1e300; }},
};

struct StabilityCase
{
    double sampleRate;
    // Index into kStores, which stabilityName() also uses to find the name.
    size_t store;
};

std::string stabilityName(const testing::TestParamInfo<StabilityCase>& info)
{
    // The cast to int drops the decimals, as a point is not allowed in a test name: the first
    // store at 8000 Hz becomes "InRangeWidestSweepLeastQAt8000".
    return std::string(kStores[info.param.store].name) + "At" +
           std::to_string(static_cast<int>(info.param.sampleRate));
}

class Stability : public testing::TestWithParam<StabilityCase>
{
};

TEST_P(Stability, BothFiltersStayBoundedAtEverySampleRate)
{
    const StabilityCase c = GetParam();
    ParamStore store;
    kStores[c.store].set(store);
    // The reset already sees the odd values, and lowThenHighPass then sends them again through
    // updateCoefficients, so both ways in are covered. Its highPass setting does not matter, as
    // each half sets its own.
    FilterEngine engine = engineFor(store, c.sampleRate);
    const Stereo<double> output = lowThenHighPass(engine, store, c.sampleRate);
    EXPECT_TRUE(allFinite(output));
    EXPECT_LT(peak(output), kStableBound);
}

std::vector<StabilityCase> stabilityCases()
{
    std::vector<StabilityCase> cases;
    // Seven rates times thirteen stores make 91 cases, each with an engine of its own.
    for (const double rate : {8000.0, 11025.0, 22050.0, 32000.0, 44100.0, 96000.0, 768000.0})
        for (size_t i = 0; i < std::size(kStores); ++i)
            cases.push_back({rate, i});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(RatesAndStores, Stability, testing::ValuesIn(stabilityCases()),
                         stabilityName);

// Every accepted rate against the corners of the parameter range, with the widest and fastest
// sweep: the swept high-pass tuned low was ill-conditioned enough above 192 kHz to run away.
class AcceptedRate : public testing::TestWithParam<double>
{
};

TEST_P(AcceptedRate, KeepsEveryCornerOfTheRangeBounded)
{
    const double sampleRate = GetParam();
    // Built once outside the loops, so every path and setting hears the same noise and results can
    // be compared between them.
    const Stereo<double> input = noise<double>(static_cast<size_t>(sampleRate / 2), 3, 1.0);
    for (const KernelPath path : kernelPaths())
        for (const double frequency : {0.0, 1.0})
            for (const double qFactor : {0.0, 0.5, 1.0})
                for (const bool highPass : {false, true})
                {
                    // Twelve settings run on each path within a single test, so a failure would
                    // not tell which one broke without this trace.
                    SCOPED_TRACE(testing::Message()
                                 << "path " << static_cast<int>(path) << ", Frequency " << frequency
                                 << ", Q " << qFactor << (highPass ? ", HP" : ", LP"));
                    ParamStore store;
                    store.frequency = frequency;
                    store.qFactor = qFactor;
                    store.highPass = highPass;
                    store.depth = 1.0;
                    store.rate = 1.0;
                    store.level = 1.0;
                    // A fresh engine for each combination keeps the state of one from leaking into
                    // the next.
                    FilterEngine engine = engineOn(path, store, sampleRate);
                    const Stereo<double> output = processed(engine, input, 256);
                    EXPECT_TRUE(allFinite(output));
                    // Noise of amplitude 1 through Q 10 at +12 dB: about 50 at the most.
                    EXPECT_LT(peak(output), kStableBound);
                }
}

INSTANTIATE_TEST_SUITE_P(Rates, AcceptedRate,
                         testing::Values(8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0,
                                         48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0,
                                         384000.0, 705600.0, 768000.0),
                         [](const testing::TestParamInfo<double>& info)
                         { return std::to_string(static_cast<int>(info.param)) + "Hz"; });

// Shows that the guard is needed as well as present: the same store and the same noise go through
// the bare formulas first and then through the engine.
TEST(Stability, ThePlainFormulasRunAwayWhereTheEngineHoldsTheTuning)
{
    // 32 kHz, "Frequency" 3000 Hz, "Depth" 100 %, "Q Factor" 0 %: the sweep's top lies where
    // sin(inverseQ * w) is negative.
    ParamStore store;
    store.frequency = 1.0;
    store.depth = 1.0;
    store.qFactor = 0.0;
    FilterOracle<double> formulas(plainOf(store), 32000.0);
    Stereo<double> input = noise<double>(32000);
    Stereo<double> unguarded(input.size());
    // The block size is fixed at 64 with no short last block, so the signal length must be a
    // multiple of it; 32000 is 500 blocks.
    for (size_t i = 0; i < input.size(); i += 64)
        formulas.process(input.at(i), unguarded.at(i), 64);
    // Running away may show as non-finite samples or as a huge finite peak, so either one
    // satisfies this check.
    EXPECT_FALSE(allFinite(unguarded) && peak(unguarded) < kStableBound);

    FilterEngine engine = engineFor(store, 32000.0);
    const Stereo<double> output = processed(engine, input);
    EXPECT_TRUE(allFinite(output));
    EXPECT_LT(peak(output), kStableBound);
}

// ---- Non-finite input -----------------------------------------------------------------------

// Samples no audio carries: non-finite, or finite far beyond any level audio reaches.
struct BadInputCase
{
    double value;
    int channel;
    // At most 4410, since the bad run starts at sample 4410 of 8820.
    int length; // bad samples in a row
    bool highPass;
};

class NonFiniteInput : public testing::TestWithParam<BadInputCase>
{
};

TEST_P(NonFiniteInput, PlaysAsSilenceAndSpoilsNothingAfterItNorTheOtherChannel)
{
    const BadInputCase c = GetParam();
    ParamStore store;
    store.highPass = c.highPass;
    store.qFactor = 1.0;
    // The middle of the signal, so the filters are well under way before the fault and have time
    // to recover after it. With blocks of 64 it falls on frame 58 of a block, which leaves good
    // samples ahead of it in the same block.
    const size_t bad = 4410;
    Stereo<double> clean = noise<double>(8820);
    Stereo<double> spoiled = clean;
    std::vector<double>& channel = c.channel == 0 ? spoiled.left : spoiled.right;
    for (int i = 0; i < c.length; ++i)
        channel[bad + i] = c.value;

    for (const KernelPath path : kernelPaths())
    {
        SCOPED_TRACE(testing::Message() << "path " << static_cast<int>(path));
        // The reference runs on the same path as the engine under test, because the comparisons
        // below are exact and different paths need not round alike.
        FilterEngine reference = engineOn(path, store);
        FilterEngine engine = engineOn(path, store);
        const Stereo<double> expected = processed(reference, clean);
        const Stereo<double> output = processed(engine, spoiled);

        const std::vector<double>& other = c.channel == 0 ? output.right : output.left;
        // Exact equality, not a tolerance: a fault in one channel may not change even the last bit
        // of the other.
        EXPECT_EQ(other, c.channel == 0 ? expected.right : expected.left);
        const std::vector<double>& own = c.channel == 0 ? output.left : output.right;
        const std::vector<double>& ownBefore = c.channel == 0 ? expected.left : expected.right;
        EXPECT_TRUE(std::equal(own.begin(), own.begin() + bad, ownBefore.begin()));
        // ASSERT stops at the first wrong sample, so a long bad run does not fill the log with
        // thousands of failures.
        for (size_t i = bad; i < bad + c.length; ++i)
            ASSERT_EQ(own[i], 0.0) << "sample " << i;
        // After the fault the channel is not compared with the reference, since its filters have
        // missed part of the signal; it only has to be finite and bounded. For the run of 4410 the
        // signal ends with the fault and this loop has nothing to check.
        for (size_t i = bad + c.length; i < own.size(); ++i)
        {
            ASSERT_TRUE(std::isfinite(own[i])) << "sample " << i;
            ASSERT_LT(std::fabs(own[i]), kStableBound) << "sample " << i;
        }
    }
}

// The finite values must lie beyond kMaxInput, or they would count as audio and the zero output
// would not come. The smallest magnitude here, 2e3, is the first to fail if that limit is raised
// past it.
INSTANTIATE_TEST_SUITE_P(
    Values, NonFiniteInput,
    testing::Values(BadInputCase{kNaN, 0, 1, false}, BadInputCase{kNaN, 1, 1, true},
                    BadInputCase{kInf, 0, 1, true}, BadInputCase{-kInf, 1, 1, false},
                    BadInputCase{kNaN, 0, 100, true}, BadInputCase{-kInf, 0, 3, true},
                    BadInputCase{1e30, 0, 1, true}, BadInputCase{-1e300, 1, 50, false},
                    BadInputCase{1e5, 1, 441, true}, BadInputCase{-2e3, 0, 4410, false}));

TEST(NonFiniteInput, ThirtyTwoBitKernelRecoversToo)
{
    Stereo<float> input = noise<float>(4410);
    input.left[100] = std::numeric_limits<float>::quiet_NaN();
    input.right[200] = std::numeric_limits<float>::infinity();
    FilterEngine engine = engineFor(ParamStore{});
    const Stereo<float> output = processed(engine, input);
    // Starts at the first frame after both bad samples, 100 on the left and 200 on the right, so
    // this is a check of recovery only.
    EXPECT_TRUE(allFinite(output, 201));
}

// The input limit itself is audio; the next value above it is not. Both kernels, in the
// vector part of a run and in its tail (61-frame blocks leave a tail in every path).
template <typename Sample> void expectLimitAdmittedAndNextRefused()
{
    const Sample limit = static_cast<Sample>(Steinberg::Vst::kMaxInput);
    // Stepped in the sample type itself: the double just above the limit would round back to the
    // limit when narrowed to float, and the refusal would go untested.
    const Sample above = std::nextafter(limit, std::numeric_limits<Sample>::infinity());
    for (const KernelPath path : kernelPaths())
        for (const size_t at : {size_t{20}, size_t{60}})
            for (const Sample sign : {Sample(1), Sample(-1)})
            {
                SCOPED_TRACE(testing::Message() << "path " << static_cast<int>(path) << ", frame "
                                                << at << ", sign " << sign);
                Stereo<Sample> input = noise<Sample>(122);
                // With 61-frame blocks, at = 60 puts the admitted value in the last frame of the
                // first block and the refused one in the first frame of the second; at = 20 puts
                // both inside the first block.
                input.left[at] = sign * limit;
                input.right[at + 1] = sign * above;
                FilterEngine engine = engineOn(path, ParamStore{});
                const Stereo<Sample> output = processed(engine, input, 61);
                // Any non-zero output shows the limit was let through, while a refused sample must
                // give exactly zero.
                EXPECT_NE(output.left[at], 0.0);
                EXPECT_EQ(output.right[at + 1], 0.0);
            }
}

TEST(InputLimit, AdmitsTheLimitAndRefusesTheNextValueAbove)
{
    expectLimitAdmittedAndNextRefused<float>();
    expectLimitAdmittedAndNextRefused<double>();
}

// Memories beyond any level audio reaches (the filters' last safeguard should they ever run
// away): the channel loses that sample's filter output and its filters start afresh; the other
// channel and the dry path are untouched.
TEST(FilterMemoryLimit, ClearsOnlyTheChannelBeyondIt)
{
    ParamStore store;
    // Half dry, so the output still carries the dry signal when the filter part is dropped, and
    // the test can tell the two apart.
    store.mix = 0.5;
    const Stereo<double> input = noise<double>(256);
    for (const KernelPath path : kernelPaths())
        for (const double memory : {2e6, -1e9, kNaN, kInf})
        {
            SCOPED_TRACE(testing::Message()
                         << "path " << static_cast<int>(path) << ", memory " << memory);
            FilterEngine normal = engineOn(path, store);
            processed(normal, input, 64);
            // Copied after the warm-up, so both engines hold the same running state and differ
            // only in the one memory planted below.
            FilterEngine runaway = normal;
            runaway.channels[1].highPassY2 = memory;

            Stereo<double> next = noise<double>(2, 5);
            Stereo<double> expected(2);
            Stereo<double> output(2);
            // Only one frame is run: a second would fill the cleared memories again, and the zeros
            // checked below could no longer be seen.
            normal.processBlock64(next.at(0), expected.at(0), 2, 1);
            runaway.processBlock64(next.at(0), output.at(0), 2, 1);

            EXPECT_EQ(output.left[0], expected.left[0]);
            // The smoothed mix and gain are read after the block, when they hold the values used
            // for that frame. The comparison is exact, so the order of operations matters: offset
            // added to the sample first, then the mix weight, then the gain.
            const double dry = (1.0 - runaway.smoothedMix) * (next.right[0] + 1e-18);
            EXPECT_EQ(output.right[0], runaway.smoothedGain * dry);
            const ChannelState& cleared = runaway.channels[1];
            for (const double m : {cleared.lowPassY1, cleared.lowPassY2, cleared.highPassX1,
                                   cleared.highPassX2, cleared.highPassY1, cleared.highPassY2})
                EXPECT_EQ(m, 0.0);
            EXPECT_EQ(runaway.channels[0].lowPassY1, normal.channels[0].lowPassY1);
            EXPECT_EQ(runaway.channels[0].highPassY1, normal.channels[0].highPassY1);
        }
}

// ---- Absurd stored values -------------------------------------------------------------------

struct StoredValueCase
{
    const char* name;
    // A pointer to member, so one test body can write the value into whichever double field the
    // case names.
    double ParamStore::*member;
    double value;
};

class AbsurdStoredValue : public testing::TestWithParam<StoredValueCase>
{
};

TEST_P(AbsurdStoredValue, LeavesTheOutputFiniteFromResetAndFromAnUpdate)
{
    const StoredValueCase c = GetParam();
    for (const double sampleRate : {8000.0, 44100.0})
    {
        ParamStore store;
        store.*c.member = c.value;
        // Here the value is present from the reset on, so the engine never knows a sensible
        // setting.
        FilterEngine fromReset = engineFor(store, sampleRate);
        const Stereo<double> output = lowThenHighPass(fromReset, store, sampleRate);
        EXPECT_TRUE(allFinite(output)) << sampleRate;
        EXPECT_LT(peak(output), kStableBound) << sampleRate;

        // Here the engine starts from defaults and plays 1000 frames first, so the value arrives
        // by updateCoefficients in the middle of a run, with sound already in the filters.
        FilterEngine running = engineFor(ParamStore{}, sampleRate);
        Stereo<double> lead = noise<double>(1000, 7);
        processed(running, lead);
        const Stereo<double> after = lowThenHighPass(running, store, sampleRate);
        EXPECT_TRUE(allFinite(after)) << sampleRate;
        EXPECT_LT(peak(after), kStableBound) << sampleRate;
    }
}

std::vector<StoredValueCase> storedValueCases()
{
    // Seven members times five values give 35 cases. highPass is not among them, as
    // lowThenHighPass runs both of its settings anyway.
    const std::pair<const char*, double ParamStore::*> members[] = {
        {"Level", &ParamStore::level}, {"Frequency", &ParamStore::frequency},
        {"Depth", &ParamStore::depth}, {"Degree", &ParamStore::degree},
        {"Rate", &ParamStore::rate},   {"QFactor", &ParamStore::qFactor},
        {"Mix", &ParamStore::mix}};
    std::vector<StoredValueCase> cases;
    for (const auto& [name, member] : members)
        for (const double value : {kNaN, kInf, -kInf, 1e300, -1e300})
            cases.push_back({name, member, value});
    return cases;
}

std::string storedValueName(const testing::TestParamInfo<StoredValueCase>& info)
{
    const double v = info.param.value;
    // NaN is tested first because v > 0 is false for it, which would label it as a minus value.
    // Any finite value is named as 1e300, so a new one needs a branch of its own or two tests
    // would share a name.
    const char* value = std::isnan(v)   ? "NaN"
                        : std::isinf(v) ? (v > 0 ? "PlusInf" : "MinusInf")
                                        : (v > 0 ? "Plus1e300" : "Minus1e300");
    return std::string(info.param.name) + value;
}

INSTANTIATE_TEST_SUITE_P(Members, AbsurdStoredValue, testing::ValuesIn(storedValueCases()),
                         storedValueName);

// ---- LFO counter ----------------------------------------------------------------------------

TEST(LfoCounter, RunsPastThirtyTwoBitsWithoutAJump)
{
    ParamStore store;
    store.rate = 1.0;
    FilterEngine engine = engineFor(store);
    // The counter reaches INT32_MAX after 100 of the 1000 frames, so the crossing falls inside the
    // second block of 64 and not on a block edge.
    engine.lfoCounter = INT32_MAX - 100; // 13.5 hours into a session at 44.1 kHz
    Stereo<double> input = noise<double>(1000);
    Stereo<double> output = processed(engine, input, 64);
    // Widened before the sum, because INT32_MAX - 100 + 1000 does not fit in an int.
    EXPECT_EQ(engine.lfoCounter, int64_t{INT32_MAX} - 100 + 1000);
    const OracleValues<double> formulas = oracleValues<double>(plainOf(store), 44100.0);
    // The counter has already moved on past the last frame, so the phase that frame used belongs
    // to the value one lower.
    const double phase = formulas.lfoIncrement * static_cast<double>(engine.lfoCounter - 1);
    const double expected =
        (std::sin(phase) * formulas.sweepDepth + 1.0) * formulas.centerFrequency;
    // The tolerance is relative, one part in a million of the expected value. A counter that
    // wrapped would land on an unrelated phase.
    EXPECT_NEAR(engine.channels[0].sweepInput, expected, 1e-6 * expected);
    EXPECT_TRUE(allFinite(output));
}

TEST(LfoCounter, RateCutToATinyFractionLateKeepsThePhaseModuloATurn)
{
    ParamStore store;
    store.rate = 1.0;
    FilterEngine engine = engineFor(store);
    engine.lfoCounter = 1000000000000; // eight months at 44.1 kHz
    // The phase the next frame would have had at the old rate; 1e12 is the counter value set
    // above, which a double holds exactly.
    const double nextPhase = oracleValues<double>(plainOf(store), 44100.0).lfoIncrement * 1e12;

    store.rate = 1e-9; // re-scaled as it stands, the counter would need 10^21
    engine.updateCoefficients(store, false);
    // A single frame, so that counter - 1 below is the very value that frame used.
    Stereo<double> input = noise<double>(1);
    processed(engine, input, 1);
    const double increment = oracleValues<double>(plainOf(store), 44100.0).lfoIncrement;
    const double phase = increment * static_cast<double>(engine.lfoCounter - 1);
    // After one frame, a count of at least 1 means the re-scaled counter was not negative when
    // that frame started.
    EXPECT_GE(engine.lfoCounter, 1);
    // The phases may differ by whole turns, so they cannot be compared directly. Sine alone would
    // also accept the mirrored angle, such as 150 degrees for 30; sine and cosine together settle
    // the position within the turn.
    EXPECT_NEAR(std::sin(phase), std::sin(nextPhase), 1e-6);
    EXPECT_NEAR(std::cos(phase), std::cos(nextPhase), 1e-6);
}

} // namespace
} // namespace kvtest
