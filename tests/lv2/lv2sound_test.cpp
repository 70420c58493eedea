// The LV2 plug-in against the VST 3 bundle, both built from the same engine: the accuracy
// scenarios played through both in the same run must sound the same within a millionth of the
// peak (port values beyond a parameter's range as that range's end), and run() must allocate
// nothing.

#include "lv2testhost.h"

#include "accuracyscenarios.h"
#include "allocationcounter.h"
#include "enginetestutil.h"
#include "hostedprocessor.h"
#include "loadedbundle.h"
#include "plainstore.h"
#include "memorystreams.h"
#include "storerecord.h"

#include "audioblock.h"
#include "parameterchanges.h"
#include "paramtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace kvtest
{
namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;

const char* const kUri = "https://www.korvel-soft.com/plugins/kv-filter";

struct Scenario
{
    const char* name;
    std::vector<ParamStore> (*stores)();
    double sampleRate;
    double secondsPerStore;
    uint32_t blockSize;
    bool garbageInput; // NaN, infinite and huge samples among the noise
};

std::ostream& operator<<(std::ostream& os, const Scenario& s)
{
    return os << s.name;
}

// Settings away from the defaults from the first sample on (a host restoring a project: no
// fade from the defaults), bypassed for a part (the engine stands still meanwhile), then taken
// up again.
std::vector<ParamStore> restoredThenBypassed()
{
    std::vector<ParamStore> stores(3);
    for (ParamStore& s : stores)
    {
        s.depth = 1.0;
        s.qFactor = 0.9;
    }
    stores[0].level = 0.6;
    stores[0].mix = 0.5;
    stores[1].bypass = true;
    stores[2].highPass = true;
    return stores;
}

// Port values a careless host writes: beyond both ends of every range (Level 30 dB, Frequency
// 95 Hz, a negative Rate, ...), then infinite and NaN ones.
std::vector<ParamStore> beyondTheRanges()
{
    std::vector<ParamStore> stores(3);
    stores[0].level = 1.375;
    stores[0].frequency = -0.5;
    stores[0].depth = 1.5;
    stores[0].degree = 1.6;
    stores[0].rate = 1.5;
    stores[0].qFactor = 1.4;
    stores[0].mix = 1.5;
    stores[1].level = -0.25;
    stores[1].frequency = 1.5;
    stores[1].depth = -0.5;
    stores[1].degree = -0.7;
    stores[1].rate = -0.5;
    stores[1].qFactor = -0.5;
    stores[1].mix = 0.6;
    stores[1].highPass = true;
    stores[2].level = INFINITY;
    stores[2].frequency = INFINITY;
    stores[2].depth = INFINITY;
    stores[2].degree = NAN;
    stores[2].rate = INFINITY;
    stores[2].qFactor = -INFINITY;
    stores[2].mix = NAN;
    return stores;
}

const Scenario kScenarios[] = {
    {"ten_seconds_44100", tenSecondsOfChanges, 44100.0, 1.0, 512, false},
    {"range_corners_44100", rangeCorners, 44100.0, 0.25, 64, false},
    {"range_corners_48000", rangeCorners, 48000.0, 0.25, 64, false},
    {"range_corners_96000", rangeCorners, 96000.0, 0.25, 64, false},
    {"garbage_input_48000", rangeCorners, 48000.0, 0.25, 256, true},
    {"restored_then_bypassed_48000", restoredThenBypassed, 48000.0, 0.25, 100, false},
    {"beyond_the_ranges_48000", beyondTheRanges, 48000.0, 0.25, 128, false},
};

// The continuous parameters' ranges in their units, by id.
struct PlainRange
{
    double lowest, highest;
};
constexpr PlainRange kPlainRanges[] = {{-36.0, 12.0}, {300.0, 3000.0}, {0.0, 100.0}, {0.0, 180.0},
                                       {0.0, 6.0},    {0.0, 100.0},    {0.0, 100.0}};

// A port value beyond its range counts as the range's end; NaN as its lower end.
double withinRange(float value, const PlainRange& range)
{
    return value > range.highest ? range.highest : value >= range.lowest ? value : range.lowest;
}

// A store's settings as LV2 ports carry them: plain values in single precision.
struct PortValues
{
    PlainSettings plain;
    float values[kNumParams];
};

PortValues portValuesOf(const ParamStore& store)
{
    PortValues ports;
    const PlainSettings plain = plainOf(store);
    const double values[kNumParams] = {plain.levelDb,
                                       plain.frequencyHz,
                                       plain.depthPercent,
                                       plain.degrees,
                                       plain.rateHz,
                                       plain.qFactorPercent,
                                       plain.mixPercent,
                                       plain.highPass ? 1.0 : 0.0,
                                       plain.bypass ? 1.0 : 0.0};
    for (size_t i = 0; i < kNumParams; ++i)
        ports.values[i] = static_cast<float>(values[i]);
    // What a VST 3 host that knows the same single-precision settings sends, each within its
    // parameter's range.
    ports.plain = plain;
    double* const continuous[] = {&ports.plain.levelDb,      &ports.plain.frequencyHz,
                                  &ports.plain.depthPercent, &ports.plain.degrees,
                                  &ports.plain.rateHz,       &ports.plain.qFactorPercent,
                                  &ports.plain.mixPercent};
    for (size_t i = 0; i < std::size(continuous); ++i)
        *continuous[i] = withinRange(ports.values[i], kPlainRanges[i]);
    return ports;
}

const char* const kSymbols[kNumParams] = {"level",    "frequency", "depth", "degree", "rate",
                                          "q_factor", "mix",       "hp",    "bypass"};

Stereo<float> inputOf(const Scenario& scenario, size_t frames)
{
    const Stereo<double> source = noise<double>(frames, 11);
    Stereo<float> input(frames);
    for (size_t i = 0; i < frames; ++i)
    {
        input.left[i] = static_cast<float>(source.left[i]);
        input.right[i] = static_cast<float>(source.right[i]);
    }
    if (scenario.garbageInput)
        for (size_t i = 997; i < frames; i += 4099)
        {
            const float garbage[] = {NAN, INFINITY, -INFINITY, 1e30f, -3e4f};
            input.left[i] = garbage[(i / 4099) % 5];
            input.right[i + 1 < frames ? i + 1 : i] = garbage[(i / 4099 + 2) % 5];
        }
    return input;
}

size_t framesPerStore(const Scenario& scenario)
{
    return static_cast<size_t>(scenario.sampleRate * scenario.secondsPerStore);
}

// Interleaved output of the LV2 plug-in: the first store's ports set before activation, each
// later one at the start of its part.
std::vector<double> playLv2(Lv2World& world, const Scenario& scenario)
{
    Lv2Instance lv2(world, scenario.sampleRate);
    EXPECT_NE(lv2.instance, nullptr);
    if (!lv2.instance)
        return {};
    const std::vector<ParamStore> stores = scenario.stores();
    const size_t perStore = framesPerStore(scenario);
    const Stereo<float> input = inputOf(scenario, stores.size() * perStore);
    std::vector<float> inL(scenario.blockSize), inR(scenario.blockSize);
    std::vector<float> outL(scenario.blockSize), outR(scenario.blockSize);
    lv2.connectAudio(inL.data(), inR.data(), outL.data(), outR.data());
    std::vector<double> output;
    output.reserve(input.left.size() * 2);
    for (size_t part = 0; part < stores.size(); ++part)
    {
        const PortValues ports = portValuesOf(stores[part]);
        for (size_t i = 0; i < kNumParams; ++i)
            EXPECT_TRUE(lv2.setControl(kSymbols[i], ports.values[i]));
        if (part == 0)
            lv2.activate();
        const size_t end = (part + 1) * perStore;
        for (size_t start = part * perStore; start < end; start += scenario.blockSize)
        {
            const size_t frames = std::min<size_t>(scenario.blockSize, end - start);
            std::copy_n(&input.left[start], frames, inL.begin());
            std::copy_n(&input.right[start], frames, inR.begin());
            lv2.run(static_cast<uint32_t>(frames));
            for (size_t i = 0; i < frames; ++i)
            {
                output.push_back(outL[i]);
                output.push_back(outR[i]);
            }
        }
    }
    return output;
}

// The same through the VST 3 bundle in single precision: the first store as the state the
// host restores before activating, each later one as the changes at the start of its part.
std::vector<double> playVst3(const kvhost::PluginModule& module, const Scenario& scenario)
{
    HostedProcessor hosted(module, kSample32, scenario.sampleRate);
    EXPECT_TRUE(hosted.ok);
    if (!hosted.ok)
        return {};
    const std::vector<ParamStore> stores = scenario.stores();
    const size_t perStore = framesPerStore(scenario);
    const Stereo<float> input = inputOf(scenario, stores.size() * perStore);

    hosted.component->setActive(false);
    const auto record = streamOf(recordOf(storeOf(portValuesOf(stores[0]).plain)));
    EXPECT_EQ(hosted.component->setState(record), kResultOk);
    hosted.component->setActive(true);

    std::vector<double> output;
    output.reserve(input.left.size() * 2);
    kvhost::AudioBlock<float> block(static_cast<int32>(scenario.blockSize));
    kvhost::ParameterChanges changes;
    block.data.inputParameterChanges = &changes;
    for (size_t part = 0; part < stores.size(); ++part)
    {
        const auto normalized = normalizedValues(portValuesOf(stores[part]).plain);
        const size_t end = (part + 1) * perStore;
        for (size_t start = part * perStore; start < end; start += scenario.blockSize)
        {
            changes.clear();
            if (start == part * perStore && part > 0)
                for (ParamID id = 0; id < kNumParams; ++id)
                    changes.add(id, normalized[id]);
            const size_t frames = std::min<size_t>(scenario.blockSize, end - start);
            block.data.numSamples = static_cast<int32>(frames);
            std::copy_n(&input.left[start], frames, block.in[0].begin());
            std::copy_n(&input.right[start], frames, block.in[1].begin());
            EXPECT_EQ(hosted.processor->process(block.data), kResultOk);
            for (size_t i = 0; i < frames; ++i)
            {
                output.push_back(block.out[0][i]);
                output.push_back(block.out[1][i]);
            }
        }
    }
    return output;
}

class Lv2Sound : public LoadedBundle, public testing::WithParamInterface<Scenario>
{
  protected:
    Lv2World world{kUri};
};

TEST_P(Lv2Sound, IsTheVst3PluginsSound)
{
    ASSERT_NE(world.plugin, nullptr) << kUri << " not found on LV2_PATH";
    const std::vector<double> expected = playVst3(*module, GetParam());
    const std::vector<double> output = playLv2(world, GetParam());
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(output.size(), expected.size());
    double peak = 0.0;
    double largest = 0.0;
    for (size_t i = 0; i < output.size(); ++i)
    {
        ASSERT_TRUE(std::isfinite(output[i])) << "sample " << i;
        peak = std::max(peak, std::fabs(expected[i]));
        largest = std::max(largest, std::fabs(output[i] - expected[i]));
    }
    ASSERT_GT(peak, 0.01);
    EXPECT_LE(largest, 1e-6 * peak);
}

INSTANTIATE_TEST_SUITE_P(Accuracy, Lv2Sound, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info)
                         { return std::string(info.param.name); });

TEST(Lv2RealTime, RunAllocatesNothingWhileEveryControlChanges)
{
    Lv2World world(kUri);
    ASSERT_NE(world.plugin, nullptr);
    std::unique_ptr<Lv2Instance> lv2;
    {
        // The counter sees the module's own allocations: making an instance is one.
        AllocationCounter counter;
        lv2 = std::make_unique<Lv2Instance>(world, 48000.0);
        ASSERT_NE(lv2->instance, nullptr);
        EXPECT_GT(counter.count(), 0u);
    }
    const uint32_t block = 128;
    Stereo<float> in = noise<float>(block, 5);
    std::vector<float> outL(block), outR(block);
    lv2->connectAudio(in.left.data(), in.right.data(), outL.data(), outR.data());
    lv2->activate();
    const std::vector<ParamStore> stores = tenSecondsOfChanges();
    std::vector<PortValues> ports;
    for (const ParamStore& store : stores)
        ports.push_back(portValuesOf(store));
    ParamStore bypassed;
    bypassed.bypass = true;
    ports.push_back(portValuesOf(bypassed));

    uint32_t portOf[kNumParams];
    for (size_t i = 0; i < kNumParams; ++i)
        portOf[i] = world.portIndex(kSymbols[i]);

    AllocationCounter counter;
    for (int round = 0; round < 50; ++round)
        for (const PortValues& values : ports)
        {
            for (size_t i = 0; i < kNumParams; ++i)
                lv2->controls[portOf[i]] = values.values[i];
            lv2->run(block);
            lv2->run(block / 2);
        }
    EXPECT_EQ(counter.count(), 0u);
}

} // namespace
} // namespace kvtest
