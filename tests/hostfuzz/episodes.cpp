/*
 * Runs numbered random episodes of one area, each with dice seeded from the run seed, the area and
 * its own number. The overload that takes a module resolves the bundle path, loads the bundle once
 * and wraps its callback, so that the plain overload does the looping. That loop ends on time, on
 * the episode cap or at the first failure.
 */
#include "episodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kvfuzz
{

std::string bundlePath()
{
    const char* path = std::getenv("KV_FUZZ_BUNDLE");
    return path && *path ? path : KV_BUNDLE_PATH;
}

void runEpisodes(Area area, const std::function<void(Dice&)>& episode)
{
    const Settings& run = settings();
    const char* first = std::getenv("KV_FUZZ_FIRST");
    const uint64_t start = first && *first ? std::strtoull(first, nullptr, 0) : 0;
    std::printf("host fuzz: KV_FUZZ_SEED=0x%016" PRIx64 ", %.1f s\n", run.seed, run.seconds);

    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(run.seconds));
    uint64_t done = 0;
    for (uint64_t n = start; done < run.maxEpisodes; ++n, ++done)
    {
        // The clock is read only between episodes: the first one runs even with zero seconds, and
        // a long one may overrun.
        if (done > 0 && std::chrono::steady_clock::now() >= until)
            break;
        Dice dice(episodeSeed(run.seed, area, n));
        episode(dice);
        if (testing::Test::HasFailure())
        {
            ADD_FAILURE() << "episode " << n << " failed; run it alone with KV_FUZZ_SEED=0x"
                          << std::hex << run.seed << std::dec << " KV_FUZZ_FIRST=" << n
                          << " KV_FUZZ_EPISODES=1";
            return;
        }
    }
    std::printf("host fuzz: %" PRIu64 " episodes passed\n", done);
}

void runEpisodes(Area area, const std::function<void(kvhost::PluginModule&, Dice&)>& episode)
{
    std::string error;
    auto module = kvhost::PluginModule::load(bundlePath(), error);
    // A fatal assertion returns from here, so no episode dereferences a null module.
    ASSERT_TRUE(module) << error;
    runEpisodes(area, [&](Dice& dice) { episode(*module, dice); });
}

} // namespace kvfuzz
