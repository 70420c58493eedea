#pragma once

// The randomized host's dice and its run settings. Every run prints its seed; a run is
// repeated exactly with KV_FUZZ_SEED=<seed>. KV_FUZZ_SECONDS sets how long each area runs
// (default 10 s); KV_FUZZ_EPISODES caps the number of episodes, KV_FUZZ_FIRST says which
// episode to start at, KV_FUZZ_BUNDLE loads another bundle than the build's. Plain C++: the
// same harness runs against a Windows bundle.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kvfuzz
{

struct Settings
{
    uint64_t seed;
    double seconds;
    uint64_t maxEpisodes;
};

// Read once from the environment; the seed is drawn afresh when none is given.
const Settings& settings();

// The seed of one episode of one area: episodes are independent, so a failing one can be
// named and rerun on its own (the area and episode are printed with it).
uint64_t episodeSeed(uint64_t runSeed, int area, uint64_t episode);

class Dice
{
  public:
    explicit Dice(uint64_t seed) : engine(seed) {}

    bool chance(double probability);
    int below(int n);                     // 0 .. n-1
    int between(int lowest, int highest); // inclusive
    uint32_t bits32();
    double unit(); // [0, 1)
    template <typename T> const T& pick(const std::vector<T>& items)
    {
        return items[static_cast<size_t>(below(static_cast<int>(items.size())))];
    }

    // A double as a host might send it: mostly in 0..1, sometimes at or past the ends, or
    // not a number at all.
    double anyValue();
    // Clean audio: |x| <= 1.
    double cleanSample();
    // What no audio carries: non-finite, or far beyond any level.
    double garbageSample();
    // UTF-16 text of any kind: numbers, words, unpaired surrogates, control codes.
    std::u16string anyText();
    // A state record: whole, cut short, or longer; made of meaningful or random bytes.
    std::vector<uint8_t> anyRecord();

  private:
    std::mt19937_64 engine;
};

} // namespace kvfuzz
