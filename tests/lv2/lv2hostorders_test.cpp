// The LV2 plug-in through lilv as hosts hand it buffers and control values: its ports sharing
// buffers in every arrangement play as they do with separate buffers; values written or
// connected between activate() and the first run() are where the sound starts, as if they had
// been there before activate(); and bypass lets through no sample that is no audio.

#include "bufferarrangements.h"
#include "lv2testhost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace kvtest
{
namespace
{

const char* const kUri = "https://www.korvel-soft.com/plugins/kv-filter";
constexpr double kRate = 48000.0;
constexpr uint32_t kFrames = 300;
constexpr int kBlocks = 4;
// A value far outside the noise. Output buffers that start out holding it reveal a frame that
// run() left unwritten.
constexpr float kStale = 12345.0f;

struct Lv2BufferArrangements : testing::TestWithParam<BufferArrangement>
{
    Lv2World world{kUri};
};

TEST_P(Lv2BufferArrangements, PlayAsSeparateBuffersDo)
{
    ASSERT_NE(world.plugin, nullptr) << kUri << " not found on LV2_PATH";
    for (bool bypass : {false, true})
    {
        SCOPED_TRACE(bypass ? "bypassed" : "engine");
        // Both instances are made anew for each mode and get the same calls in the same order, so
        // nothing but the buffer arrangement can make them differ, and no filter or modulation
        // state carries over from the other mode.
        Lv2Instance reference(world, kRate);
        Lv2Instance arranged(world, kRate);
        ASSERT_TRUE(reference.instance && arranged.instance);
        std::vector<float> inL(kFrames), inR(kFrames), outL(kFrames), outR(kFrames);
        reference.connectAudio(inL.data(), inR.data(), outL.data(), outR.data());
        ArrangedBuffers<float> buffers(GetParam(), kFrames);
        arranged.connectAudio(buffers.inLeft(), buffers.inRight(), buffers.outLeft(),
                              buffers.outRight());
        for (Lv2Instance* lv2 : {&reference, &arranged})
        {
            // Bypass is set before activate(), so each mode holds from the first sample and no
            // change of mode falls within the compared blocks.
            lv2->setControl("bypass", bypass ? 1.0f : 0.0f);
            lv2->activate();
        }
        for (int b = 0; b < kBlocks; ++b)
        {
            // Each block and channel has its own seed, for example 102 and 202 in block 2, so
            // swapped channels or a block played twice would not match by chance.
            buffers.fill(noiseChannel<float>(kFrames, 100u + b, 0.5),
                         noiseChannel<float>(kFrames, 200u + b, 0.9), kStale);
            // Where both inputs share a buffer, both carry what it holds.
            std::copy_n(buffers.inLeft(), kFrames, inL.begin());
            std::copy_n(buffers.inRight(), kFrames, inR.begin());
            // The reference's inputs must be copied before the arranged instance runs: where an
            // output shares an input's buffer, that run overwrites the input.
            reference.run(kFrames);
            arranged.run(kFrames);
            // An arrangement can report that its left output is not heard, and then the left
            // buffer has nothing to compare. The right output is compared in every arrangement.
            if (buffers.leftOutputHeard())
            {
                EXPECT_TRUE(sameSamples(buffers.outLeft(), outL.data(), kFrames))
                    << "left, block " << b;
            }
            EXPECT_TRUE(sameSamples(buffers.outRight(), outR.data(), kFrames))
                << "right, block " << b;
        }
    }
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores, as googletest demands.
INSTANTIATE_TEST_SUITE_P(Host, Lv2BufferArrangements, testing::ValuesIn(kBufferArrangements),
                         [](const testing::TestParamInfo<BufferArrangement>& info)
                         { return std::string(info.param.name); });

// Values far from the defaults, each of which a glide from the defaults would show: Level
// -36 dB, Mix 60 %, a lower filter with less resonance, high-pass, another Degree.
const std::vector<std::pair<std::string, float>> kFarFromTheDefaults = {
    {"level", -36.0f},   {"mix", 60.0f},    {"frequency", 600.0f},
    {"q_factor", 50.0f}, {"degree", 36.0f}, {"hp", 1.0f}};

// What a host does around activate() on an instance whose control ports hold the defaults,
// given floats that hold the values it means (`late`, by control, in the order above).
struct LateControls
{
    const char* name;
    // Each entry has to call activate() itself, because the test goes straight on to run(). An
    // entry may connect ports to the floats in late, so that vector must neither be resized nor
    // destroyed before the last run().
    void (*activateWith)(Lv2World& world, Lv2Instance& lv2, std::vector<float>& late);
};

// The reference calls this before activate(), the late instance after it. Bypass is not in the
// list and stays as the instance has it.
void writeAll(Lv2Instance& lv2)
{
    for (const auto& [symbol, value] : kFarFromTheDefaults)
        lv2.setControl(symbol, value);
}

// googletest finds this by argument lookup and prints the name when a case fails; without it the
// struct would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const LateControls& late)
{
    return os << late.name;
}

const LateControls kLateControls[] = {
    {"written_after_activate",
     [](Lv2World&, Lv2Instance& lv2, std::vector<float>&)
     {
         lv2.activate();
         writeAll(lv2);
     }},
    {"written_after_a_run_without_samples",
     [](Lv2World&, Lv2Instance& lv2, std::vector<float>&)
     {
         lv2.activate();
         // A run of zero frames plays nothing, so it must not count as the first run. Otherwise
         // the values written next would be glided to from the defaults.
         lv2.run(0);
         writeAll(lv2);
     }},
    {"connected_after_activate",
     [](Lv2World& world, Lv2Instance& lv2, std::vector<float>& late)
     {
         // The ports are disconnected first, so activate() has no value to read from them. They
         // must all be connected again before run().
         for (const auto& control : kFarFromTheDefaults)
             lilv_instance_connect_port(lv2.instance, world.portIndex(control.first), nullptr);
         lv2.activate();
         for (size_t i = 0; i < late.size(); ++i)
             lilv_instance_connect_port(lv2.instance, world.portIndex(kFarFromTheDefaults[i].first),
                                        &late[i]);
     }},
    {"connected_elsewhere_after_activate",
     [](Lv2World& world, Lv2Instance& lv2, std::vector<float>& late)
     {
         // Here activate() can see the defaults through the old connections. An instance that kept
         // those values or those pointers would start the sound from the wrong settings.
         lv2.activate();
         for (size_t i = 0; i < late.size(); ++i)
             lilv_instance_connect_port(lv2.instance, world.portIndex(kFarFromTheDefaults[i].first),
                                        &late[i]);
     }},
};

struct Lv2ControlsAfterActivate : testing::TestWithParam<LateControls>
{
    Lv2World world{kUri};
};

TEST_P(Lv2ControlsAfterActivate, StartTheSoundAsIfTheyHadComeBefore)
{
    ASSERT_NE(world.plugin, nullptr) << kUri << " not found on LV2_PATH";
    Lv2Instance reference(world, kRate);
    Lv2Instance late(world, kRate);
    ASSERT_TRUE(reference.instance && late.instance);
    std::vector<float> in[2] = {noiseChannel<float>(kFrames, 7, 0.5),
                                noiseChannel<float>(kFrames, 8, 0.5)};
    std::vector<float> expected[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    reference.connectAudio(in[0].data(), in[1].data(), expected[0].data(), expected[1].data());
    late.connectAudio(in[0].data(), in[1].data(), out[0].data(), out[1].data());

    writeAll(reference);
    reference.activate();
    std::vector<float> lateValues;
    for (const auto& control : kFarFromTheDefaults)
        lateValues.push_back(control.second);
    // The values are complete before their addresses are handed out; another push_back()
    // afterwards could move the floats away from the ports connected to them.
    GetParam().activateWith(world, late, lateValues);

    for (int b = 0; b < kBlocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
        {
            // The seeds are 0 and 1 in block 0 and 30 and 31 in block 3, so no noise repeats
            // between channels or blocks.
            const auto noise = noiseChannel<float>(kFrames, 10u * b + c, 0.5);
            // The samples are copied into the existing vectors because both instances hold
            // pointers to their storage; replacing a vector would leave the ports on the old
            // memory.
            std::copy(noise.begin(), noise.end(), in[c].begin());
        }
        reference.run(kFrames);
        late.run(kFrames);
        // Comparing with the reference cannot show a glide that both instances make alike, so the
        // first block is also held to an absolute limit.
        if (b == 0)
        {
            // -36 dB from the first sample: a glide from 0 dB would be 30 dB louder here.
            float peak = 0.0f;
            // The first millisecond, 48 frames at 48 kHz. A level of -36 dB is a factor of about
            // 0.016, just under the limit of 0.02.
            for (uint32_t i = 0; i < kRate / 1000; ++i)
                peak = std::max({peak, std::fabs(out[0][i]), std::fabs(out[1][i])});
            EXPECT_LT(peak, 0.02f);
        }
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(sameSamples(out[c].data(), expected[c].data(), kFrames))
                << "channel " << c << ", block " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Host, Lv2ControlsAfterActivate, testing::ValuesIn(kLateControls),
                         [](const testing::TestParamInfo<LateControls>& info)
                         { return std::string(info.param.name); });

TEST(Lv2Bypass, PassesAudioBitForBitAndWhatIsNoAudioAsSilence)
{
    Lv2World world(kUri);
    ASSERT_NE(world.plugin, nullptr) << kUri << " not found on LV2_PATH";
    const auto samples = bypassedSamples<float>();
    const auto frames = static_cast<uint32_t>(samples.size());
    for (bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace ? "in place" : "separate buffers");
        // A fresh instance for each buffer layout keeps one pass from influencing the next.
        Lv2Instance lv2(world, kRate);
        ASSERT_NE(lv2.instance, nullptr);
        // The right channel takes the samples in the opposite order.
        std::vector<float> in[2] = {std::vector<float>(frames), std::vector<float>(frames)};
        for (uint32_t i = 0; i < frames; ++i)
        {
            in[0][i] = samples[i].in;
            in[1][frames - 1 - i] = samples[i].in;
        }
        std::vector<float> separate[2] = {std::vector<float>(frames, kStale),
                                          std::vector<float>(frames, kStale)};
        // In place, each output is its own channel's input buffer, and the stale-filled pair goes
        // unused.
        float* out[2] = {inPlace ? in[0].data() : separate[0].data(),
                         inPlace ? in[1].data() : separate[1].data()};
        lv2.connectAudio(in[0].data(), in[1].data(), out[0], out[1]);
        lv2.setControl("bypass", 1.0f);
        lv2.activate();
        lv2.run(frames);
        for (uint32_t i = 0; i < frames; ++i)
        {
            // The expectation is taken from the sample table, not from the input buffer, which
            // already holds output when playing in place. The right channel is read back at the
            // mirrored index it was written to.
            const float expected = samples[i].out;
            EXPECT_TRUE(sameSamples(&out[0][i], &expected, 1))
                << samples[i].in << " gave " << out[0][i];
            EXPECT_TRUE(sameSamples(&out[1][frames - 1 - i], &expected, 1))
                << samples[i].in << " gave " << out[1][frames - 1 - i];
        }
    }
}

} // namespace
} // namespace kvtest
