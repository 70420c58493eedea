// The processor frame driven directly: bus rules, setup, parameter intake and
// the audio-block cases a host can produce.

#include "allocationcounter.h"
#include "audioblock.h"
#include "hostblocks.h"
#include "parameterchanges.h"
#include "plugids.h"
#include "plugprocessor.h"

#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <iterator>
#include <functional>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

using kvtest::fillNoise;

// Every test starts from a new processor that is initialized, set up for 32-bit blocks of up to
// 512 samples at 44.1 kHz, and active. The expected numbers in the tests rest on that rate unless
// a test calls setupProcessing itself.
struct Processor : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_EQ(processor->initialize(nullptr), kResultOk);
        ProcessSetup setup{kRealtime, kSample32, 512, 44100.0};
        ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
        ASSERT_EQ(processor->setActive(true), kResultOk);
    }
    void TearDown() override
    {
        // Deactivation comes before terminate, the reverse of SetUp. Tests may leave the processor
        // active or inactive, so this also runs on one that is already inactive.
        processor->setActive(false);
        processor->terminate();
    }

    // Runs one block carrying the given changes.
    template <typename Sample>
    void run(kvhost::AudioBlock<Sample>& block, kvhost::ParameterChanges* changes = nullptr)
    {
        // Assigned on every call, null included, so a block object used twice does not send its
        // earlier changes again.
        block.data.inputParameterChanges = changes;
        ASSERT_EQ(processor->process(block.data), kResultOk);
    }
    void runChanges(kvhost::ParameterChanges& changes)
    {
        ASSERT_EQ(kvtest::processChangesOnly(*processor, changes), kResultOk);
    }

    // owned takes over the reference that new created, so the IPtr releases the processor when the
    // fixture is destroyed. GoogleTest builds a fixture per test, so no parameter or engine state
    // carries over.
    IPtr<PlugProcessor> processor = owned(new PlugProcessor);
};

} // namespace

TEST_F(Processor, AcceptsOnlyTwoChannelLayouts)
{
    struct Case
    {
        SpeakerArrangement in;
        int32 numIns;
        SpeakerArrangement out;
        int32 numOuts;
        tresult expected;
    };
    // The order matters: the surround pair is the last layout accepted, and the four refused ones
    // after it must leave it in place for the check at the end. A count of 0 is refused with
    // kResultFalse, while a negative count is an invalid argument.
    const Case cases[] = {
        {SpeakerArr::kStereo, 1, SpeakerArr::kStereo, 1, kResultTrue},
        {SpeakerArr::kMono, 1, SpeakerArr::kStereo, 1, kResultFalse},
        {SpeakerArr::kStereo, 1, SpeakerArr::k51, 1, kResultFalse},
        {SpeakerArr::kEmpty, 1, SpeakerArr::kStereo, 1, kResultFalse},
        {SpeakerArr::kStereoSurround, 1, SpeakerArr::kStereoSurround, 1, kResultTrue},
        {SpeakerArr::kStereo, 1, SpeakerArr::kStereo, 0, kResultFalse},
        {SpeakerArr::kStereo, 0, SpeakerArr::kStereo, 1, kResultFalse},
        {SpeakerArr::kStereo, 1, SpeakerArr::kStereo, -1, kInvalidArgument},
        {SpeakerArr::kStereo, 2, SpeakerArr::kStereo, 1, kResultFalse},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.in << "/" << c.numIns << " " << c.out << "/" << c.numOuts);
        // Two entries each, so that the case announcing two input buses has a second element to
        // read.
        SpeakerArrangement ins[2] = {c.in, c.in};
        SpeakerArrangement outs[2] = {c.out, c.out};
        EXPECT_EQ(processor->setBusArrangements(ins, c.numIns, outs, c.numOuts), c.expected);
    }
    SpeakerArrangement arr = 0;
    ASSERT_EQ(processor->getBusArrangement(kOutput, 0, arr), kResultTrue);
    EXPECT_EQ(arr, SpeakerArr::kStereoSurround); // a refused layout left it alone
}

TEST_F(Processor, NegotiatesSampleSizesAndRates)
{
    EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultTrue);
    EXPECT_EQ(processor->canProcessSampleSize(2), kResultFalse);
    EXPECT_EQ(processor->canProcessSampleSize(-1), kResultFalse);

    // Differs from the fixture's 44.1 kHz, so the checks below can tell this accepted setup from
    // both the first one and a refused one.
    ProcessSetup high{kRealtime, kSample64, 256, 96000.0};
    ASSERT_EQ(processor->setupProcessing(high), kResultOk);

    // A refused setup changes nothing: an unsupported size, or a rate outside 8 to 768 kHz.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN compares false with everything, so a range check written as "too low or too high" would
    // let it through; it needs a case of its own beside infinity.
    const double inf = std::numeric_limits<double>::infinity();
    const ProcessSetup refused[] = {
        {kRealtime, 7, 256, 48000.0},         {kRealtime, -1, 256, 48000.0},
        {kRealtime, kSample32, 256, 0.0},     {kRealtime, kSample32, 256, -44100.0},
        {kRealtime, kSample32, 256, nan},     {kRealtime, kSample32, 256, inf},
        {kRealtime, kSample32, 256, 7999.99}, {kRealtime, kSample32, 256, 768000.01}};
    // Copied by value because setupProcessing takes a non-const reference and the table is const.
    for (ProcessSetup setup : refused)
    {
        SCOPED_TRACE(testing::Message() << setup.symbolicSampleSize << " @ " << setup.sampleRate);
        EXPECT_EQ(processor->setupProcessing(setup), kResultFalse);
        processor->setActive(true);
        EXPECT_EQ(processor->currentSampleRate(), 96000.0);
        // The step is 100 / rate per sample, so a fade from 0 to 1 takes rate / 100 samples: 960
        // at 96 kHz, or 10 ms. It shows that the derived values kept the old rate too, not just
        // the stored number.
        EXPECT_DOUBLE_EQ(processor->currentEngine().crossfadeStep, 100.0 / 96000.0);
    }
}

TEST_F(Processor, TakesTheLastPointOfEachQueueAndSwitchesAboveOneHalf)
{
    kvhost::ParameterChanges changes;
    changes.add(kLevelId, 0.1, 0);
    changes.add(kLevelId, 0.2, 17);
    changes.add(kLevelId, 0.3, 5); // last point wins, whatever its offset
    changes.add(kMixId, 1.7);      // kept as received
    // Exactly one half is still off; the switch needs a value above it, as the 0.51 on the next
    // line has.
    changes.add(kHighPassId, 0.5);
    changes.add(kBypassId, 0.51);
    runChanges(changes);

    const ParamStore& store = processor->currentStore();
    EXPECT_EQ(store.level, 0.3);
    EXPECT_EQ(store.mix, 1.7);
    EXPECT_FALSE(store.highPass);
    EXPECT_TRUE(store.bypass);
    // The level maps to 48 * 0.3 - 36 = -21.6 dB, a gain of about 0.083. The engine target must
    // follow the last point, in a block that carried no audio.
    EXPECT_DOUBLE_EQ(processor->currentEngine().gainTarget, std::pow(10.0, (48 * 0.3 - 36) / 20));
}

TEST_F(Processor, EmptyOrUnknownQueuesStillRecomputeTheDerivedValues)
{
    // At 44.1 kHz the fade lasts 441 samples, so 600 are enough to finish it. Without this the
    // crossfade would still be active from the activation and the final check would prove nothing.
    kvhost::AudioBlock<float> block(600);
    run(block); // the armed crossfade runs out
    ASSERT_FALSE(processor->currentEngine().crossfadeActive);

    kvhost::ParameterChanges changes;
    int32 index = 0;
    changes.addParameterData(kDepthId, index); // no points
    changes.add(9, 0.9);                       // no such parameter
    // A copy, not a reference, since the store is compared after the processor has taken the
    // changes.
    const ParamStore before = processor->currentStore();
    runChanges(changes);
    EXPECT_EQ(processor->currentStore().depth, before.depth);
    // The crossfade armed again is the visible sign that the update ran, though neither queue
    // changed a parameter.
    EXPECT_TRUE(processor->currentEngine().crossfadeActive);
}

TEST_F(Processor, BlocksWithoutAudioStillTakeParameters)
{
    kvhost::ParameterChanges changes;
    changes.add(kRateId, 0.25);
    kvhost::AudioBlock<float> block(64);
    // Marker values: they must still be there at the end, which shows that neither block wrote to
    // the output samples or the silence flags.
    block.out[0][3] = 7.0f;
    block.outBus.silenceFlags = 5;

    block.data.numSamples = 0;
    run(block, &changes);
    EXPECT_EQ(processor->currentStore().rate, 0.25);

    changes.clear();
    changes.add(kRateId, 0.5);
    block.data.numSamples = 64;
    // This time there are samples but no output bus, the other way a block can come without audio
    // to produce. The rate moves from 0.25 to 0.5 so that each block's intake is seen separately.
    block.data.numOutputs = 0;
    run(block, &changes);
    EXPECT_EQ(processor->currentStore().rate, 0.5);

    EXPECT_EQ(block.out[0][3], 7.0f);
    EXPECT_EQ(block.outBus.silenceFlags, 5u);
}

TEST_F(Processor, SilenceIsPassedOnOnlyWhenEveryChannelIsSilent)
{
    kvhost::AudioBlock<float> block(64);
    fillNoise(block);
    // The input holds noise and the outputs hold old values. Zeros afterwards mean that the flags
    // decided, not the input samples, and that the outputs were really written.
    block.out[0].assign(64, 3.0f);
    block.out[1].assign(64, 3.0f);

    block.inBus.silenceFlags = 0x3;
    run(block);
    EXPECT_EQ(block.outBus.silenceFlags, 0x3u);
    for (auto& channel : block.out)
        for (float v : channel)
            ASSERT_EQ(v, 0.0f);

    // One silent channel: the other carries audio, so the block is processed.
    block.inBus.silenceFlags = 0x1;
    run(block);
    EXPECT_EQ(block.outBus.silenceFlags, 0u);
    // Bit 0 stands for channel 0, so channel 1 is the one still carrying noise and the one whose
    // output must not be empty.
    double energy = 0.0;
    for (float v : block.out[1])
        energy += v * v;
    EXPECT_GT(energy, 0.0);
}

TEST_F(Processor, BypassCopiesThroughAndLeavesInPlaceBuffersAlone)
{
    kvhost::ParameterChanges changes;
    changes.add(kBypassId, 1.0);
    kvhost::AudioBlock<double> block(128);
    fillNoise(block);
    const auto input = block.in;
    // The LFO counter standing still shows that the engine does not run while bypassed, so the
    // sweep resumes where it stopped.
    const auto engineBefore = processor->currentEngine().lfoCounter;
    run(block, &changes);
    EXPECT_EQ(block.out[0], input[0]);
    EXPECT_EQ(block.out[1], input[1]);
    EXPECT_EQ(processor->currentEngine().lfoCounter, engineBefore);

    kvhost::AudioBlock<double> inPlace(128);
    fillNoise(inPlace);
    const auto original = inPlace.in;
    inPlace.makeInPlace();
    // No changes are sent here: bypass stays on from the previous block, as the store keeps its
    // values between blocks.
    run(inPlace);
    EXPECT_EQ(inPlace.in, original);
}

TEST_F(Processor, BlockSampleSizeAndChannelArraysComeFromTheBlockItself)
{
    // The setup said 32-bit; a 64-bit block is processed as 64-bit, with its
    // own length: AddressSanitizer would see any overrun.
    kvhost::AudioBlock<double> block(100);
    fillNoise(block);
    kvhost::ParameterChanges changes;
    changes.add(kBypassId, 1.0);
    run(block, &changes);
    EXPECT_EQ(block.out[0], block.in[0]);

    // Silence fill with the 64-bit length too.
    block.inBus.silenceFlags = 0x3;
    run(block);
    // The output still held copied noise from the block before. A fill measured in 32-bit samples
    // would clear 400 of the 800 bytes and leave the second half of the channel untouched.
    EXPECT_EQ(block.out[1], std::vector<double>(100, 0.0));

    // A null channel array, too few channels or a null channel pointer on the input: both
    // output channels silent and flagged, whatever stale values they held.
    const std::function<void(kvhost::AudioBlock<float>&)> brokenInputs[] = {
        [](kvhost::AudioBlock<float>& b) { b.inBus.channelBuffers32 = nullptr; },
        [](kvhost::AudioBlock<float>& b) { b.inBus.numChannels = 1; },
        [](kvhost::AudioBlock<float>& b) { b.inPtr[1] = nullptr; },
    };
    // Each case gets a fresh block, so one kind of damage cannot hide another. Bypass is still on
    // from the first block, so these inputs also have to be caught before the copy reads them.
    for (size_t i = 0; i < std::size(brokenInputs); ++i)
    {
        kvhost::AudioBlock<float> broken(32);
        fillNoise(broken);
        brokenInputs[i](broken);
        broken.out[0].assign(32, 2.0f);
        broken.out[1].assign(32, 2.0f);
        run(broken);
        EXPECT_EQ(broken.out[0], std::vector<float>(32, 0.0f)) << "case " << i;
        EXPECT_EQ(broken.out[1], std::vector<float>(32, 0.0f)) << "case " << i;
        EXPECT_EQ(broken.outBus.silenceFlags, 0x3u) << "case " << i;
    }
}

TEST_F(Processor, ProcessAllocatesNothing)
{
    kvhost::AudioBlock<float> block(512);
    fillNoise(block);
    kvhost::ParameterChanges changes(32);
    // At 0.7 both switches are above one half, so the blocks in the loop below turn bypass on.
    for (int id = 0; id < static_cast<int>(kNumParams); ++id)
        changes.add(static_cast<ParamID>(id), 0.7);
    // The engine's first block after an activation, with changes, comes first.
    processor->setActive(false);
    processor->setActive(true);
    kvhost::ParameterChanges firstBlock;
    firstBlock.add(kLevelId, 0.2);
    MemoryStream state;
    // The state is read and set back unchanged just to leave a record waiting, so that the first
    // counted block has to take it over as well.
    ASSERT_EQ(processor->getState(&state), kResultOk);
    state.seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(processor->setState(&state), kResultOk); // a hand-over is pending
    // Bypassed, also over samples that are no audio.
    kvhost::AudioBlock<float> garbage(512);
    fillNoise(garbage);
    garbage.in[0][7] = std::numeric_limits<float>::quiet_NaN();
    garbage.in[1][9] = 1e30f;

    // Blocks, change lists and the stream are built before this point, so that their own
    // allocations stay out of the count. Anything added to this test that allocates belongs above
    // this line.
    kvtest::AllocationCounter counter;
    run(block, &firstBlock);
    for (int i = 0; i < 50; ++i)
        run(block, &changes);
    run(garbage);
    block.inBus.silenceFlags = 3;
    run(block);
    EXPECT_EQ(counter.count(), 0u);
}

TEST_F(Processor, StateSetWhileActiveReachesTheAudioThreadAndGetState)
{
    // The record comes from a second processor, so its values cannot already be in the one under
    // test.
    MemoryStream record;
    {
        IPtr<PlugProcessor> source = owned(new PlugProcessor);
        source->initialize(nullptr);
        kvhost::ParameterChanges changes;
        changes.add(kQFactorId, 0.25);
        changes.add(kHighPassId, 1.0);
        source->setActive(true);
        kvtest::processChangesOnly(*source, changes);
        ASSERT_EQ(source->getState(&record), kResultOk);
        source->setActive(false);
        source->terminate();
    }

    record.seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(processor->setState(&record), kResultOk);
    // Not yet taken by the audio thread, yet getState answers the new record.
    MemoryStream answered;
    ASSERT_EQ(processor->getState(&answered), kResultOk);
    EXPECT_EQ(std::memcmp(answered.getData(), record.getData(), 72), 0);
    // The store belongs to the audio side and keeps its default until a block runs, so getState
    // cannot be answering from it here.
    EXPECT_EQ(processor->currentStore().qFactor, ParamStore{}.qFactor);

    kvhost::AudioBlock<float> block(16);
    run(block);
    EXPECT_EQ(processor->currentStore().qFactor, 0.25);
    EXPECT_TRUE(processor->currentStore().highPass);
    EXPECT_TRUE(processor->currentEngine().crossfadeToHighPass);

    // A block's own changes made after that are what getState answers next.
    kvhost::ParameterChanges changes;
    changes.add(kDepthId, 0.125);
    run(block, &changes);
    MemoryStream later;
    ASSERT_EQ(processor->getState(&later), kResultOk);
    double depth = 0.0;
    // Depth is the eight bytes at offset 24 of the record. It is copied out because the stream's
    // data is a char buffer with no promised alignment for a double. 0.125 is exact in binary, so
    // plain equality holds.
    std::memcpy(&depth, later.getData() + 24, 8);
    EXPECT_EQ(depth, 0.125);
}

TEST_F(Processor, StateSetWhileInactiveAppliesAtOnceAndSurvivesReactivation)
{
    processor->setActive(false);
    MemoryStream record;
    ASSERT_EQ(processor->getState(&record), kResultOk);
    double zero = 0.0;
    // Offset 40 is the rate field. getState left the position at the end of the record, so the
    // stream is moved here to overwrite the field, then back to the start for setState.
    record.seek(40, IBStream::kIBSeekSet, nullptr);
    record.write(&zero, 8, nullptr);
    record.seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(processor->setState(&record), kResultOk);
    EXPECT_EQ(processor->currentStore().rate, 0.0);
    // With no block run, the sweep depth of zero shows that setting a state while inactive
    // recomputes the engine's values too, not just the store.
    EXPECT_EQ(processor->currentEngine().sweepDepth, 0.0);

    processor->setActive(true);
    EXPECT_EQ(processor->currentStore().rate, 0.0);

    // A record set while active but never processed is kept on deactivation.
    record.seek(40, IBStream::kIBSeekSet, nullptr);
    const double half = 0.5;
    // IBStream::write takes a non-const pointer although it reads from the buffer, hence the cast.
    record.write(const_cast<double*>(&half), 8, nullptr);
    record.seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(processor->setState(&record), kResultOk);
    // No block ran since setState, so the record is still waiting; deactivation has to take it
    // over or the rate would stay 0.0.
    processor->setActive(false);
    EXPECT_EQ(processor->currentStore().rate, 0.5);
}
