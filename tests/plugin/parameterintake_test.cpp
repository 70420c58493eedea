// A block carrying many parameter queues updates the engine once, after the last queue. The
// output must be the same, to the last bit, as updating after every queue: the processor under
// test is compared with one that receives each queue in a block of its own (a block without
// samples takes the queue and touches no audio) and is updated after each of them.

#include "audioblock.h"
#include "hostblocks.h"
#include "parameterchanges.h"
#include "plugids.h"
#include "plugprocessor.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

constexpr int32 kBlockSize = 64;
constexpr int kBlocks = 12;

// What the host sends with block `b` of a pattern.
using QueuePattern = std::function<void(int b, kvhost::ParameterChanges& changes)>;

struct IntakeCase
{
    std::string name;
    QueuePattern pattern;
    int stateBlock; // the block before which a state record is set, or -1
};

IPtr<PlugProcessor> activeProcessor()
{
    IPtr<PlugProcessor> processor = owned(new PlugProcessor);
    processor->initialize(nullptr);
    ProcessSetup setup{kRealtime, kSample32, kBlockSize, 44100.0};
    processor->setupProcessing(setup);
    processor->setActive(true);
    return processor;
}

// Every queue of `changes` in a block of its own, without samples, in the same order, each
// followed by an update.
void takeQueueByQueue(PlugProcessor& processor, kvhost::ParameterChanges& changes)
{
    for (int32 i = 0; i < changes.getParameterCount(); ++i)
    {
        IParamValueQueue* queue = changes.getParameterData(i);
        kvhost::ParameterChanges single;
        int32 index = 0;
        single.addParameterData(queue->getParameterId(), index);
        for (int32 p = 0; p < queue->getPointCount(); ++p)
        {
            int32 offset = 0;
            ParamValue value = 0.0;
            queue->getPoint(p, offset, value);
            single.add(queue->getParameterId(), value, offset);
        }
        kvtest::processChangesOnly(processor, single);
        processor.updateCoefficients(false);
    }
}

// A record with HP on, more resonance and a faster sweep than the defaults.
void writeRecord(MemoryStream& record)
{
    IPtr<PlugProcessor> source = owned(new PlugProcessor);
    source->initialize(nullptr);
    kvhost::ParameterChanges changes;
    changes.add(kQFactorId, 0.8);
    changes.add(kRateId, 0.9);
    changes.add(kHighPassId, 1.0);
    kvtest::processChangesOnly(*source, changes);
    source->getState(&record);
    source->terminate();
}

void PrintTo(const IntakeCase& c, std::ostream* os)
{
    *os << c.name;
}

class CoalescedUpdates : public testing::TestWithParam<IntakeCase>
{
};

TEST_P(CoalescedUpdates, GiveTheOutputOfAnUpdateAfterEveryQueue)
{
    const IntakeCase& c = GetParam();
    IPtr<PlugProcessor> coalesced = activeProcessor();
    IPtr<PlugProcessor> perQueue = activeProcessor();
    MemoryStream record;
    writeRecord(record);

    kvhost::AudioBlock<float> blockA(kBlockSize);
    kvhost::AudioBlock<float> blockB(kBlockSize);
    uint32_t seed = 7;
    for (int b = 0; b < kBlocks; ++b)
    {
        if (b == c.stateBlock)
            for (PlugProcessor* p : {coalesced.get(), perQueue.get()})
            {
                record.seek(0, IBStream::kIBSeekSet, nullptr);
                ASSERT_EQ(p->setState(&record), kResultOk);
            }
        kvhost::ParameterChanges changes(32);
        c.pattern(b, changes);
        kvtest::fillNoise(blockA, seed, 0.5);
        blockB.in = blockA.in;

        blockA.data.inputParameterChanges = &changes;
        ASSERT_EQ(coalesced->process(blockA.data), kResultOk);
        takeQueueByQueue(*perQueue, changes);
        blockB.data.inputParameterChanges = nullptr;
        ASSERT_EQ(perQueue->process(blockB.data), kResultOk);

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ(std::memcmp(blockA.out[ch].data(), blockB.out[ch].data(),
                                  sizeof(float) * kBlockSize),
                      0)
                << "block " << b << " channel " << ch;
    }
    // Member by member: the store's padding bytes are not part of it.
    const ParamStore& a = coalesced->currentStore();
    const ParamStore& b = perQueue->currentStore();
    EXPECT_TRUE(a.level == b.level && a.frequency == b.frequency && a.depth == b.depth &&
                a.degree == b.degree && a.rate == b.rate && a.qFactor == b.qFactor &&
                a.mix == b.mix && a.highPass == b.highPass && a.bypass == b.bypass);
}

// Values that differ from block to block and from parameter to parameter.
double ramp(int b, int id)
{
    return 0.05 + 0.9 * ((b * 7 + id * 3) % 11) / 10.0;
}

const IntakeCase kIntakeCases[] = {
    {"OneParameterManyPoints",
     [](int b, kvhost::ParameterChanges& changes)
     {
         for (int p = 0; p < 6; ++p)
             changes.add(kFrequencyId, ramp(b + p, 1), p * 10);
     },
     -1},
    {"AllParameters",
     [](int b, kvhost::ParameterChanges& changes)
     {
         for (ParamID id = kLevelId; id <= kMixId; ++id)
             changes.add(id, ramp(b, static_cast<int>(id)), b % 5);
         changes.add(kHighPassId, b % 3 == 0 ? 1.0 : 0.0);
         changes.add(kBypassId, 0.0);
     },
     -1},
    {"SwitchFlipMidBlock",
     [](int b, kvhost::ParameterChanges& changes)
     {
         changes.add(kDepthId, ramp(b, 2));
         changes.add(kHighPassId, b % 2 == 0 ? 0.0 : 1.0, 0);
         changes.add(kHighPassId, b % 2 == 0 ? 1.0 : 0.0, 24);
         changes.add(kMixId, ramp(b, 6), 30);
     },
     -1},
    {"StateSetInTheSameBlock",
     [](int b, kvhost::ParameterChanges& changes)
     {
         changes.add(kDegreeId, ramp(b, 3));
         changes.add(kLevelId, ramp(b, 0));
     },
     4},
    {"EmptyAndUnknownQueues",
     [](int b, kvhost::ParameterChanges& changes)
     {
         int32 index = 0;
         changes.addParameterData(kQFactorId, index);
         changes.add(kNumParams, ramp(b, 9));
         if (b == 2)
             changes.add(kHighPassId, 1.0);
     },
     -1},
};

INSTANTIATE_TEST_SUITE_P(QueuePatterns, CoalescedUpdates, testing::ValuesIn(kIntakeCases),
                         [](const testing::TestParamInfo<IntakeCase>& info)
                         { return info.param.name; });

} // namespace
