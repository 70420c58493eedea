// The engine's kernels against the plain formulas (referencekernel.h): every compiled path this
// CPU runs, the block sizes a host uses, parameter changes through the whole range and in every
// block, several sample rates.

#include "accuracyscenarios.h"
#include "enginetestutil.h"
#include "referencekernel.h"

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

// The largest difference between the engine's output and the formulas', as a share of the
// formulas' output peak, over `frames` frames of noise in blocks of `blockSize`.
double deviation(KernelPath path, double sampleRate, const ParamStore& start, size_t frames,
                 size_t blockSize, const Changes& changeAt)
{
    FilterEngine engine;
    engine.kernelPath = path;
    engine.resetEngine(start, sampleRate, 5.0);
    FilterEngine formulas = engine;

    Stereo<double> input = noise<double>(frames, 11);
    Stereo<double> output(input.size());
    Stereo<double> expected(input.size());
    for (size_t i = 0; i < frames; i += blockSize)
    {
        if (const ParamStore* store = changeAt(i))
        {
            engine.updateCoefficients(*store, false);
            formulas.updateCoefficients(*store, false);
        }
        const auto n = static_cast<int32_t>(std::min(blockSize, frames - i));
        engine.processBlock64(input.at(i), output.at(i), 2, n);
        referenceProcess(formulas, input.at(i), expected.at(i), n);
    }
    double largest = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
        largest = std::max({largest, std::fabs(output.left[i] - expected.left[i]),
                            std::fabs(output.right[i] - expected.right[i])});
    return largest / peak(expected);
}

// `stores` in turn, each for `framesPerStore` frames (changes at the first block of each).
double deviation(KernelPath path, double sampleRate, const std::vector<ParamStore>& stores,
                 size_t framesPerStore, size_t blockSize)
{
    return deviation(path, sampleRate, stores.front(), stores.size() * framesPerStore, blockSize,
                     [&, next = size_t{0}](size_t frame) mutable -> const ParamStore*
                     {
                         if (frame < next * framesPerStore)
                             return nullptr;
                         return &stores[next++];
                     });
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
