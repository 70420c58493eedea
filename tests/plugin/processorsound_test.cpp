// The processor's sound as a host drives it: settings sent as the normalized values of their
// plain units, held to the model of the filter fed those plain units (filteroracle.h), with
// "Bypass" among them.

#include "audioblock.h"
#include "filteroracle.h"
#include "hostblocks.h"
#include "parameterchanges.h"
#include "plainstore.h"
#include "plugprocessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

using kvtest::PlainSettings;

// Level dB, frequency Hz, depth %, degrees, rate Hz, Q %, mix %, HP, Bypass.
std::vector<PlainSettings> settingsInTurn()
{
    return {
        {-12.0, 948.7, 50.0, 90.0, 3.0, 50.0, 50.0, true, false},
        {-12.0, 948.7, 50.0, 90.0, 3.0, 50.0, 50.0, true, true}, // bypassed: the filter waits
        {6.0, 2500.0, 100.0, 180.0, 6.0, 30.0, 100.0, false, true},
        {6.0, 2500.0, 100.0, 180.0, 6.0, 30.0, 100.0, false, false}, // picks up where it stood
        {-36.0, 300.0, 0.0, 0.0, 0.0, 0.0, 0.0, false, false},
        {12.0, 3000.0, 100.0, 45.0, 6.0, 100.0, 100.0, true, false},
    };
}

class ProcessorSound : public testing::TestWithParam<double>
{
};

TEST_P(ProcessorSound, FollowsTheModelOfItsSettingsAndBypassPassesTheInput)
{
    const double sampleRate = GetParam();
    IPtr<PlugProcessor> processor = owned(new PlugProcessor);
    ASSERT_EQ(processor->initialize(nullptr), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, 256, sampleRate};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(processor->setActive(true), kResultOk);
    // The first settings come with the first block, where the processor's sound starts: the
    // model starts from them too.
    kvtest::FilterOracle<double> model(settingsInTurn().front(), sampleRate);

    const auto blocksPerSetting = static_cast<int>(sampleRate / 10.0 / 256.0);
    kvhost::AudioBlock<float> block(256);
    std::vector<float> expected[2] = {std::vector<float>(256), std::vector<float>(256)};
    float* expectedAt[2] = {expected[0].data(), expected[1].data()};
    uint32_t seed = 7;
    for (const PlainSettings& s : settingsInTurn())
    {
        SCOPED_TRACE(testing::Message() << s.levelDb << " dB, " << s.frequencyHz << " Hz, HP "
                                        << s.highPass << ", bypass " << s.bypass);
        kvhost::ParameterChanges changes;
        const auto normalized = kvtest::normalizedValues(s);
        for (ParamID id = 0; id < normalized.size(); ++id)
            changes.add(id, normalized[id]);
        model.change(s);

        double largest = 0.0;
        double top = 0.0;
        for (int b = 0; b < blocksPerSetting; ++b)
        {
            kvtest::fillNoise(block, seed, 0.5);
            block.data.inputParameterChanges = b == 0 ? &changes : nullptr;
            ASSERT_EQ(processor->process(block.data), kResultOk);
            const float* inputs[2] = {block.in[0].data(), block.in[1].data()};
            model.process(inputs, expectedAt, 256);
            for (int c = 0; c < 2; ++c)
                for (size_t i = 0; i < 256; ++i)
                {
                    if (s.bypass)
                    {
                        ASSERT_EQ(block.out[c][i], block.in[c][i]);
                    }
                    largest =
                        std::max(largest, std::fabs(double(block.out[c][i]) - expected[c][i]));
                    top = std::max(top, std::fabs(double(expected[c][i])));
                }
        }
        EXPECT_LE(largest / top, 1e-4);
    }
    processor->setActive(false);
    processor->terminate();
}

INSTANTIATE_TEST_SUITE_P(Rates, ProcessorSound, testing::Values(44100.0, 96000.0),
                         [](const testing::TestParamInfo<double>& info)
                         { return std::to_string(static_cast<int>(info.param)) + "Hz"; });

} // namespace
