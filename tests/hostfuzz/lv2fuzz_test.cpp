// The LV2 plug-in as a careless or hostile LV2 host drives it: instantiation at any sample rate,
// connect_port with any index and buffer (null too, in place too) at any time, activate and
// deactivate in any order, run() with any block length, control ports holding any value (NaN,
// infinite, far out of range), clean or garbage input. What must hold throughout:
//   - instantiation answers NULL exactly for the rates the VST 3 plug-in refuses;
//   - every sample of every connected output is written on every run();
//   - while the engine runs (no bypass) the output is finite, and for clean input (|x| <= 1)
//     bounded, also right after 50 ms of clean input that followed garbage.

#include "episodes.h"
#include "lv2testhost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kvfuzz
{
namespace
{

const char* const kUri = "https://www.korvel-soft.com/plugins/kv-filter";
constexpr uint32_t kAudioPorts = 4; // in left, in right, out left, out right
constexpr uint32_t kControlPorts = 9;
constexpr uint32_t kBypassPort = kAudioPorts + 8;
constexpr uint32_t kLongestRun = 4096;
// As for the VST 3 processor: steady settings stay below 60, a filter running away passes
// 1e20 within a second.
constexpr double kOutputBound = 1000.0;
constexpr float kStale = 12345.0f;

// The host's side of one instance: its buffers, what it connected where, what it expects.
struct Lv2Episode
{
    Lv2Episode(kvtest::Lv2World& world, Dice& dice, double rate) : dice(dice), rate(rate)
    {
        instance = lilv_plugin_instantiate(world.plugin, rate, nullptr);
        for (auto& buffer : audio)
            buffer.assign(kLongestRun, 0.0f);
        controls.assign(kControlPorts, 0.0f);
        connected.assign(kAudioPorts + kControlPorts, nullptr);
        // Most hosts connect every port before anything else.
        if (instance && dice.chance(0.8))
            for (uint32_t port = 0; port < connected.size(); ++port)
                connect(port,
                        port < kAudioPorts ? audio[port].data() : &controls[port - kAudioPorts]);
    }
    ~Lv2Episode()
    {
        if (!instance)
            return;
        if (active && dice.chance(0.8))
            lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }

    void connect(uint32_t port, float* data)
    {
        lilv_instance_connect_port(instance, port, data);
        if (port < connected.size())
            connected[port] = data;
    }

    void step()
    {
        switch (dice.below(10))
        {
        case 0:
            connectAny();
            break;
        case 1:
            lilv_instance_activate(instance);
            takeBypass(); // activation starts from the ports' values
            active = true;
            break;
        case 2:
            lilv_instance_deactivate(instance);
            active = false;
            break;
        case 3:
        case 4:
            setControls();
            break;
        default:
            run();
            break;
        }
    }

    void connectAny()
    {
        // Ports the plug-in does not have are ignored. An audio port gets one of the audio
        // buffers (a host handing it less than a run's length is not something to survive);
        // a control port any float of ours.
        const uint32_t port =
            dice.chance(0.9) ? static_cast<uint32_t>(dice.below(13)) : dice.bits32();
        float* data = nullptr;
        if (dice.chance(0.85))
        {
            const int which = port < kAudioPorts ? dice.below(kAudioPorts)
                                                 : dice.below(kAudioPorts + kControlPorts);
            data = which < static_cast<int>(kAudioPorts) ? audio[which].data()
                                                         : &controls[which - kAudioPorts];
        }
        connect(port, data);
    }

    void setControls()
    {
        for (float& value : controls)
            if (dice.chance(0.3))
                value = dice.chance(0.7) ? static_cast<float>(dice.unit() * 4000.0 - 40.0)
                                         : static_cast<float>(dice.anyValue() * 1e4);
        if (dice.chance(0.1))
            controls[kBypassPort - kAudioPorts] = std::numeric_limits<float>::quiet_NaN();
    }

    // An output is checked when it has a buffer of its own, not one of the inputs'.
    bool ownOutput(uint32_t port) const
    {
        float* data = connected[port];
        return data && data != connected[0] && data != connected[1] && connected[2] != connected[3];
    }

    // The bypass switch as the plug-in takes it, from its port if one is connected.
    void takeBypass()
    {
        if (const float* value = connected[kBypassPort])
            bypass = *value > 0.5f;
    }

    void run()
    {
        const uint32_t frames = dice.chance(0.05)  ? 0
                                : dice.chance(0.7) ? static_cast<uint32_t>(dice.between(1, 512))
                                                   : static_cast<uint32_t>(dice.between(513, 4096));
        const bool garbage = dice.chance(0.1);
        bool clean = true;
        for (uint32_t port : {0u, 1u})
            if (float* in = connected[port])
                for (uint32_t i = 0; i < frames; ++i)
                {
                    const double x =
                        garbage && dice.chance(0.05) ? dice.garbageSample() : dice.cleanSample();
                    clean = clean && std::fabs(x) <= 1.0;
                    in[i] = static_cast<float>(x);
                }
        const bool outputsChecked = ownOutput(2) && ownOutput(3);
        if (outputsChecked)
            for (uint32_t port : {2u, 3u})
                std::fill_n(connected[port], frames, kStale);

        takeBypass();
        const bool inputsGiven = connected[0] && connected[1];

        lilv_instance_run(instance, frames);

        if (!clean)
            framesSinceGarbage = 0;
        if (outputsChecked && frames > 0)
        {
            const bool recovered = framesSinceGarbage >= 0.05 * rate;
            const bool engineRan = !bypass && inputsGiven;
            for (uint32_t port : {2u, 3u})
                for (uint32_t i = 0; i < frames; ++i)
                {
                    const float y = connected[port][i];
                    ASSERT_NE(y, kStale) << "port " << port << " sample " << i << " left unwritten";
                    ASSERT_TRUE(!engineRan || std::isfinite(y))
                        << "port " << port << " sample " << i << ": " << y;
                    ASSERT_TRUE(!engineRan || !clean || !recovered || std::fabs(y) <= kOutputBound)
                        << "port " << port << " sample " << i << ": " << y;
                }
        }
        if (clean)
            framesSinceGarbage += frames;
    }

    Dice& dice;
    double rate;
    LilvInstance* instance = nullptr;
    std::vector<float> audio[kAudioPorts];
    std::vector<float> controls;
    std::vector<float*> connected;
    bool active = false;
    bool bypass = false;
    double framesSinceGarbage = 1e12;
};

TEST(HostFuzz, Lv2PluginUnderAnyHost)
{
    kvtest::Lv2World world(kUri);
    ASSERT_NE(world.plugin, nullptr) << kUri << " not found on LV2_PATH";
    runEpisodes(kLv2Area,
                [&](Dice& dice)
                {
                    const std::vector<double> rates = {8000.0,
                                                       22050.0,
                                                       44100.0,
                                                       48000.0,
                                                       96000.0,
                                                       192000.0,
                                                       768000.0,
                                                       0.0,
                                                       -48000.0,
                                                       7999.0,
                                                       768001.0,
                                                       1e9,
                                                       std::numeric_limits<double>::quiet_NaN()};
                    const double rate = dice.pick(rates);
                    Lv2Episode episode(world, dice, rate);
                    const bool accepted = rate >= 8000.0 && rate <= 768000.0;
                    ASSERT_EQ(episode.instance != nullptr, accepted) << "rate " << rate;
                    if (!episode.instance)
                        return;
                    const int steps = dice.between(1, 200);
                    for (int s = 0; s < steps && !testing::Test::HasFailure(); ++s)
                        episode.step();
                });
}

} // namespace
} // namespace kvfuzz
