/*
 * Turns environment variables into run settings, and seeded random numbers into test input. The
 * run seed from settings() goes through episodeSeed() with area and episode number, and the Dice
 * built on the result draws from a single engine. Adding, removing or reordering draws therefore
 * changes what follows in an episode, and a seed noted earlier then replays different input.
 */
#include "fuzzing.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace kvfuzz
{

namespace
{

// Unset and empty both give the fallback; text that does not start with a number gives 0 from
// strtod.
double environmentNumber(const char* name, double fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    return std::strtod(text, nullptr);
}

// Each step can be undone modulo 2^64, so different inputs never collide, while neighbouring ones
// come out far apart.
uint64_t splitMix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

const Settings& settings()
{
    // Initialised on the first call and kept for the process, so a freshly drawn seed is the same
    // one for printing and for every area.
    static const Settings values = []
    {
        Settings s{};
        const char* seed = std::getenv("KV_FUZZ_SEED");
        s.seed = seed && *seed ? std::strtoull(seed, nullptr, 0)
                               : (uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
        s.seconds = environmentNumber("KV_FUZZ_SECONDS", 10.0);
        const double episodes = environmentNumber("KV_FUZZ_EPISODES", 0.0);
        // Zero, a negative number or NaN means no cap; a fraction is cut, so 2.7 allows 2
        // episodes.
        s.maxEpisodes = episodes > 0 ? static_cast<uint64_t>(episodes) : UINT64_MAX;
        return s;
    }();
    return values;
}

uint64_t episodeSeed(uint64_t runSeed, int area, uint64_t episode)
{
    // The shift binds tighter than the xor, so the area lands in the top byte: area 2 flips bit
    // 57. Mixing before adding the episode keeps areas from running through neighbouring numbers,
    // and within one area different episodes get different seeds.
    return splitMix(splitMix(runSeed ^ static_cast<uint64_t>(area) << 56) + episode);
}

bool Dice::chance(double probability)
{
    // unit() stays below 1, so a probability of 1 always holds and 0 never does; both still use up
    // a draw.
    return unit() < probability;
}

int Dice::below(int n)
{
    // For n of 1 or less the answer is 0 and the engine does not advance. The remainder is taken
    // unsigned, so it cannot be negative.
    return n <= 1 ? 0 : static_cast<int>(engine() % static_cast<uint64_t>(n));
}

int Dice::between(int lowest, int highest)
{
    return lowest + below(highest - lowest + 1);
}

uint32_t Dice::bits32()
{
    return static_cast<uint32_t>(engine());
}

double Dice::unit()
{
    // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and rounding never
    // yields 1.
    return static_cast<double>(engine() >> 11) * 0x1.0p-53;
}

double Dice::anyValue()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    static const std::vector<double> edges = {0.0,
                                              1.0,
                                              0.5,
                                              0.5000001,
                                              -0.0,
                                              -1e-300,
                                              1.0000001,
                                              -1.0,
                                              2.0,
                                              1e300,
                                              -1e300,
                                              inf,
                                              -inf,
                                              std::numeric_limits<double>::quiet_NaN(),
                                              std::numeric_limits<double>::denorm_min(),
                                              std::numeric_limits<double>::max()};
    // Kinds 0 to 5 (60%) are ordinary values, 6 to 8 (30%) come from the edges, and 9 (10%) is any
    // bit pattern, NaNs and denormals included.
    const int kind = below(10);
    if (kind < 6)
        return unit();
    if (kind < 9)
        return pick(edges);
    uint64_t bits = engine();
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double Dice::cleanSample()
{
    static const std::vector<double> ends = {1.0, -1.0, 0.0};
    // The formula covers -1 up to but not including 1 (0.75 gives 0.5), so exactly 1.0 comes only
    // from the list.
    return chance(0.02) ? pick(ends) : 2.0 * unit() - 1.0;
}

double Dice::garbageSample()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // 3.4e38 is just under the largest float, about 3.4028e38, while 1e300 fits a double only.
    static const std::vector<double> garbage = {std::numeric_limits<double>::quiet_NaN(),
                                                inf,
                                                -inf,
                                                1e30,
                                                -1e30,
                                                1e300,
                                                -1e300,
                                                3.4e38,
                                                -3.4e38,
                                                1e4,
                                                -2e5,
                                                1e6};
    return pick(garbage);
}

std::u16string Dice::anyText()
{
    // A hex escape takes every hex digit after it, so the literals that continue with "1" or "3"
    // are split in two; joined, those digits would become part of the escape.
    static const std::vector<std::u16string> words = {u"On",
                                                      u"off",
                                                      u"ON",
                                                      u"0",
                                                      u"1",
                                                      u"0.5",
                                                      u"-1",
                                                      u"5",
                                                      u"nan",
                                                      u"-NaN",
                                                      u"inf",
                                                      u"1e308",
                                                      u"1e400",
                                                      u"-0",
                                                      u"2000 Hz",
                                                      u" 12",
                                                      u"12 dB",
                                                      u"0x10",
                                                      u"",
                                                      u"loud",
                                                      u"\xDC00",
                                                      u"\xD800",
                                                      u"12\xDC00",
                                                      u"\xD83D\xDE00",
                                                      u"\xFEFF"
                                                      u"1",
                                                      u"\x00A0"
                                                      u"3",
                                                      u"\x0661"};
    if (chance(0.5))
        return pick(words);
    // Characters that numbers, "nan", "inf" and "off" are made of, so random text often comes
    // close to something a parser accepts.
    static const std::vector<char16_t> numberParts = {u'.', u'-', u'+', u'e', u'E', u' ', u'n',
                                                      u'a', u'i', u'f', u'o', u'O', u'x', u'\t'};
    std::u16string text;
    const int length = between(0, 140); // past the 128 units of a String128 too
    for (int i = 0; i < length; ++i)
    {
        switch (below(4))
        {
        case 0:
            text += static_cast<char16_t>(u'0' + below(10));
            break;
        case 1:
            text += pick(numberParts);
            break;
        case 2:
            text += static_cast<char16_t>(0xD800 + below(0x800)); // surrogates, paired or not
            break;
        default:
            // The range is 1 to 0xFFFF: a zero unit would end the text early for a reader of C
            // strings.
            text += static_cast<char16_t>(1 + below(0xFFFF));
            break;
        }
    }
    return text;
}

std::vector<uint8_t> Dice::anyRecord()
{
    // 72 bytes: 8 leading ones, seven doubles at offsets 8 to 56, and two 32-bit flags at 64 and
    // 68.
    std::vector<uint8_t> record(72);
    if (chance(0.3))
    {
        for (auto& byte : record)
            byte = static_cast<uint8_t>(engine());
    }
    else
    {
        // Mostly zero, with random bits in one structured record out of five.
        const uint64_t lead = chance(0.8) ? 0 : engine();
        std::memcpy(record.data(), &lead, 8);
        for (size_t offset = 8; offset < 64; offset += 8)
        {
            const double value = anyValue();
            std::memcpy(record.data() + offset, &value, 8);
        }
        for (size_t offset = 64; offset < 72; offset += 4)
        {
            const int32_t flag = chance(0.8) ? below(2) : static_cast<int32_t>(bits32());
            std::memcpy(record.data() + offset, &flag, 4);
        }
    }
    // Cutting leaves 0 to 71 bytes, never the full length. Otherwise one in ten grows to between
    // 73 and 88, so about 81% keep 72.
    if (chance(0.1))
        record.resize(static_cast<size_t>(below(72))); // cut short
    else if (chance(0.1))
        record.resize(72 + static_cast<size_t>(between(1, 16)), 0xAB);
    return record;
}

} // namespace kvfuzz
