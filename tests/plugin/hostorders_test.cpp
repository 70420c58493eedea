// The built bundle's processor as hosts hand it buffers and settings: its channels in every
// arrangement of shared buffers play as they do in separate buffers; settings that arrive with
// the first block after an activation are where the sound starts, as if they had come before it;
// and bypass lets through no sample that is no audio.

#include "bufferarrangements.h"
#include "hostblocks.h"
#include "hostedprocessor.h"
#include "loadedbundle.h"
#include "memorystreams.h"
#include "parameterchanges.h"
#include "paramtable.h"
#include "plugids.h"
#include "storerecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

using kvtest::BufferArrangement;
using kvtest::HostedProcessor;
using kvtest::noiseChannel;
using kvtest::sameSamples;

// Several blocks in a row, so that what a processor carries over from one block to the next is
// compared as well.
constexpr int32 kFrames = 300;
constexpr int kBlocks = 4;

template <typename Sample>
constexpr int32 kSampleSize = sizeof(Sample) == 4 ? kSample32 : kSample64;

// A block whose channels lie in the buffers of an arrangement.
template <typename Sample> struct ArrangedBlock
{
    explicit ArrangedBlock(const BufferArrangement& arrangement) : buffers(arrangement, kFrames)
    {
        inBus.numChannels = outBus.numChannels = 2;
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSampleSize<Sample>;
        data.numSamples = kFrames;
        data.numInputs = data.numOutputs = 1;
        // data points at this object's own buses, and fill points those at its own pointer arrays.
        // A copied block would still refer to the original.
        data.inputs = &inBus;
        data.outputs = &outBus;
    }

    // Needed before every process call: where an output shares an input's buffer, the last block's
    // output has replaced the input. Until the first call the buses have no channel pointers.
    void fill(const std::vector<Sample>& left, const std::vector<Sample>& right)
    {
        buffers.fill(left, right, Sample(12345));
        in = {buffers.inLeft(), buffers.inRight()};
        out = {buffers.outLeft(), buffers.outRight()};
        // The two pointer fields share storage in a union, so only the one that matches
        // symbolicSampleSize is set.
        if constexpr (sizeof(Sample) == 4)
        {
            inBus.channelBuffers32 = in.data();
            outBus.channelBuffers32 = out.data();
        }
        else
        {
            inBus.channelBuffers64 = in.data();
            outBus.channelBuffers64 = out.data();
        }
    }

    kvtest::ArrangedBuffers<Sample> buffers;
    std::array<Sample*, 2> in{};
    std::array<Sample*, 2> out{};
    AudioBusBuffers inBus{};
    AudioBusBuffers outBus{};
    ProcessData data{};
};

// Plays the same blocks through two processors, one with separate buffers and one with the
// arrangement's, and expects the same output on every channel the host hears.
template <typename Sample>
void playsAsSeparateBuffersDo(const kvhost::PluginModule& module,
                              const BufferArrangement& arrangement, bool bypass)
{
    SCOPED_TRACE(sizeof(Sample) == 4 ? "32-bit" : "64-bit");
    HostedProcessor reference(module, kSampleSize<Sample>);
    HostedProcessor arranged(module, kSampleSize<Sample>);
    ASSERT_TRUE(reference.ok && arranged.ok);
    kvhost::AudioBlock<Sample> separate(kFrames);
    ArrangedBlock<Sample> block(arrangement);
    kvhost::ParameterChanges changes;
    // Bypass is sent in both cases, so the run with the engine does not rest on the default
    // either.
    changes.add(kBypassId, bypass ? 1.0 : 0.0);
    for (int b = 0; b < kBlocks; ++b)
    {
        // Every channel and block has its own seed, 100 to 103 on the left and 200 to 203 on the
        // right, so swapped channels or a stale block would show.
        const auto left = noiseChannel<Sample>(kFrames, 100u + b, 0.5);
        const auto right = noiseChannel<Sample>(kFrames, 200u + b, 0.9);
        std::copy(left.begin(), left.end(), separate.in[0].begin());
        std::copy(right.begin(), right.end(), separate.in[1].begin());
        // The reference's input is read back from the arrangement once it is filled and before
        // either processor runs, because processing in a shared buffer replaces the input.
        block.fill(left, right);
        // Where both inputs share a buffer, both carry what it holds.
        std::copy_n(block.in[0], kFrames, separate.in[0].begin());
        std::copy_n(block.in[1], kFrames, separate.in[1].begin());
        // Only block 0 carries the bypass setting. The later blocks have no change list at all, so
        // the setting has to hold by itself.
        separate.data.inputParameterChanges = b == 0 ? &changes : nullptr;
        block.data.inputParameterChanges = separate.data.inputParameterChanges;
        ASSERT_EQ(reference.processor->process(separate.data), kResultOk);
        ASSERT_EQ(arranged.processor->process(block.data), kResultOk);
        // Where the host does not hear the left output, its content is left unchecked; the right
        // one is compared in every arrangement.
        if (block.buffers.leftOutputHeard())
        {
            ASSERT_TRUE(sameSamples(block.out[0], separate.out[0].data(), kFrames))
                << "left, block " << b;
        }
        ASSERT_TRUE(sameSamples(block.out[1], separate.out[1].data(), kFrames))
            << "right, block " << b;
    }
}

struct BufferArrangements : kvtest::LoadedBundle, testing::WithParamInterface<BufferArrangement>
{
};

TEST_P(BufferArrangements, PlayAsSeparateBuffersDo)
{
    for (bool bypass : {false, true})
    {
        SCOPED_TRACE(bypass ? "bypassed" : "engine");
        // A fatal assertion only returns from the helper, so the 64-bit run still takes place
        // after a failed 32-bit one.
        playsAsSeparateBuffersDo<float>(*module, GetParam(), bypass);
        playsAsSeparateBuffersDo<double>(*module, GetParam(), bypass);
    }
}

// The arrangement's name becomes part of the test's name, so it has to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Host, BufferArrangements, testing::ValuesIn(kvtest::kBufferArrangements),
                         [](const testing::TestParamInfo<BufferArrangement>& info)
                         { return std::string(info.param.name); });

// Settings far from the defaults, each of which a glide from the defaults would show: Level
// -36 dB, Mix 60 %, a lower and resonant filter, high-pass, another Degree.
ParamStore farFromTheDefaults()
{
    ParamStore store;
    store.level = 0.0;
    store.mix = 0.6;
    store.frequency = 0.3;
    store.qFactor = 0.5;
    store.degree = 0.2;
    store.highPass = true;
    return store;
}

// Relies on the parameter ids running from 0 to kNumParams - 1 without gaps.
void addEveryValue(kvhost::ParameterChanges& changes, const ParamStore& store)
{
    for (ParamID id = 0; id < kNumParams; ++id)
        changes.add(id, storeValue(store, id));
}

// What a host does between an activation at the defaults and the first block with samples, and
// which changes that block carries.
struct LateSettings
{
    const char* name;
    // Whatever this leaves in firstBlock goes out with block 0. An entry that has already
    // delivered the settings leaves it empty. A plain function pointer suffices because the
    // lambdas capture nothing.
    void (*beforeFirstBlock)(HostedProcessor& hosted, const ParamStore& settings,
                             kvhost::ParameterChanges& firstBlock);
};

// GoogleTest prints a failing parameter through this operator; without it the struct would appear
// as raw bytes.
std::ostream& operator<<(std::ostream& os, const LateSettings& late)
{
    return os << late.name;
}

const LateSettings kLateSettings[] = {
    {"changes_with_the_first_block",
     [](HostedProcessor&, const ParamStore& settings, kvhost::ParameterChanges& firstBlock)
     { addEveryValue(firstBlock, settings); }},
    {"changes_in_a_block_without_samples",
     [](HostedProcessor& hosted, const ParamStore& settings, kvhost::ParameterChanges&)
     {
         // A list of its own, so that firstBlock stays empty and the sound can only start right if
         // the processor kept what this call brought.
         kvhost::ParameterChanges changes;
         addEveryValue(changes, settings);
         EXPECT_EQ(kvtest::processChangesOnly(*hosted.processor, changes), kResultOk);
     }},
    {"state_set_after_activation",
     [](HostedProcessor& hosted, const ParamStore& settings, kvhost::ParameterChanges&)
     {
         // The reference takes the same record while inactive; here the processor is already
         // active when it arrives.
         EXPECT_EQ(hosted.component->setState(kvtest::streamOf(kvtest::recordOf(settings))),
                   kResultOk);
     }},
    {"changes_with_the_first_block_after_reactivation",
     [](HostedProcessor& hosted, const ParamStore& settings, kvhost::ParameterChanges& firstBlock)
     {
         // Three blocks of noise at the defaults leave 900 frames of history in the engine. The
         // reference has never played, so any of it that outlived the reactivation would break the
         // sample comparison.
         kvhost::AudioBlock<float> played(kFrames);
         kvtest::fillNoise(played);
         for (int b = 0; b < 3; ++b)
             EXPECT_EQ(hosted.processor->process(played.data), kResultOk);
         hosted.component->setActive(false);
         hosted.component->setActive(true);
         addEveryValue(firstBlock, settings);
     }},
};

struct SettingsAfterActivation : kvtest::LoadedBundle, testing::WithParamInterface<LateSettings>
{
};

TEST_P(SettingsAfterActivation, StartTheSoundAsIfTheyHadComeBefore)
{
    const ParamStore settings = farFromTheDefaults();
    HostedProcessor reference(*module);
    ASSERT_TRUE(reference.ok);
    // The hosted processor comes already active, so it is deactivated to take the state and then
    // activated again. That makes this the order in which the settings come before the activation.
    reference.component->setActive(false);
    ASSERT_EQ(reference.component->setState(kvtest::streamOf(kvtest::recordOf(settings))),
              kResultOk);
    reference.component->setActive(true);

    HostedProcessor late(*module);
    ASSERT_TRUE(late.ok);
    kvhost::ParameterChanges firstBlock;
    GetParam().beforeFirstBlock(late, settings, firstBlock);

    kvhost::AudioBlock<float> expected(kFrames);
    kvhost::AudioBlock<float> block(kFrames);
    uint32_t seed = 7;
    for (int b = 0; b < kBlocks; ++b)
    {
        // Only one block is filled with noise and then copied, so both processors hear the same
        // input.
        kvtest::fillNoise(block, seed, 0.5);
        for (int c = 0; c < 2; ++c)
            std::copy(block.in[c].begin(), block.in[c].end(), expected.in[c].begin());
        // The reference never gets a change list. The late processor gets firstBlock with block 0
        // even when it is empty, which stands for a block without changes.
        block.data.inputParameterChanges = b == 0 ? &firstBlock : nullptr;
        ASSERT_EQ(reference.processor->process(expected.data), kResultOk);
        ASSERT_EQ(late.processor->process(block.data), kResultOk);
        if (b == 0)
        {
            // -36 dB from the first sample: a glide from 0 dB would be 30 dB louder here.
            float peak = 0.0f;
            // Comparing the two processors would not notice if both glided alike, so the start is
            // also held to an absolute limit.
            for (int i = 0; i < 44; ++i)
                peak = std::max({peak, std::fabs(block.out[0][i]), std::fabs(block.out[1][i])});
            // -36 dB is a factor of about 0.016, which takes a signal peaking at 0.5 down to about
            // 0.008. The limit leaves some room above that, yet lies far below what a start at 0
            // dB would give.
            EXPECT_LT(peak, 0.02f);
        }
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(sameSamples(block.out[c].data(), expected.out[c].data(), kFrames))
                << "channel " << c << ", block " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Host, SettingsAfterActivation, testing::ValuesIn(kLateSettings),
                         [](const testing::TestParamInfo<LateSettings>& info)
                         { return std::string(info.param.name); });

template <typename Sample> void bypassPassesOnlyAudio(const kvhost::PluginModule& module)
{
    SCOPED_TRACE(sizeof(Sample) == 4 ? "32-bit" : "64-bit");
    // Each entry pairs an input sample with the output bypass must give for it, and the block is
    // exactly as long as the table.
    const auto samples = kvtest::bypassedSamples<Sample>();
    const auto frames = static_cast<int32>(samples.size());
    HostedProcessor hosted(module, kSampleSize<Sample>);
    ASSERT_TRUE(hosted.ok);
    kvhost::ParameterChanges bypass;
    bypass.add(kBypassId, 1.0);
    // Both rounds use the same processor, so the in-place round starts with bypass already on.
    for (bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace ? "in place" : "separate buffers");
        kvhost::AudioBlock<Sample> block(frames);
        // The right channel takes the samples in the opposite order.
        for (int32 i = 0; i < frames; ++i)
        {
            // With five samples, entry 0 would go to frame 0 on the left and frame 4 on the right.
            // A fault that depends on the position or on the neighbouring samples thus meets two
            // different layouts.
            block.in[0][i] = samples[i].in;
            block.in[1][frames - 1 - i] = samples[i].in;
        }
        if (inPlace)
            block.makeInPlace();
        block.data.inputParameterChanges = &bypass;
        ASSERT_EQ(hosted.processor->process(block.data), kResultOk);
        for (int32 i = 0; i < frames; ++i)
        {
            // The expected value comes from the table and not from block.in, which in place has
            // been overwritten by the output.
            const Sample expected = samples[i].out;
            EXPECT_TRUE(sameSamples(&block.outPtr[0][i], &expected, 1))
                << samples[i].in << " gave " << block.outPtr[0][i];
            EXPECT_TRUE(sameSamples(&block.outPtr[1][frames - 1 - i], &expected, 1))
                << samples[i].in << " gave " << block.outPtr[1][frames - 1 - i];
        }
    }
}

using Bypass = kvtest::LoadedBundle;

TEST_F(Bypass, PassesAudioBitForBitAndWhatIsNoAudioAsSilence)
{
    bypassPassesOnlyAudio<float>(*module);
    bypassPassesOnlyAudio<double>(*module);
}

} // namespace
