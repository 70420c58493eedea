// Ardour, a real DAW running headless, scans the built bundle, plays it in a
// session, saves the session and restores it with the plug-in's settings.

#include "ardourhost.h"
#include "audiofile.h"
#include "dsp/filterengine.h"
#include "hostedplugin.h"
#include "lv2ports.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace
{

using kvardour::ArdourSandbox;
using kvardour::ProcessResult;

time_t modified(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

std::string describe(const ProcessResult& result)
{
    return "exit " + std::to_string(result.exitCode) + "\n--- stdout\n" + result.out +
           "\n--- stderr\n" + result.err;
}

class Ardour : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const kvardour::ArdourInstall install = kvardour::findArdour();
        if (install.luaSession.empty())
            GTEST_SKIP() << "Ardour is not installed (Debian package ardour)";
        char pattern[] = "/tmp/kvardour-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        sandbox = std::make_unique<ArdourSandbox>(install, pattern);
        sandbox->installBundle(KV_BUNDLE_PATH);
        sandbox->installLv2Bundle(KV_LV2_BUNDLE_PATH);
        sandbox->installLuaScript(std::string(KV_ARDOUR_SCRIPTS) + "/kv_stereo_sine.lua");
        scan = sandbox->scan();
    }
    void TearDown() override
    {
        if (sandbox && !HasFailure())
            std::system(("rm -rf '" + sandbox->rootDir() + "'").c_str());
        else if (sandbox)
            std::cout << "Ardour's files are kept in " << sandbox->rootDir() << "\n";
    }

    std::unique_ptr<ArdourSandbox> sandbox;
    ProcessResult scan;
};

TEST_F(Ardour, ScannerFindsThePluginAndWritesItsCache)
{
    // The scanner answers 0 even for a bundle that does not load: its words and
    // its cache file are what count.
    EXPECT_NE(scan.out.find("Found Plugin: kv Filter"), std::string::npos) << describe(scan);
    const auto caches = kvardour::globPaths(sandbox->vstCacheDir() + "/*.v3i");
    ASSERT_EQ(caches.size(), 1u) << describe(scan);
    EXPECT_GT(modified(caches[0]),
              modified(sandbox->bundlePath() + "/Contents/x86_64-linux/kvFilter.so"));

    std::ifstream file(caches[0]);
    const std::string cache((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    for (const char* expected :
         {"name=\"kv Filter\"", "category=\"Fx|Modulation\"",
          "uid=\"5C2E7A143B9D4F06A1E8C3527D60B9F3\"", "n_inputs=\"2\"", "n_outputs=\"2\""})
        EXPECT_NE(cache.find(expected), std::string::npos) << expected << "\n" << cache;
}

// One session: settings as Ardour shows them (plain values), a sine to play (the
// right channel's at its own gain to the left one's), and the range the export's
// level must lie in, relative to each channel's dry sine.
struct Scenario
{
    const char* name;
    const char* settings;
    double sineHz;
    double rightDb;
    double minGainDb;
    double maxGainDb;
};

constexpr double kSampleRate = 48000.0;
constexpr double kSineDb = -6.0;
constexpr size_t kSettle = 12000; // samples left out of level measurements

// The dry sine's level on each channel, in dB.
std::array<double, 2> sineDb(double rightDb)
{
    return {kSineDb, kSineDb + rightDb};
}

// Level of each channel in dB over its dry sine's, from sample kSettle on.
std::array<double, 2> gainDb(const std::vector<double>& interleaved, double rightDb)
{
    std::array<double, 2> sum{};
    size_t count = 0;
    for (size_t i = kSettle * 2; i + 1 < interleaved.size(); i += 2, ++count)
        for (size_t c = 0; c < 2; ++c)
            sum[c] += interleaved[i + c] * interleaved[i + c];
    std::array<double, 2> gain{};
    for (size_t c = 0; c < 2; ++c)
    {
        const double dryRms = std::pow(10.0, sineDb(rightDb)[c] / 20.0) / std::sqrt(2.0);
        gain[c] =
            10.0 * std::log10(sum[c] / static_cast<double>(count)) - 20.0 * std::log10(dryRms);
    }
    return gain;
}

// What our engine makes of the same sines with the settings Ardour reports
// (plain values, turned normalized by the plug-in's own controller).
std::array<double, 2> engineGainDb(const std::map<std::string, double>& plain, double sineHz,
                                   double rightDb)
{
    std::string error;
    auto plugin = kvrender::HostedPlugin::open(KV_BUNDLE_PATH, error);
    EXPECT_TRUE(plugin) << error;
    if (!plugin)
        return {};
    Steinberg::Vst::ParamStore store;
    double* continuous[] = {&store.level, &store.frequency, &store.depth, &store.degree,
                            &store.rate,  &store.qFactor,   &store.mix};
    for (const auto& parameter : plugin->parameters())
    {
        const double value = plugin->editController().plainParamToNormalized(
            parameter.id, plain.at(parameter.title));
        if (parameter.id < 7)
            *continuous[parameter.id] = value;
        else if (parameter.id == 7)
            store.highPass = value > 0.5;
        else
            store.bypass = value > 0.5;
    }
    EXPECT_FALSE(store.bypass);

    Steinberg::Vst::FilterEngine engine;
    engine.resetEngine(store, kSampleRate, 5.0);
    const size_t length = 2 * static_cast<size_t>(kSampleRate);
    std::vector<double> left(length), right(length), interleaved(2 * length);
    const std::array<double, 2> levels = sineDb(rightDb);
    const double leftAmplitude = std::pow(10.0, levels[0] / 20.0);
    const double rightAmplitude = std::pow(10.0, levels[1] / 20.0);
    for (size_t i = 0; i < length; ++i)
    {
        const double sine = std::sin(2.0 * M_PI * sineHz * i / kSampleRate);
        left[i] = leftAmplitude * sine;
        right[i] = rightAmplitude * sine;
    }
    double* channels[2] = {left.data(), right.data()};
    engine.processBlock64(channels, channels, 2, static_cast<int32_t>(length));
    for (size_t i = 0; i < length; ++i)
    {
        interleaved[2 * i] = left[i];
        interleaved[2 * i + 1] = right[i];
    }
    return gainDb(interleaved, rightDb);
}

struct PluginFormat;
struct SessionRender;

class ArdourSession : public Ardour, public ::testing::WithParamInterface<Scenario>
{
  protected:
    // Creates the scenario's session with the plug-in in one format, reloads it
    // in a fresh Ardour and exports it, checking what comes back.
    void render(const PluginFormat& format, SessionRender& result);
};

std::map<std::string, double> asMap(const std::vector<std::pair<std::string, double>>& values)
{
    return {values.begin(), values.end()};
}

// "HP=1;Frequency=3000" as name and value.
std::map<std::string, double> asked(const std::string& settings)
{
    std::map<std::string, double> values;
    size_t start = 0;
    while (start < settings.size())
    {
        size_t end = settings.find(';', start);
        if (end == std::string::npos)
            end = settings.size();
        const std::string item = settings.substr(start, end - start);
        const auto equals = item.find('=');
        values[item.substr(0, equals)] = std::strtod(item.c_str() + equals + 1, nullptr);
        start = end + 1;
    }
    return values;
}

struct Alignment
{
    long lag = 0;               // other[n] lines up with reference[n + lag]
    double maxDifference = 0.0; // over the frames both cover
};

// Two stereo renders of the same steady sine, lined up within one period of
// it: the shift that leaves the smallest largest difference.
Alignment lineUp(const std::vector<double>& reference, const std::vector<double>& other,
                 long period)
{
    const long frames = static_cast<long>(std::min(reference.size(), other.size()) / 2);
    Alignment best{0, std::numeric_limits<double>::infinity()};
    for (long lag = -period; lag <= period; ++lag)
    {
        double worst = 0.0;
        for (long n = period; n < frames - period && worst < best.maxDifference; ++n)
            for (long c = 0; c < 2; ++c)
                worst =
                    std::max(worst, std::fabs(reference[static_cast<size_t>(2 * (n + lag) + c)] -
                                              other[static_cast<size_t>(2 * n + c)]));
        if (worst < best.maxDifference)
            best = {lag, worst};
    }
    return best;
}

// The plug-in as Ardour knows it in each of its formats.
struct PluginFormat
{
    const char* name;
    const char* type; // ARDOUR.PluginType's name
    const char* id;   // what Ardour finds it by
    const char* uniqueId;
};

const PluginFormat kFormats[] = {
    {"VST 3", "VST3", "kv Filter", "5C2E7A143B9D4F06A1E8C3527D60B9F3"},
    {"LV2", "LV2", kv::lv2::kPluginUri, kv::lv2::kPluginUri},
};

// What one format's session gave back: the values restored from the saved
// session and the export, interleaved stereo.
struct SessionRender
{
    std::map<std::string, double> restored;
    std::vector<double> samples;
};

void ArdourSession::render(const PluginFormat& format, SessionRender& result)
{
    const Scenario& scenario = GetParam();
    const std::string sessionDir = sandbox->rootDir() + "/session-" + format.type;
    const std::string exportDir = sandbox->rootDir() + "/export-" + format.type;
    const std::vector<std::pair<std::string, std::string>> env = {
        {"KV_SCRIPT_DIR", KV_ARDOUR_SCRIPTS},
        {"KV_SESSION_DIR", sessionDir},
        {"KV_SESSION_NAME", "kvtest"},
        {"KV_PLUGIN_TYPE", format.type},
        {"KV_PLUGIN_ID", format.id},
        {"KV_SINE_HZ", std::to_string(scenario.sineHz)},
        {"KV_SINE_DB", std::to_string(kSineDb)},
        {"KV_SINE_RIGHT_DB", std::to_string(scenario.rightDb)},
        {"KV_SETTINGS", scenario.settings},
        {"KV_EXPORT_DIR", exportDir},
        {"KV_EXPORT_PRESET", sandbox->writeExportPreset()},
    };

    const ProcessResult created =
        sandbox->runLua(std::string(KV_ARDOUR_SCRIPTS) + "/create_session.lua", env);
    ASSERT_TRUE(created.hasLine("KV-SAVED")) << describe(created);
    const auto set = asMap(created.values("KV-SET"));
    ASSERT_EQ(set.size(), 9u) << describe(created);

    // A fresh Ardour process loads the saved session: everything it knows of the
    // plug-in's settings comes from the session file.
    // Ardour 7's export corrupts its own heap now and then (with or without any
    // plug-in): mostly it aborts while tearing down afterwards, which is harmless
    // since the file is complete, rarely before the export is done. Such a crash
    // is retried from the saved session; a failure of ours repeats every time.
    ProcessResult exported;
    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        std::system(("rm -rf '" + exportDir + "'").c_str());
        exported = sandbox->runLua(std::string(KV_ARDOUR_SCRIPTS) + "/export_session.lua", env);
        if (exported.hasLine("KV-EXPORTED true") || exported.exitCode == 0 ||
            exported.out.find("KV-ERROR") != std::string::npos)
            break;
        std::cout << "note: Ardour died before its export (exit " << exported.exitCode
                  << "), attempt " << attempt << "\n"
                  << exported.err << "\n";
    }
    ASSERT_TRUE(exported.hasLine("KV-EXPORTED true")) << describe(exported);
    if (exported.exitCode != 0)
        std::cout << "note: Ardour exited with " << exported.exitCode << " after the export\n";

    EXPECT_TRUE(exported.hasLine(std::string("KV-PLUGIN ") + format.uniqueId))
        << describe(exported);
    result.restored = asMap(exported.values("KV-GOT"));
    ASSERT_EQ(result.restored.size(), set.size()) << describe(exported);
    for (const auto& [name, value] : set)
        EXPECT_NEAR(result.restored.at(name), value, 1e-4 * std::max(1.0, std::fabs(value)))
            << name;
    // And what was set is what was asked for, in Ardour's units.
    for (const auto& [name, value] : asked(scenario.settings))
        EXPECT_NEAR(set.at(name), value, 1e-4 * std::max(1.0, std::fabs(value))) << name;

    const auto files = kvardour::globPaths(exportDir + "/*.wav");
    ASSERT_EQ(files.size(), 1u) << describe(exported);
    std::string error;
    auto audio = kvrender::AudioFile::openRead(files[0], error);
    ASSERT_TRUE(audio) << error;
    ASSERT_EQ(audio->channels(), 2);
    ASSERT_EQ(audio->sampleRate(), 48000);
    ASSERT_EQ(audio->frames(), 2 * 48000);
    result.samples.assign(static_cast<size_t>(audio->frames()) * 2, 0.0);
    ASSERT_EQ(audio->read(result.samples.data(), audio->frames()), audio->frames());

    for (size_t i = 0; i < result.samples.size(); ++i)
        ASSERT_TRUE(std::isfinite(result.samples[i])) << "sample " << i / 2;

    const auto measured = gainDb(result.samples, scenario.rightDb);
    const auto expected = engineGainDb(result.restored, scenario.sineHz, scenario.rightDb);
    for (size_t c = 0; c < 2; ++c)
    {
        EXPECT_GT(measured[c], -100.0) << "channel " << c << " is silent";
        EXPECT_GE(measured[c], scenario.minGainDb) << "channel " << c;
        EXPECT_LE(measured[c], scenario.maxGainDb) << "channel " << c;
        EXPECT_NEAR(measured[c], expected[c], 0.5) << "channel " << c;
    }
}

TEST_P(ArdourSession, PlaysExportsSavesAndRestoresThePluginInBothFormats)
{
    ASSERT_NE(scan.out.find("Found Plugin: kv Filter"), std::string::npos) << describe(scan);
    std::vector<SessionRender> renders(std::size(kFormats));
    for (size_t f = 0; f < std::size(kFormats); ++f)
    {
        SCOPED_TRACE(kFormats[f].name);
        ASSERT_NO_FATAL_FAILURE(render(kFormats[f], renders[f]));
    }

    // The LV2 plug-in is a second front door to the same engine: Ardour plays
    // both the same. The sine generator runs from the session's load on, for as
    // many cycles as the engine happened to run before the export, so the two
    // exports start at different phases of the sine. Lined up, they differ by
    // the generator's rounding (its float sine computed at another phase, off in
    // the last bit of the dry sine, which the high-pass lets through) and no more.
    const SessionRender& vst3 = renders[0];
    const SessionRender& lv2 = renders[1];
    const auto vst3Gain = gainDb(vst3.samples, GetParam().rightDb);
    const auto lv2Gain = gainDb(lv2.samples, GetParam().rightDb);
    for (size_t c = 0; c < 2; ++c)
        EXPECT_NEAR(lv2Gain[c], vst3Gain[c], 0.01) << "channel " << c;

    const long period = std::lround(kSampleRate / GetParam().sineHz);
    const Alignment aligned = lineUp(vst3.samples, lv2.samples, period);
    const double drySinePeak = std::pow(10.0, kSineDb / 20.0);
    EXPECT_LE(aligned.maxDifference, 1e-6 * drySinePeak)
        << "LV2 export shifted by " << aligned.lag << " frames";
}

// None of these sweeps what is heard (Depth 0, or no wet share): the sound does
// not depend on when processing started, so the two formats' exports can be
// compared sample by sample.
INSTANTIATE_TEST_SUITE_P(
    Settings, ArdourSession,
    ::testing::Values(
        // A 100 Hz sine far below a fixed 3000 Hz low-pass passes untouched, each
        // channel its own (the right one 12 dB down: a swap shows)...
        Scenario{"LowPassKeepsALowSineOnEachChannel", "Frequency=3000;Depth=0;Q Factor=0;HP=0",
                 100.0, -12.0, -1.0, 1.0},
        // ...and the high-pass at the same frequency takes most of it away.
        Scenario{"HighPassRemovesALowSine", "Frequency=3000;Depth=0;Q Factor=0;HP=1", 100.0, 0.0,
                 -80.0, -20.0},
        // With no wet share only the level acts on the dry sine, sweep or not.
        Scenario{"DryMixAtLevel", "Mix=0;Level=-12;HP=1;Rate=5;Depth=100", 1000.0, 0.0, -12.5,
                 -11.5}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

} // namespace
