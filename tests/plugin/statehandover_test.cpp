// setState and getState on the main thread while process runs on the audio
// thread: every block sees a whole record, and getState answers the newest one.
// Built and run under ThreadSanitizer in CI.

#include "audioblock.h"
#include "memorystreams.h"
#include "plugprocessor.h"
#include "statestream.h"
#include "storerecord.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// Turns a store into a stream holding its record, ready for setState.
IPtr<MemoryStream> streamOf(const ParamStore& store)
{
    return kvtest::streamOf(kvtest::recordOf(store));
}

// True if s equals one of the two records in every field. A mixture, such as level 0.1 from a with
// frequency 0.8 from b, matches neither and counts as torn.
bool isWhole(const ParamStore& s, const ParamStore& a, const ParamStore& b)
{
    auto same = [&](const ParamStore& x)
    {
        return s.level == x.level && s.frequency == x.frequency && s.depth == x.depth &&
               s.degree == x.degree && s.rate == x.rate && s.qFactor == x.qFactor &&
               s.mix == x.mix && s.highPass == x.highPass && s.bypass == x.bypass;
    };
    return same(a) || same(b);
}

} // namespace

TEST(StateHandOver, BlocksSeeWholeRecordsAndGetStateTheNewest)
{
    ParamStore a;
    a.level = 0.1;
    a.frequency = 0.2;
    a.depth = 0.3;
    a.highPass = true;
    ParamStore b;
    b.level = 0.9;
    b.frequency = 0.8;
    b.depth = 0.7;
    b.bypass = true;
    auto recordA = streamOf(a);
    auto recordB = streamOf(b);

    IPtr<PlugProcessor> processor = owned(new PlugProcessor);
    processor->initialize(nullptr);
    recordA->seek(0, IBStream::kIBSeekSet, nullptr);
    // Set before activation, so the store already holds a when the audio thread starts. The
    // default store equals neither record and would be counted as torn.
    ASSERT_EQ(processor->setState(recordA), kResultOk);
    processor->setActive(true);

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            kvhost::AudioBlock<float> block(32);
            while (!stop.load())
            {
                processor->process(block.data);
                // The store is read on the thread that runs process, between two blocks, so the
                // check itself does not race with the hand-over.
                if (!isWhole(processor->currentStore(), a, b))
                    ++torn;
                ++blocks;
            }
        });
    // A failed assertion below leaves the test: the audio thread stops all the same.
    struct StopAndJoin
    {
        // Declared after the thread, so it is destroyed first: destroying a std::thread that is
        // still joinable would end the program. After the normal join further down, joinable is
        // false and the destructor has nothing left to wait for.
        std::atomic<bool>& stop;
        std::thread& thread;
        ~StopAndJoin()
        {
            stop = true;
            if (thread.joinable())
                thread.join();
        }
    } stopAndJoin{stop, audio};

    for (int i = 0; i < 4000; ++i)
    {
        // Starts with B, since A is already set, and ends with A at i = 3999, which the last level
        // check relies on.
        auto& record = (i % 2) ? recordA : recordB;
        record->seek(0, IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(processor->setState(record), kResultOk);
        MemoryStream answered;
        ASSERT_EQ(processor->getState(&answered), kResultOk);
        ASSERT_EQ(answered.getSize(), 72);
        ASSERT_EQ(std::memcmp(answered.getData(), record->getData(), 72), 0) << i;
    }
    // The 4000 rounds may be over before the audio thread has run much, so it gets up to ten
    // seconds to reach 100 blocks; a stuck thread fails the test instead of hanging it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (blocks.load() < 100 && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    EXPECT_GE(blocks.load(), 100) << "the audio thread's blocks stopped coming back";
    stop = true;
    // Joined before the main thread deactivates and reads the store. If no block took the last
    // record, deactivation does, so the store holds A either way.
    audio.join();
    processor->setActive(false);
    EXPECT_EQ(torn.load(), 0);
    EXPECT_TRUE(isWhole(processor->currentStore(), a, b));
    EXPECT_EQ(processor->currentStore().level, a.level); // the last one set was A
    processor->terminate();
}
