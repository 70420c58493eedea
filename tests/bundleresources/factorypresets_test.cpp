// The factory presets as the build wrote them: one file for every entry of the
// table, each a preset for our processor class that sets exactly the table's
// values in the built bundle, and each audibly different from the defaults.

#include "enginetestutil.h"
#include "factorypresets.h"
#include "hostedplugin.h"

#include "public.sdk/source/vst/vstpresetfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

namespace kvpresets
{
// Test names and messages show the preset by name.
void PrintTo(const FactoryPreset& preset, std::ostream* out)
{
    *out << preset.name;
}
} // namespace kvpresets

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;
using kvpresets::FactoryPreset;
using kvpresets::kFactoryPresets;
using kvtest::Stereo;
namespace fs = std::filesystem;

const fs::path kFolder = fs::path(KV_PRESETS_DIR) / kvpresets::presetFolder();

fs::path fileOf(const FactoryPreset& preset)
{
    return kFolder / kvpresets::presetFileName(preset);
}

// A failed open is only recorded here and comes back as null, so a caller must check the pointer
// before using it. Each call opens another instance, which starts without the settings loaded into
// an earlier one.
std::unique_ptr<kvrender::HostedPlugin> openBundle()
{
    std::string error;
    auto plugin = kvrender::HostedPlugin::open(KV_BUNDLE_PATH, error);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

// One second of noise through the plug-in as it is set now.
Stereo<float> rendered(kvrender::HostedPlugin& plugin)
{
    constexpr int kBlock = 512;
    std::string error;
    EXPECT_TRUE(plugin.start(44100.0, kBlock, 32, error)) << error;
    // The arguments are fixed, so two plug-ins rendered in turn hear the same noise and their
    // outputs can be subtracted sample by sample.
    Stereo<float> input = kvtest::noise<float>(44100, 11, 0.4);
    Stereo<float> output(input.size());
    for (size_t at = 0; at < input.size(); at += kBlock)
    {
        // 44100 is no multiple of 512: after 86 full blocks (44032 frames) the last call gets the
        // remaining 68.
        const int n = int(std::min<size_t>(kBlock, input.size() - at));
        EXPECT_TRUE(plugin.process(input.at(at), output.at(at), n));
    }
    plugin.stop();
    return output;
}

// With one argument this is the level of a; with two it is the level of their difference. A
// non-empty b must be at least as long as a, and a must hold a sample, or the mean is 0/0.
double rms(const std::vector<float>& a, const std::vector<float>& b = {})
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const double d = a[i] - (b.empty() ? 0.0f : b[i]);
        sum += d * d;
    }
    return std::sqrt(sum / double(a.size()));
}

TEST(FactoryPresets, TheFolderHoldsOneFileForEachNamedSetting)
{
    EXPECT_GE(kFactoryPresets.size(), 5u);
    EXPECT_LE(kFactoryPresets.size(), 8u);
    // Two names can differ and still give one file name once characters are replaced, so
    // uniqueness is checked on the file names.
    std::set<std::string> expected;
    for (const auto& preset : kFactoryPresets)
        EXPECT_TRUE(expected.insert(kvpresets::presetFileName(preset)).second)
            << preset.name << " is named twice";
    std::set<std::string> written;
    for (const auto& file : fs::directory_iterator(kFolder))
        written.insert(file.path().filename().string());
    // Equal sets catch a missing file as well as a leftover one that no table entry names.
    EXPECT_EQ(written, expected);
}

TEST(FactoryPresets, FileNamesLeaveOutWhatPresetLocationsForbid)
{
    // The slash, colon, asterisk and question mark each become an underscore, while the space
    // stays.
    const FactoryPreset odd{"A/B: C*D?", "", 0, 300, 0, 0, 0, 0, 0, false};
    EXPECT_EQ(kvpresets::presetFileName(odd), "A_B_ C_D_.vstpreset");
}

class FactoryPresetFile : public ::testing::TestWithParam<FactoryPreset>
{
};

TEST_P(FactoryPresetFile, IsAPresetOfTheProcessorWithItsStateRecord)
{
    IBStream* file = FileStream::open(fileOf(GetParam()).string().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    PresetFile preset(file);
    ASSERT_TRUE(preset.readChunkList());
    EXPECT_EQ(preset.getClassID(), kProcessorClassUID);
    const PresetFile::Entry* state = preset.getEntry(kComponentState);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->size, 72);
    EXPECT_FALSE(preset.contains(kControllerState));
    // This gives up the test's own reference; the PresetFile holds another until it is destroyed.
    file->release();
}

TEST_P(FactoryPresetFile, LoadsIntoTheBuiltBundleWithTheTablesValues)
{
    auto plugin = openBundle();
    ASSERT_TRUE(plugin);
    std::string error;
    ASSERT_TRUE(plugin->loadPreset(fileOf(GetParam()).string(), error)) << error;
    const auto plain = kvpresets::plainValues(GetParam());
    IEditController& controller = plugin->editController();
    for (ParamID id = 0; id < kNumParams; ++id)
    {
        const double shown =
            controller.normalizedParamToPlain(id, controller.getParamNormalized(id));
        // The tolerance is relative above 1 and absolute below: a plain value of 3000 may be off
        // by 3e-6, one of 0.5 by 1e-9.
        EXPECT_NEAR(shown, plain[id], 1e-9 * std::max(1.0, std::abs(plain[id])))
            << "parameter " << id;
    }
}

TEST_P(FactoryPresetFile, SoundsDifferentFromTheDefaults)
{
    auto defaults = openBundle();
    auto preset = openBundle();
    ASSERT_TRUE(defaults && preset);
    std::string error;
    ASSERT_TRUE(preset->loadPreset(fileOf(GetParam()).string(), error)) << error;
    const Stereo<float> plain = rendered(*defaults);
    const Stereo<float> colored = rendered(*preset);
    // Without this, an infinite output would have an infinite difference and pass the comparisons
    // below.
    ASSERT_TRUE(kvtest::allFinite(colored));
    // A tenth of the level of the default sound, on either channel, is plainly audible.
    EXPECT_GT(rms(colored.left, plain.left), 0.1 * rms(plain.left));
    EXPECT_GT(rms(colored.right, plain.right), 0.1 * rms(plain.right));
}

// GoogleTest accepts no spaces or punctuation in these names, so "A/B: C*D?" would become "ABCD".
// Names must still differ after that, since duplicates are rejected.
std::string testName(const ::testing::TestParamInfo<FactoryPreset>& info)
{
    std::string name;
    // The cast matters because isalnum is undefined for negative char values, which non-ASCII
    // bytes can be.
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, FactoryPresetFile, ::testing::ValuesIn(kFactoryPresets), testName);

} // namespace
