// The LV2 plug-in as a careless or hostile LV2 host drives it: instantiation at any sample rate,
// connect_port with any index and buffer (null too; audio ports sharing buffers in any
// arrangement: in place, crossed, an output on the other channel's input, both inputs on one
// buffer) at any time, activate and deactivate in any order, control ports connected and written
// before or after activate(), run() with any block length, control ports holding any value (NaN,
// infinite, far out of range), clean or garbage input. What must hold throughout:
//   - instantiation answers NULL exactly for the rates the VST 3 plug-in refuses;
//   - every sample of every connected output is written on every run();
//   - every output holds what a twin instance plays: one whose ports have buffers of their own,
//     and whose control values were all in place before its activate(), which comes right before
//     the run() that follows the instance's activate(). Sharing buffers changes no channel, and
//     values that arrive between activate() and run() are where the sound starts;
//   - the output is finite, bypassed too, and while the engine runs, for clean input
//     (|x| <= 1) bounded, also right after 50 ms of clean input that followed garbage.

#include "bufferarrangements.h"
#include "episodes.h"
#include "lv2testhost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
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

// The control ports' defaults, by control port.
std::vector<float> controlDefaults(const kvtest::Lv2World& world)
{
    std::vector<float> defaults(kAudioPorts + kControlPorts, 0.0f);
    lilv_plugin_get_port_ranges_float(world.plugin, nullptr, nullptr, defaults.data());
    return {defaults.begin() + kAudioPorts, defaults.end()};
}

// The twin of an instance: the same plug-in at the same rate, its ports on buffers of its own.
struct Lv2Twin
{
    Lv2Twin(kvtest::Lv2World& world, double rate, const std::vector<float>& defaults)
        : controls(defaults)
    {
        instance = lilv_plugin_instantiate(world.plugin, rate, nullptr);
        for (auto& buffer : audio)
            buffer.assign(kLongestRun, 0.0f);
        if (instance)
            for (uint32_t c = 0; c < kControlPorts; ++c)
                lilv_instance_connect_port(instance, kAudioPorts + c, &controls[c]);
    }
    ~Lv2Twin()
    {
        if (!instance)
            return;
        if (active)
            lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }

    void activate()
    {
        if (active)
            lilv_instance_deactivate(instance);
        lilv_instance_activate(instance);
        active = true;
    }

    LilvInstance* instance = nullptr;
    std::vector<float> audio[kAudioPorts];
    std::vector<float> controls;
    bool active = false;
};

// The host's side of one instance: its buffers, what it connected where, what it expects.
struct Lv2Episode
{
    Lv2Episode(kvtest::Lv2World& world, Dice& dice, double rate, const std::vector<float>& defaults)
        : dice(dice), rate(rate), twin(world, rate, defaults)
    {
        instance = lilv_plugin_instantiate(world.plugin, rate, nullptr);
        for (auto& buffer : audio)
            buffer.assign(kLongestRun, 0.0f);
        controls.assign(kControlPorts, 0.0f);
        connected.assign(kAudioPorts + kControlPorts, nullptr);
        // Most hosts connect every port before anything else; some connect the control ports
        // later, after activate() too.
        const double connection = dice.unit();
        if (instance && connection < 0.9)
            for (uint32_t port = 0; port < connected.size(); ++port)
                if (port < kAudioPorts || connection < 0.75)
                    connect(port, port < kAudioPorts ? audio[port].data()
                                                     : &controls[port - kAudioPorts]);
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
        switch (dice.below(11))
        {
        case 0:
            connectAny();
            break;
        case 1:
            lilv_instance_activate(instance);
            takeBypass(); // activation starts from the ports' values
            active = true;
            // The twin starts from what the instance took, and what the next run() sees.
            mirrorControls();
            twinStartPending = true;
            break;
        case 2:
            lilv_instance_deactivate(instance);
            active = false;
            break;
        case 3:
        case 4:
            setControls();
            break;
        case 5:
            arrangeAudio();
            break;
        default:
            run();
            break;
        }
    }

    // The audio ports on buffers shared as a host may share them.
    void arrangeAudio()
    {
        const kvtest::BufferArrangement& arrangement = kvtest::kBufferArrangements[dice.below(
            static_cast<int>(std::size(kvtest::kBufferArrangements)))];
        const int buffers[kAudioPorts] = {arrangement.inLeft, arrangement.inRight,
                                          arrangement.outLeft, arrangement.outRight};
        for (uint32_t port = 0; port < kAudioPorts; ++port)
            connect(port, audio[buffers[port]].data());
    }

    void mirrorControls()
    {
        for (uint32_t c = 0; c < kControlPorts; ++c)
            if (const float* value = connected[kAudioPorts + c])
                twin.controls[c] = *value;
    }

    // Hands the twin the coming run(): the control values, the input, outputs of its own where
    // the instance has them.
    void prepareTwin(uint32_t frames)
    {
        mirrorControls();
        for (uint32_t port = 0; port < kAudioPorts; ++port)
        {
            float* data = connected[port] ? twin.audio[port].data() : nullptr;
            lilv_instance_connect_port(twin.instance, port, data);
            if (data && port < 2)
                std::copy_n(connected[port], frames, data);
            else if (data)
                std::fill_n(data, frames, kStale);
        }
        if (twinStartPending)
        {
            twin.activate();
            twinStartPending = false;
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
        prepareTwin(frames);

        lilv_instance_run(instance, frames);
        lilv_instance_run(twin.instance, frames);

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
                    ASSERT_TRUE(std::isfinite(y))
                        << "port " << port << " sample " << i << ": " << y;
                    ASSERT_TRUE(!engineRan || !clean || !recovered || std::fabs(y) <= kOutputBound)
                        << "port " << port << " sample " << i << ": " << y;
                }
        }
        // Two outputs on one buffer leave it to the right one, whose frames are written last.
        for (uint32_t port : {2u, 3u})
            if (port == 3u || connected[2] != connected[3])
            {
                const float* output = connected[port];
                for (uint32_t i = 0; output && i < frames; ++i)
                    ASSERT_EQ(std::memcmp(&output[i], &twin.audio[port][i], sizeof(float)), 0)
                        << "port " << port << " sample " << i << ": " << output[i]
                        << ", in the twin " << twin.audio[port][i] << (bypass ? " (bypassed)" : "");
            }
        if (clean)
            framesSinceGarbage += frames;
    }

    Dice& dice;
    double rate;
    Lv2Twin twin;
    bool twinStartPending = true; // until the first run() after instantiation or activate()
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
    const std::vector<float> defaults = controlDefaults(world);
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
                    Lv2Episode episode(world, dice, rate, defaults);
                    const bool accepted = rate >= 8000.0 && rate <= 768000.0;
                    ASSERT_EQ(episode.instance != nullptr, accepted) << "rate " << rate;
                    if (!episode.instance)
                        return;
                    ASSERT_NE(episode.twin.instance, nullptr);
                    const int steps = dice.between(1, 200);
                    for (int s = 0; s < steps && !testing::Test::HasFailure(); ++s)
                        episode.step();
                });
}

} // namespace
} // namespace kvfuzz
