// The engine against the model that starts from the settings in their plain units
// (filteroracle.h): a table of settings through every parameter's range at several sample
// rates, and every compiled path this CPU runs at the block sizes a host uses, with parameter
// changes through the whole range and in every block.

#include "accuracyscenarios.h"
#include "enginetestutil.h"
#include "filteroracle.h"
#include "plainstore.h"

#include "dsp/vectormath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace kvtest
{
namespace
{

const char* pathName(KernelPath path)
{
    switch (path)
    {
    case KernelPath::avx512:
        return "Avx512";
    case KernelPath::avx2:
        return "Avx2";
    case KernelPath::baseline:
        break;
    }
    return "Baseline";
}

// The store that takes effect at the start of the block beginning at `frame`, or null.
using Changes = std::function<const ParamStore*(size_t frame)>;

// The engine, fed its store as the processor feeds it (reset with the first store, an update
// after each change), and the model fed the same settings in their plain units, over `frames`
// frames of noise in blocks of `blockSize`.
template <typename Real> struct Comparison
{
    Comparison(double sampleRate, const ParamStore& start, size_t frames)
        : sampleRate(sampleRate), start(start), input(noise<double>(frames, 11)), output(frames),
          expected(frames)
    {
    }

    // Each run takes its own copy of `changeAt`, fresh from its first frame.
    void runModel(size_t blockSize, Changes changeAt)
    {
        FilterOracle<Real> formulas(plainOf(start), sampleRate);
        const size_t frames = input.size();
        for (size_t i = 0; i < frames; i += blockSize)
        {
            if (const ParamStore* store = changeAt(i))
                formulas.change(plainOf(*store));
            const auto n = static_cast<int32_t>(std::min(blockSize, frames - i));
            formulas.process(input.at(i), expected.at(i), n);
        }
    }

    void runEngine(KernelPath path, size_t blockSize, Changes changeAt)
    {
        FilterEngine engine;
        engine.kernelPath = path;
        engine.resetEngine(start, sampleRate, 5.0);
        const size_t frames = input.size();
        for (size_t i = 0; i < frames; i += blockSize)
        {
            if (const ParamStore* store = changeAt(i))
                engine.updateCoefficients(*store, false);
            const auto n = static_cast<int32_t>(std::min(blockSize, frames - i));
            engine.processBlock64(input.at(i), output.at(i), 2, n);
        }
    }

    // The largest difference in [begin, end) as a share of the model's peak there.
    double deviation(size_t begin, size_t end) const
    {
        double largest = 0.0;
        double top = 0.0;
        for (size_t i = begin; i < end; ++i)
        {
            largest = std::max({largest, std::fabs(output.left[i] - expected.left[i]),
                                std::fabs(output.right[i] - expected.right[i])});
            top = std::max({top, std::fabs(expected.left[i]), std::fabs(expected.right[i])});
        }
        return largest / top;
    }

    double sampleRate;
    ParamStore start;
    Stereo<double> input;
    Stereo<double> output;   // the engine's
    Stereo<double> expected; // the model's
};

// The largest difference between the engine's output and the model's, as a share of the
// model's output peak, over `frames` frames of noise in blocks of `blockSize`.
double deviation(KernelPath path, double sampleRate, const ParamStore& start, size_t frames,
                 size_t blockSize, const Changes& changeAt)
{
    Comparison<double> run(sampleRate, start, frames);
    run.runModel(blockSize, changeAt);
    run.runEngine(path, blockSize, changeAt);
    return run.deviation(0, frames);
}

// Changes to `stores` in turn, one at the first block of each `framesPerStore` frames.
Changes inTurn(const std::vector<ParamStore>& stores, size_t framesPerStore)
{
    return [&stores, framesPerStore, next = size_t{0}](size_t frame) mutable -> const ParamStore*
    {
        if (frame < next * framesPerStore)
            return nullptr;
        return &stores[next++];
    };
}

// `stores` in turn, each for `framesPerStore` frames.
double deviation(KernelPath path, double sampleRate, const std::vector<ParamStore>& stores,
                 size_t framesPerStore, size_t blockSize)
{
    return deviation(path, sampleRate, stores.front(), stores.size() * framesPerStore, blockSize,
                     inTurn(stores, framesPerStore));
}

// Every parameter moving in every block, as a host's automation sends it, with "HP" flipping
// now and then: each block starts with an update, whatever the coefficients computed ahead.
std::vector<ParamStore> automationOverTwoSeconds(size_t blockSize)
{
    const size_t blocks = 88200 / blockSize + 1;
    std::vector<ParamStore> stores(blocks);
    for (size_t b = 0; b < blocks; ++b)
    {
        const double t = static_cast<double>(b * blockSize) / 88200.0; // 0 to 1
        ParamStore& s = stores[b];
        s.level = 0.5 + 0.3 * t;
        s.frequency = std::fabs(std::sin(7.0 * t));
        s.depth = 1.0 - t;
        s.degree = t;
        s.rate = 0.2 + 0.8 * std::fabs(std::cos(5.0 * t));
        s.qFactor = t < 0.5 ? 1.0 - t : t;
        s.mix = 0.6 + 0.4 * std::sin(3.0 * t);
        s.highPass = static_cast<int>(8.0 * t) % 2 == 1;
    }
    return stores;
}

using AccuracyCase = std::tuple<KernelPath, size_t>;

std::string accuracyCaseName(const testing::TestParamInfo<AccuracyCase>& info)
{
    return std::string(pathName(std::get<0>(info.param))) + "Block" +
           std::to_string(std::get<1>(info.param));
}

const auto kPathsAndBlocks =
    testing::Combine(testing::ValuesIn(kAllKernelPaths),
                     testing::Values(size_t{1}, size_t{3}, size_t{7}, size_t{64}, size_t{512}));

// Cases whose first parameter is a kernel path, skipped where this CPU cannot run it.
template <typename Case> class OnKernelPath : public testing::TestWithParam<Case>
{
  protected:
    void SetUp() override
    {
        const KernelPath path = std::get<0>(this->GetParam());
        if (!Steinberg::Vst::kernelPathRuns(path))
            GTEST_SKIP() << "this CPU cannot run the " << pathName(path) << " path";
    }
};

class KernelAccuracy : public OnKernelPath<AccuracyCase>
{
};

TEST_P(KernelAccuracy, TenSecondsOfNoiseStayWithinATenThousandthOfThePeakOfTheFormulas)
{
    const auto [path, blockSize] = GetParam();
    const double largest = deviation(path, 44100.0, tenSecondsOfChanges(), 44100, blockSize);
    RecordProperty("deviation", std::to_string(largest));
    EXPECT_LE(largest, 1e-4);
}

TEST_P(KernelAccuracy, ParameterChangesInEveryBlockStayWithinATenThousandthOfThePeak)
{
    const auto [path, blockSize] = GetParam();
    const double largest =
        deviation(path, 44100.0, automationOverTwoSeconds(blockSize), blockSize, blockSize);
    RecordProperty("deviation", std::to_string(largest));
    EXPECT_LE(largest, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(PathsAndBlocks, KernelAccuracy, kPathsAndBlocks, accuracyCaseName);

// Where the tuning limits never engage, the engine follows the formulas at every rate. (Not the
// high-pass tuned low at high rates: there alpha nears 1 and the formulas' gain term cancels
// to below 1e-9, so the formulas' own rounding moves the output by more than 1e-4 of its peak;
// against the same formulas in long double the engine stays the closer of the two.)
class RangeCornersAtRate : public OnKernelPath<std::tuple<KernelPath, double>>
{
};

TEST_P(RangeCornersAtRate, FollowTheFormulas)
{
    const auto [path, sampleRate] = GetParam();
    const std::vector<ParamStore> stores = rangeCorners();
    const size_t quarterSecond = static_cast<size_t>(sampleRate / 4);
    EXPECT_LE(deviation(path, sampleRate, stores, quarterSecond, 64), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Rates, RangeCornersAtRate,
                         testing::Combine(testing::ValuesIn(kAllKernelPaths),
                                          testing::Values(44100.0, 48000.0, 96000.0, 192000.0)));

// ---- The settings, from their plain units ---------------------------------------------------

// Every parameter at its ends and in its middle, both positions of "HP", and the sweep stopped
// and restarted. Each row follows the one before as a change.
const std::vector<PlainSettings>& settingsTable()
{
    static const std::vector<PlainSettings> rows = []
    {
        const double middleFrequency = 300.0 * std::sqrt(10.0); // 949 Hz, the knob's middle
        // level dB, frequency Hz, depth %, degrees, rate Hz, Q %, mix %, HP
        const auto row = [](double level, double frequency, double depth, double degrees,
                            double rate, double q, double mix, bool highPass)
        { return PlainSettings{level, frequency, depth, degrees, rate, q, mix, highPass, false}; };
        return std::vector<PlainSettings>{
            PlainSettings{},                                                 // the defaults
            row(-36.0, 300.0, 0.0, 0.0, 0.0, 0.0, 0.0, false),               // every lower end
            row(12.0, 3000.0, 100.0, 180.0, 6.0, 100.0, 100.0, true),        // every upper end
            row(-12.0, middleFrequency, 50.0, 90.0, 3.0, 50.0, 50.0, false), // every middle
            row(-12.0, middleFrequency, 50.0, 90.0, 3.0, 50.0, 50.0, true),
            row(0.0, 300.0, 0.0, 0.0, 0.0, 0.0, 100.0, true),
            row(12.0, 3000.0, 100.0, 180.0, 6.0, 100.0, 50.0, false),
            row(0.0, 3000.0, 100.0, 45.0, 6.0, 0.0, 100.0, false), // the widest resonator angle
            row(0.0, 3000.0, 100.0, 135.0, 6.0, 0.0, 100.0, true),
            row(0.0, 300.0, 100.0, 45.0, 1.5, 100.0, 100.0, true),    // low and most resonant
            row(-6.0, 1500.0, 100.0, 90.0, 0.0, 70.0, 100.0, false),  // stopped: at the centre
            row(-6.0, 1500.0, 100.0, 180.0, 0.5, 70.0, 100.0, false), // restarted at phase 0
            row(0.0, 600.0, 100.0, 0.0, 6.0, 50.0, 100.0, true),      // both channels together
            row(12.0, 2000.0, 50.0, 90.0, 4.0, 70.0, 0.0, true),      // dry only
        };
    }();
    return rows;
}

// The top of a row's sweep, radians per sample.
double sweepTop(const PlainSettings& s, double sampleRate)
{
    const double depth = s.rateHz == 0.0 ? 0.0 : 0.009 * s.depthPercent;
    return 6.283185307179586 * s.frequencyHz * (1.0 + depth) / sampleRate;
}

// Whether a row, glided into from a sweep reaching `previousTop`, stays where the formulas'
// filters are stable with room to spare: the resonator turns unstable at 1 / (Q + 0.1) times
// the angle = pi, the high-pass mapping at the angle = pi. Nearer than that the engine holds
// the tuning back (faults_test.cpp), and the formulas no longer describe it.
bool clearOfInstability(const PlainSettings& s, double previousTop, double sampleRate)
{
    const double top = std::max(previousTop, sweepTop(s, sampleRate));
    const double inverseQ = 1.0 / (0.2 * std::pow(50.0, s.qFactorPercent / 100.0) + 0.1);
    return inverseQ * top < 2.75 && top < 2.75;
}

class SettingsAtRate : public testing::TestWithParam<double>
{
};

// Each row through the store, on every path this CPU runs, against the model fed its plain
// units, measured against the model's peak within that row (so that -36 dB counts as much as
// +12 dB).
TEST_P(SettingsAtRate, EveryRowFollowsTheModel)
{
    const double sampleRate = GetParam();
    std::vector<PlainSettings> rows;
    double top = 0.0;
    for (const PlainSettings& row : settingsTable())
        if (clearOfInstability(row, top, sampleRate))
        {
            rows.push_back(row);
            top = sweepTop(row, sampleRate);
        }
    ASSERT_GE(rows.size(), 6u) << "too few rows stay clear of instability at this rate";

    std::vector<ParamStore> stores;
    for (const PlainSettings& row : rows)
        stores.push_back(storeOf(row));
    // A tenth of a second, at most 19200 frames: at the highest rates the smoother and the sweep
    // have left their start by then, and the long doubles cost.
    const auto framesPerRow = std::min(static_cast<size_t>(sampleRate / 10.0), size_t{19200});
    Comparison<long double> run(sampleRate, stores.front(), rows.size() * framesPerRow);
    run.runModel(64, inTurn(stores, framesPerRow));
    for (const KernelPath path : kernelPaths())
    {
        SCOPED_TRACE(pathName(path));
        run.runEngine(path, 64, inTurn(stores, framesPerRow));
        for (size_t r = 0; r < rows.size(); ++r)
        {
            const PlainSettings& s = rows[r];
            // The high-pass tuned low and resonant has its poles so near z = 1 that rounding its
            // coefficients to doubles moves its resonance by up to 1.5e-4 of the peak at
            // 44.1 kHz and 2e-3 above 96 kHz (the same formulas in doubles stray as far from the
            // model). The low-pass keeps 1e-4 wherever the high-pass does not sound.
            const bool highPassSounds = s.highPass || (r > 0 && rows[r - 1].highPass);
            const double tolerance = !highPassSounds ? 1e-4 : sampleRate > 48000.0 ? 3e-3 : 3e-4;
            EXPECT_LE(run.deviation(r * framesPerRow, (r + 1) * framesPerRow), tolerance)
                << "row " << r << ": " << s.levelDb << " dB, " << s.frequencyHz << " Hz, "
                << s.depthPercent << " %, " << s.degrees << " deg, " << s.rateHz << " Hz, Q "
                << s.qFactorPercent << " %, mix " << s.mixPercent << " %, HP " << s.highPass;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, SettingsAtRate,
                         testing::Values(8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0,
                                         384000.0, 768000.0),
                         [](const testing::TestParamInfo<double>& info)
                         { return std::to_string(static_cast<int>(info.param)) + "Hz"; });

TEST(VectorSineAndCosine, AgreeWithTheLibraryToTheLastBits)
{
    using namespace Steinberg::Vst::vectormath;
    Noise random(3);
    double largest = 0.0;
    for (const double range : {1.0, 10.0, 1e3, 1e5})
        for (int i = 0; i < 100000; ++i)
        {
            const Vec4 x = {random.next(range), random.next(range), random.next(range),
                            random.next(range)};
            Vec4 s;
            Vec4 c;
            sinCos(x, s, c);
            for (int lane = 0; lane < kLanes; ++lane)
                largest = std::max({largest, std::fabs(s[lane] - std::sin(x[lane])),
                                    std::fabs(c[lane] - std::cos(x[lane]))});
        }
    EXPECT_LE(largest, 0x1p-52); // two units in the last place of values near 1
}

// The forms for known ranges, over their ranges and at their ends.
TEST(VectorSineAndCosine, OfKnownRangesAgreeWithTheLibraryToTheLastBits)
{
    using namespace Steinberg::Vst::vectormath;
    Noise random(4);
    double largest = 0.0;
    const auto compare = [&](const Vec4& x)
    {
        Vec4 s;
        Vec4 c;
        sinCosQuarterTurn(0.5 * x, s, c);
        const Vec4 sine = sinHalfTurn(x);
        for (int lane = 0; lane < kLanes; ++lane)
            largest = std::max({largest, std::fabs(s[lane] - std::sin(0.5 * x[lane])),
                                std::fabs(c[lane] - std::cos(0.5 * x[lane])),
                                std::fabs(sine[lane] - std::sin(x[lane]))});
    };
    constexpr double kPi = 3.141592653589793;
    compare(Vec4{0.0, kPi, 0.5 * kPi, 1e-9});
    for (int i = 0; i < 200000; ++i)
        compare(Vec4{kPi * (0.5 + 0.5 * random.next()), kPi * (0.5 + 0.5 * random.next()),
                     kPi * (0.5 + 0.5 * random.next()), kPi * (0.5 + 0.5 * random.next())});
    EXPECT_LE(largest, 0x1p-52);
}

TEST(VectorPowerOfTwo, AgreesWithTheLibraryToTheLastBits)
{
    using namespace Steinberg::Vst::vectormath;
    Noise random(5);
    double largest = 0.0; // relative
    for (const double range : {0.5, 8.0, 1000.0})
        for (int i = 0; i < 100000; ++i)
        {
            const Vec4 x = {random.next(range), random.next(range), random.next(range),
                            random.next(range)};
            const Vec4 y = Steinberg::Vst::vectormath::exp2(x);
            for (int lane = 0; lane < kLanes; ++lane)
            {
                const double expected = std::exp2(x[lane]);
                largest = std::max(largest, std::fabs(y[lane] - expected) / expected);
            }
        }
    EXPECT_LE(largest, 0x1p-52); // two units in the last place

    // Exact where the curves need it (0 dB is a gain of exactly 1), and the ends of the range.
    const Vec4 ends = Steinberg::Vst::vectormath::exp2(Vec4{0.0, 10.0, -1e300, 1e300});
    EXPECT_EQ(ends[0], 1.0);
    EXPECT_EQ(ends[1], 1024.0);
    EXPECT_EQ(ends[2], 0.0);
    EXPECT_GE(ends[3], 0x1p1023);
    EXPECT_TRUE(std::isfinite(ends[3]));
}

} // namespace
} // namespace kvtest
