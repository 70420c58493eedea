// The bundle's moduleinfo.json against the module's own factory, and the
// snapshots it lists against the pictures in the bundle.

#include "hostedplugin.h"
#include "pluginmodule.h"

#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace
{

using namespace Steinberg;
using nlohmann::json;
namespace fs = std::filesystem;

const fs::path kBundle = KV_BUNDLE_PATH;

json readJson(const fs::path& path)
{
    std::ifstream file(path);
    return json::parse(file); // throws on anything that is no JSON
}

std::string cidText(const TUID cid)
{
    char text[33] = {};
    FUID::fromTUID(cid).toString(text);
    return text;
}

// Width and height from a PNG's header chunk; zeros when it is no PNG.
std::pair<uint32_t, uint32_t> pngSize(const fs::path& path)
{
    unsigned char header[24] = {};
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(header), sizeof header);
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!file || !std::equal(std::begin(kSignature), std::end(kSignature), header))
        return {0, 0};
    auto word = [&](int at)
    {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 |
               uint32_t(header[at + 2]) << 8 | uint32_t(header[at + 3]);
    };
    return {word(16), word(20)};
}

// "Snapshots" of one class entry, as scale -> path.
std::map<double, std::string> listedSnapshots(const json& entry)
{
    std::map<double, std::string> listed;
    for (const auto& snapshot : entry.at("Snapshots"))
        listed[snapshot.at("Scale Factor").get<double>()] = snapshot.at("Path").get<std::string>();
    return listed;
}

class ModuleInfo : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NO_THROW(info = readJson(kBundle / "Contents/Resources/moduleinfo.json"));
        std::string error;
        module = kvhost::PluginModule::load(kBundle.string(), error);
        ASSERT_TRUE(module) << error;
        ASSERT_EQ(module->factory()->getFactoryInfo(&factoryInfo), kResultOk);
    }

    json info;
    std::unique_ptr<kvhost::PluginModule> module;
    PFactoryInfo factoryInfo{};
};

TEST_F(ModuleInfo, DescribesTheModuleAndItsFactory)
{
    EXPECT_EQ(info.at("Name"), kBundle.stem().string());
    const json& factory = info.at("Factory Info");
    EXPECT_EQ(factory.at("Vendor"), factoryInfo.vendor);
    EXPECT_EQ(factory.at("URL"), factoryInfo.url);
    EXPECT_EQ(factory.at("E-Mail"), factoryInfo.email);
    const json& flags = factory.at("Flags");
    EXPECT_EQ(flags.at("Unicode"), (factoryInfo.flags & PFactoryInfo::kUnicode) != 0);
    EXPECT_EQ(flags.at("Classes Discardable"),
              (factoryInfo.flags & PFactoryInfo::kClassesDiscardable) != 0);
    EXPECT_EQ(flags.at("Component Non Discardable"),
              (factoryInfo.flags & PFactoryInfo::kComponentNonDiscardable) != 0);
    EXPECT_TRUE(info.at("Compatibility").is_array());
}

TEST_F(ModuleInfo, ListsEveryClassAsTheFactoryReportsIt)
{
    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ(module->factory()->queryInterface(IPluginFactory2::iid,
                                                reinterpret_cast<void**>(&factory2)),
              kResultOk);
    const json& classes = info.at("Classes");
    ASSERT_EQ(classes.size(), size_t(factory2->countClasses()));
    for (int32 i = 0; i < factory2->countClasses(); ++i)
    {
        PClassInfo2 expected{};
        ASSERT_EQ(factory2->getClassInfo2(i, &expected), kResultOk);
        const json& entry = classes.at(size_t(i));
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(entry.at("CID"), cidText(expected.cid));
        EXPECT_EQ(entry.at("Category"), expected.category);
        EXPECT_EQ(entry.at("Name"), expected.name);
        // A class without a vendor of its own is the factory's.
        EXPECT_EQ(entry.at("Vendor"), expected.vendor[0] ? expected.vendor : factoryInfo.vendor);
        EXPECT_EQ(entry.at("Version"), expected.version);
        EXPECT_EQ(entry.at("SDKVersion"), expected.sdkVersion);
        EXPECT_EQ(entry.at("Class Flags"), expected.classFlags);
        EXPECT_EQ(entry.at("Cardinality"), expected.cardinality);
        std::string joined;
        for (const auto& sub : entry.at("Sub Categories"))
            joined += (joined.empty() ? "" : "|") + sub.get<std::string>();
        EXPECT_EQ(joined, expected.subCategories);
        // The module's version is its classes'.
        EXPECT_EQ(info.at("Version"), expected.version);
    }
    factory2->release();
}

// The ids as every host stores them: the four words of each id in hexadecimal, whatever order
// the platform keeps their bytes in (a Windows module holds them in GUID order).
TEST_F(ModuleInfo, NamesEachClassByTheWordsOfItsId)
{
    const std::map<std::string, std::string> expected = {
        {"kv Filter", "5C2E7A143B9D4F06A1E8C3527D60B9F3"},
        {"kv Filter Controller", "6E41D02792F35B8CC4A7160E38B5DA91"}};
    std::map<std::string, std::string> listed;
    for (const auto& entry : info.at("Classes"))
        listed[entry.at("Name")] = entry.at("CID");
    EXPECT_EQ(listed, expected);
}

TEST_F(ModuleInfo, ListsExactlyTheSnapshotsInTheBundle)
{
    const fs::path resources = kBundle / "Contents/Resources";
    std::set<std::string> onDisk;
    for (const auto& file : fs::directory_iterator(resources / "Snapshots"))
        onDisk.insert("Snapshots/" + file.path().filename().string());

    std::set<std::string> listedPaths;
    for (const auto& entry : info.at("Classes"))
    {
        const auto listed = listedSnapshots(entry);
        if (entry.at("Category") == "Audio Module Class")
        {
            ASSERT_EQ(listed.count(1.0), 1u) << "the processor has no picture at scale 1";
        }
        for (const auto& [scale, path] : listed)
        {
            listedPaths.insert(path);
            const auto size = pngSize(resources / path);
            ASSERT_GT(size.first, 0u) << path << " is no PNG";
            // The editor drawn at a scale is that many times the size at scale 1.
            const auto base = pngSize(resources / listed.at(1.0));
            EXPECT_EQ(size.first, uint32_t(base.first * scale + 0.5)) << path;
            EXPECT_EQ(size.second, uint32_t(base.second * scale + 0.5)) << path;
        }
    }
    EXPECT_EQ(listedPaths, onDisk);
}

// Each picture is the editor as a host opens it, at the picture's scale.
TEST_F(ModuleInfo, EverySnapshotHasTheEditorsSizeAtItsScale)
{
    std::string error;
    auto plugin = kvrender::HostedPlugin::open(kBundle.string(), error);
    ASSERT_TRUE(plugin) << error;
    IPlugView* view = plugin->editController().createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    ViewRect editor;
    ASSERT_EQ(view->getSize(&editor), kResultOk);
    view->release();
    ASSERT_GT(editor.getWidth(), 0);

    const fs::path resources = kBundle / "Contents/Resources";
    for (const auto& entry : info.at("Classes"))
        for (const auto& [scale, path] : listedSnapshots(entry))
        {
            SCOPED_TRACE(path);
            const auto size = pngSize(resources / path);
            EXPECT_EQ(size.first, uint32_t(editor.getWidth() * scale + 0.5));
            EXPECT_EQ(size.second, uint32_t(editor.getHeight() * scale + 0.5));
        }
}

// The tool's own cases run where it is built for the machine it runs on; a Windows build checks
// what its tool wrote from the Windows module (above).
#ifndef _WIN32

// The tool on a copy of the bundle with pictures of every sort of name beside it.
TEST(ModuleInfoTool, ListsTheSnapshotsNamedForAClassAtTheirScales)
{
    char pattern[] = "/tmp/kvmoduleinfo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path bundle = fs::path(pattern) / kBundle.filename();
    fs::copy(kBundle, bundle, fs::copy_options::recursive);
    const fs::path snapshots = bundle / "Contents/Resources/Snapshots";
    fs::remove_all(snapshots);
    fs::create_directories(snapshots);

    const std::string processor = "5C2E7A143B9D4F06A1E8C3527D60B9F3";
    const std::string controller = "6E41D02792F35B8CC4A7160E38B5DA91";
    for (const std::string& name :
         {processor + "_snapshot.png", processor + "_snapshot_2.0x.png",
          processor + "_snapshot_1.5x.png", controller + "_snapshot.png",
          // none of these is a snapshot of a class
          processor + "_snapshot_x.png", processor + "_snapshot_2.0.png",
          processor + "_snapshot.jpg", processor + "_snapshot_2.0x.png.bak",
          std::string("00000000000000000000000000000000_snapshot.png"),
          std::string("snapshot.png")})
        std::ofstream(snapshots / name) << "picture";

    // Run as the build runs it: in sanitizer builds, what the drawing libraries
    // keep until the module is closed is no leak of the tool's.
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + KV_MODULEINFO_TOOL +
                                "' '" + bundle.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const json info = readJson(bundle / "Contents/Resources/moduleinfo.json");
    std::map<std::string, std::map<double, std::string>> byClass;
    for (const auto& entry : info.at("Classes"))
        byClass[entry.at("CID")] = listedSnapshots(entry);

    const std::map<double, std::string> processorPictures = {
        {1.0, "Snapshots/" + processor + "_snapshot.png"},
        {1.5, "Snapshots/" + processor + "_snapshot_1.5x.png"},
        {2.0, "Snapshots/" + processor + "_snapshot_2.0x.png"}};
    EXPECT_EQ(byClass[processor], processorPictures);
    EXPECT_EQ(byClass[controller],
              (std::map<double, std::string>{{1.0, "Snapshots/" + controller + "_snapshot.png"}}));
    fs::remove_all(pattern);
}

TEST(ModuleInfoTool, WritesNothingForAFolderThatIsNoBundle)
{
    char pattern[] = "/tmp/kvmoduleinfo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path bundle = fs::path(pattern) / "Empty.vst3";
    fs::create_directories(bundle / "Contents/Resources");
    const std::string command =
        std::string("'") + KV_MODULEINFO_TOOL + "' '" + bundle.string() + "' 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::is_empty(bundle / "Contents/Resources"));
    fs::remove_all(pattern);
}

#endif

} // namespace
