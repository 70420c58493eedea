// kv Filter as the setup installed it, seen from a Windows host: the bundle where hosts look for
// it loads and plays, the factory presets where hosts list them load with their table's values,
// and the DLL and the setup carry their version resources. Run by installer_test.sh after a
// silent install in a fresh Wine prefix.

#include "enginetestutil.h"
#include "factorypresets.h"
#include "hostedplugin.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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
namespace fs = std::filesystem;

fs::path knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    fs::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

// Where hosts look: %CommonProgramFiles%\VST3 and %PROGRAMDATA%\VST3 Presets.
fs::path installedBundle()
{
    return knownFolder(FOLDERID_ProgramFilesCommon) / "VST3" / "kvFilter.vst3";
}

fs::path installedPresets()
{
    return knownFolder(FOLDERID_ProgramData) / "VST3 Presets" / kvpresets::presetFolder();
}

std::unique_ptr<kvrender::HostedPlugin> openInstalled()
{
    std::string error;
    auto plugin = kvrender::HostedPlugin::open(installedBundle().string(), error);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

TEST(InstalledBundle, LoadsAndFiltersWhatItPlays)
{
    auto plugin = openInstalled();
    ASSERT_TRUE(plugin);
    constexpr int kBlock = 256;
    std::string error;
    ASSERT_TRUE(plugin->start(48000.0, kBlock, 32, error)) << error;
    kvtest::Stereo<float> input = kvtest::noise<float>(48000, 5, 0.5);
    kvtest::Stereo<float> output(input.size());
    for (size_t at = 0; at + kBlock <= input.size(); at += kBlock)
        ASSERT_TRUE(plugin->process(input.at(at), output.at(at), kBlock));
    plugin->stop();
    ASSERT_TRUE(kvtest::allFinite(output));
    // The default low-pass sweep leaves sound, and not the noise as it came in.
    double energy = 0.0, difference = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
    {
        energy += double(output.left[i]) * output.left[i];
        difference += std::abs(double(output.left[i]) - input.left[i]);
    }
    EXPECT_GT(energy, 1.0);
    EXPECT_GT(difference / double(input.size()), 0.01);
}

class InstalledPreset : public ::testing::TestWithParam<kvpresets::FactoryPreset>
{
};

TEST_P(InstalledPreset, LoadsIntoTheInstalledBundleWithItsTablesValues)
{
    const fs::path file = installedPresets() / kvpresets::presetFileName(GetParam());
    ASSERT_TRUE(fs::is_regular_file(file)) << file.string();
    auto plugin = openInstalled();
    ASSERT_TRUE(plugin);
    std::string error;
    ASSERT_TRUE(plugin->loadPreset(file.string(), error)) << error;
    const auto plain = kvpresets::plainValues(GetParam());
    IEditController& controller = plugin->editController();
    for (ParamID id = 0; id < kNumParams; ++id)
        EXPECT_NEAR(controller.normalizedParamToPlain(id, controller.getParamNormalized(id)),
                    plain[id], 1e-9 * std::max(1.0, std::abs(plain[id])))
            << "parameter " << id;
}

std::string presetName(const ::testing::TestParamInfo<kvpresets::FactoryPreset>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, InstalledPreset, ::testing::ValuesIn(kvpresets::kFactoryPresets),
                         presetName);

// One string of a file's version resource (US English, Unicode), empty when there is none.
std::wstring versionString(const fs::path& file, const wchar_t* name)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return {};
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(data.data(), key.c_str(), &value, &length) || length == 0)
        return {};
    return static_cast<const wchar_t*>(value);
}

std::wstring wide(const char* text)
{
    return std::wstring(text, text + std::strlen(text));
}

TEST(VersionResources, NameTheProductVersionAndPublisher)
{
    struct Case
    {
        fs::path file;
        std::wstring description; // what the file describes itself as, at its start
    };
    const Case cases[] = {
        {installedBundle() / "Contents" / "x86_64-win" / "kvFilter.vst3",
         L"kv Filter VST 3 plug-in"},
        {fs::path(KV_SETUP_PATH), L"kv Filter " + wide(KV_VERSION) + L" setup"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file.string());
        EXPECT_EQ(versionString(c.file, L"ProductVersion"), wide(KV_VERSION));
        EXPECT_EQ(versionString(c.file, L"FileVersion"), wide(KV_VERSION));
        EXPECT_EQ(versionString(c.file, L"CompanyName"), L"KORVEL Soft");
        EXPECT_EQ(versionString(c.file, L"ProductName"), L"kv Filter");
        EXPECT_EQ(versionString(c.file, L"FileDescription").rfind(c.description, 0), 0u);
    }
}

} // namespace
