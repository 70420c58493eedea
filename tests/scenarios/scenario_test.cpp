// The accuracy scenarios played through the built bundle as a host plays them. The Linux build
// writes what it hears to files; a cross build (Windows, Linux ARM64: another compiler, another
// maths library, another processor) must hear the same within a millionth of the peak.

#include "accuracyscenarios.h"
#include "enginetestutil.h"
#include "hostedprocessor.h"
#include "loadedbundle.h"

#include "audioblock.h"
#include "parameterchanges.h"
#include "paramtable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace kvtest
{
namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;

struct Scenario
{
    const char* name;
    // Called each time the scenario is played. Each store in the returned list is one full set of
    // parameters, and they are played in that order.
    std::vector<ParamStore> (*stores)();
    double sampleRate;
    // How long each store stays in force. A quarter of a second at 44100 Hz is 11025 frames.
    double secondsPerStore;
    // Decides whether play runs with float or double buffers. It is also passed to the processor,
    // and the two must match.
    int32 sampleSize;
    int32 blockSize;
};

// Lets gtest print a scenario by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Scenario& s)
{
    return os << s.name;
}

// The names serve as test names and as file names, so they must be unique and keep to letters,
// digits and underscores. After a rename the other builds find no reference until the Linux tests
// have written it again.
const Scenario kScenarios[] = {
    {"ten_seconds_64bit", tenSecondsOfChanges, 44100.0, 1.0, kSample64, 64},
    {"ten_seconds_32bit", tenSecondsOfChanges, 44100.0, 1.0, kSample32, 512},
    {"range_corners_44100", rangeCorners, 44100.0, 0.25, kSample64, 64},
    {"range_corners_48000", rangeCorners, 48000.0, 0.25, kSample64, 64},
    {"range_corners_96000", rangeCorners, 96000.0, 0.25, kSample64, 64},
    {"range_corners_192000", rangeCorners, 192000.0, 0.25, kSample64, 64},
};

// Every parameter of the store, as a host's automation at the start of a block.
void addChanges(kvhost::ParameterChanges& changes, const ParamStore& s)
{
    // Treats the ids as running from 0 to kNumParams - 1 without a gap.
    for (ParamID id = 0; id < kNumParams; ++id)
        changes.add(id, storeValue(s, id));
}

// The output, interleaved left and right, of noise played through the scenario.
template <typename Sample>
std::vector<double> play(const kvhost::PluginModule& module, const Scenario& scenario)
{
    // The failure is recorded with EXPECT, since a function that returns a value cannot use
    // ASSERT. The empty result then stops both tests, which check for output or its size first.
    HostedProcessor hosted(module, scenario.sampleSize, scenario.sampleRate);
    EXPECT_TRUE(hosted.ok);
    if (!hosted.ok)
        return {};
    const std::vector<ParamStore> stores = scenario.stores();
    const auto framesPerStore = static_cast<size_t>(scenario.sampleRate * scenario.secondsPerStore);
    // One noise signal covers all stores, so the input runs on without a break where the
    // parameters change. The fixed seed gives every build the same input.
    const Stereo<double> input = noise<double>(stores.size() * framesPerStore, 11);
    std::vector<double> output;
    output.reserve(input.size() * 2);
    kvhost::AudioBlock<Sample> block(scenario.blockSize);
    kvhost::ParameterChanges changes;
    // Set once for all blocks: the same object is emptied and refilled before each call.
    block.data.inputParameterChanges = &changes;
    for (size_t part = 0; part < stores.size(); ++part)
    {
        // Blocks never cross from one store to the next. With 11025 frames and blocks of 64, the
        // 173rd block has only 17 frames, and the next store begins exactly at frame 11025 with a
        // block of its own.
        const size_t end = (part + 1) * framesPerStore;
        for (size_t start = part * framesPerStore; start < end;
             start += static_cast<size_t>(scenario.blockSize))
        {
            // Without this the changes of a store's first block would be sent again with each
            // later block.
            changes.clear();
            if (start == part * framesPerStore)
                addChanges(changes, stores[part]);
            const size_t frames = std::min(static_cast<size_t>(scenario.blockSize), end - start);
            block.data.numSamples = static_cast<int32>(frames);
            for (size_t i = 0; i < frames; ++i)
            {
                block.in[0][i] = static_cast<Sample>(input.left[start + i]);
                block.in[1][i] = static_cast<Sample>(input.right[start + i]);
            }
            EXPECT_EQ(hosted.processor->process(block.data), kResultOk);
            for (size_t i = 0; i < frames; ++i)
            {
                // Widening float to double is exact, so one output type serves both sample sizes.
                output.push_back(static_cast<double>(block.out[0][i]));
                output.push_back(static_cast<double>(block.out[1][i]));
            }
        }
    }
    return output;
}

// Turns the sample size known at run time into a template argument. The explicit <float> and
// <double> select the template above, so this does not call itself.
std::vector<double> play(const kvhost::PluginModule& module, const Scenario& scenario)
{
    return scenario.sampleSize == kSample32 ? play<float>(module, scenario)
                                            : play<double>(module, scenario);
}

// Gives 0 for no samples.
double peakOf(const std::vector<double>& samples)
{
    double peak = 0.0;
    for (double v : samples)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

// Writer and reader both build the path here, so they differ only in the folder.
std::string fileOf(const char* folder, const Scenario& scenario)
{
    return std::string(folder) + "/" + scenario.name + ".f64";
}

class Scenarios : public LoadedBundle, public testing::WithParamInterface<Scenario>
{
};

#if defined(KV_SCENARIO_OUTPUT_DIR)

// The empty and non-finite checks are fatal and come before the file is opened, so such output
// never becomes a reference.
TEST_P(Scenarios, SoundAndAreWrittenForOtherBuilds)
{
    const std::vector<double> output = play(*module, GetParam());
    ASSERT_FALSE(output.empty());
    for (double v : output)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_GT(peakOf(output), 0.01);
    std::ofstream file(fileOf(KV_SCENARIO_OUTPUT_DIR, GetParam()), std::ios::binary);
    // Raw doubles without a header, so the reading build must use the same double format and byte
    // order.
    file.write(reinterpret_cast<const char*>(output.data()),
               static_cast<std::streamsize>(output.size() * sizeof(double)));
    EXPECT_TRUE(file.good());
}

#else

// Opens at the end so that tellg gives the size in bytes, then goes back to read. A file that
// cannot be opened gives an empty vector.
std::vector<double> readSamples(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return {};
    std::vector<double> samples(static_cast<size_t>(file.tellg()) / sizeof(double));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * sizeof(double)));
    return samples;
}

// Plays the scenario in this build and compares it sample by sample with the stored output. The
// lengths must agree first, as the loop indexes both vectors.
TEST_P(Scenarios, SoundAsTheLinuxBuild)
{
    const std::string reference = fileOf(KV_SCENARIO_REFERENCE_DIR, GetParam());
    const std::vector<double> expected = readSamples(reference);
    ASSERT_FALSE(expected.empty()) << reference << " is missing: the Linux build's tests write it";
    const std::vector<double> output = play(*module, GetParam());
    ASSERT_EQ(output.size(), expected.size());
    double largest = 0.0;
    for (size_t i = 0; i < output.size(); ++i)
        largest = std::max(largest, std::fabs(output[i] - expected[i]));
    const double peak = peakOf(expected);
    // A silent reference would make the division below meaningless and the allowed deviation zero.
    ASSERT_GT(peak, 0.0);
    char deviation[32];
    // Recorded before the check, so the test report shows the relative deviation of passing runs
    // too.
    std::snprintf(deviation, sizeof deviation, "%.3g", largest / peak);
    RecordProperty("deviation", deviation);
    // The bound scales with the reference: a peak of 0.5 allows a difference of 5e-7.
    EXPECT_LE(largest, 1e-6 * peak);
}

#endif

INSTANTIATE_TEST_SUITE_P(Accuracy, Scenarios, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info)
                         { return std::string(info.param.name); });

} // namespace
} // namespace kvtest
