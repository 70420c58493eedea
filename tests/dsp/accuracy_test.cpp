// The engine's kernels against the plain formulas (referencekernel.h): both compiled paths, the
// block sizes a host uses, parameter changes through the whole range, several sample rates.

#include "accuracyscenarios.h"
#include "enginetestutil.h"
#include "referencekernel.h"

#include "dsp/vectormath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace kvtest
{
namespace
{

bool runsOnThisCpu(KernelPath path)
{
    return path == KernelPath::baseline || FilterEngine{}.kernelPath == KernelPath::avx2;
}

const char* pathName(KernelPath path)
{
    return path == KernelPath::avx2 ? "Avx2" : "Baseline";
}

// The largest difference between the engine's output and the formulas', as a share of the
// formulas' output peak. `stores` change at the start of equal parts of the input.
double deviation(KernelPath path, double sampleRate, const std::vector<ParamStore>& stores,
                 size_t framesPerStore, size_t blockSize)
{
    FilterEngine engine;
    engine.kernelPath = path;
    engine.resetEngine(stores.front(), sampleRate, 5.0);
    FilterEngine formulas = engine;

    Stereo<double> input = noise<double>(stores.size() * framesPerStore, 11);
    Stereo<double> output(input.size());
    Stereo<double> expected(input.size());
    for (size_t part = 0; part < stores.size(); ++part)
    {
        engine.updateCoefficients(stores[part], false);
        formulas.updateCoefficients(stores[part], false);
        const size_t end = (part + 1) * framesPerStore;
        process(engine, input, output, part * framesPerStore, end, blockSize);
        for (size_t i = part * framesPerStore; i < end; i += blockSize)
            referenceProcess(formulas, input.at(i), expected.at(i),
                             static_cast<int32_t>(std::min(blockSize, end - i)));
    }
    double largest = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
        largest = std::max({largest, std::fabs(output.left[i] - expected.left[i]),
                            std::fabs(output.right[i] - expected.right[i])});
    return largest / peak(expected);
}

using AccuracyCase = std::tuple<KernelPath, size_t>;

class TenSecondsOfNoise : public testing::TestWithParam<AccuracyCase>
{
};

TEST_P(TenSecondsOfNoise, StayWithinATenThousandthOfThePeakOfTheFormulas)
{
    const auto [path, blockSize] = GetParam();
    if (!runsOnThisCpu(path))
        GTEST_SKIP() << "this CPU has no AVX2 and FMA";
    const double largest = deviation(path, 44100.0, tenSecondsOfChanges(), 44100, blockSize);
    RecordProperty("deviation", std::to_string(largest));
    EXPECT_LE(largest, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(PathsAndBlocks, TenSecondsOfNoise,
                         testing::Combine(testing::Values(KernelPath::avx2, KernelPath::baseline),
                                          testing::Values(size_t{1}, size_t{7}, size_t{64},
                                                          size_t{512})),
                         [](const testing::TestParamInfo<AccuracyCase>& info)
                         {
                             return std::string(pathName(std::get<0>(info.param))) + "Block" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Where the tuning limits never engage, the engine follows the formulas at every rate. (Not the
// high-pass tuned low at high rates: there alpha nears 1 and the formulas' gain term cancels
// to below 1e-9, so the formulas' own rounding moves the output by more than 1e-4 of its peak;
// against the same formulas in long double the engine stays the closer of the two.)
class RangeCornersAtRate : public testing::TestWithParam<std::tuple<KernelPath, double>>
{
};

TEST_P(RangeCornersAtRate, FollowTheFormulas)
{
    const auto [path, sampleRate] = GetParam();
    if (!runsOnThisCpu(path))
        GTEST_SKIP() << "this CPU has no AVX2 and FMA";
    const std::vector<ParamStore> stores = rangeCorners();
    const size_t quarterSecond = static_cast<size_t>(sampleRate / 4);
    EXPECT_LE(deviation(path, sampleRate, stores, quarterSecond, 64), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Rates, RangeCornersAtRate,
                         testing::Combine(testing::Values(KernelPath::avx2, KernelPath::baseline),
                                          testing::Values(44100.0, 48000.0, 96000.0, 192000.0)));

TEST(VectorSinCos, AgreesWithTheLibraryToTheLastBits)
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

} // namespace
} // namespace kvtest
