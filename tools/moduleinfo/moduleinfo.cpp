// Describes a VST 3 bundle in the module-info format, from its own factory:
//     kv_moduleinfo <bundle.vst3>
// loads the module as a host does and writes
// <bundle>/Contents/Resources/moduleinfo.json: the module's name and version,
// the factory information, and every class with the snapshots found beside it
// in Contents/Resources/Snapshots (<class id>_snapshot.png at scale 1,
// <class id>_snapshot_<scale>x.png at other scales).

#include "classid.h"
#include "pluginmodule.h"

#include "pluginterfaces/base/ipluginbase.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Steinberg;
namespace fs = std::filesystem;

namespace
{

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    // Unsigned on purpose: where char is signed, the bytes of a UTF-8 sequence would be negative
    // and fall into the control character branch.
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
            out += std::string("\\") + static_cast<char>(c);
        else if (c < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        }
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

// A fixed-width 8-bit field of the factory's records, up to its terminator.
template <size_t N> std::string field(const char8 (&text)[N])
{
    // The bound of N comes first because a field filled to its last byte may have no terminator.
    size_t length = 0;
    while (length < N && text[length])
        ++length;
    return std::string(text, length);
}

// Empty parts are dropped: "Fx|Filter" gives two entries, "Fx||Filter" the same two, and an empty
// text gives none.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// One class as it goes into the JSON. Members that the factory does not supply keep their empty or
// zero values and are still written out.
struct ClassRecord
{
    std::string cid, category, name, vendor, version, sdkVersion;
    std::vector<std::string> subCategories;
    uint32 classFlags = 0;
    int32 cardinality = 0;
};

// Reads every class through the richer IPluginFactory2 record where there is one and falls back to
// the basic record otherwise. The choice is made per class, and a class that neither call
// describes is skipped, so the result can be shorter than countClasses().
std::vector<ClassRecord> classRecords(IPluginFactory* factory, const std::string& factoryVendor)
{
    // Stays null when the factory lacks the newer interface. When the query succeeds it adds a
    // reference, which the release() after the loop gives back.
    IPluginFactory2* factory2 = nullptr;
    factory->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2));
    std::vector<ClassRecord> records;
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        ClassRecord record;
        PClassInfo2 info2{};
        PClassInfo info{};
        if (factory2 && factory2->getClassInfo2(i, &info2) == kResultOk)
        {
            record.cid = kvhost::classIdText(info2.cid);
            record.category = field(info2.category);
            record.name = field(info2.name);
            record.vendor = field(info2.vendor);
            record.version = field(info2.version);
            record.sdkVersion = field(info2.sdkVersion);
            record.subCategories = split(field(info2.subCategories), '|');
            record.classFlags = info2.classFlags;
            record.cardinality = info2.cardinality;
        }
        else if (factory->getClassInfo(i, &info) == kResultOk)
        {
            // The basic record has no vendor, version, SDK version, subcategories or flags; of
            // these only the vendor is filled in afterwards.
            record.cid = kvhost::classIdText(info.cid);
            record.category = field(info.category);
            record.name = field(info.name);
            record.cardinality = info.cardinality;
        }
        else
            continue;
        // A class without a vendor of its own is the factory's.
        if (record.vendor.empty())
            record.vendor = factoryVendor;
        records.push_back(record);
    }
    if (factory2)
        factory2->release();
    return records;
}

// The class's pictures in `snapshotDir`, by scale factor.
std::map<double, std::string> snapshotsOf(const std::string& cid, const fs::path& snapshotDir)
{
    // The map sorts the pictures by ascending scale. Two files with the same scale, such as
    // "_snapshot.png" and "_snapshot_1.0x.png", share one entry, and the one visited last wins.
    std::map<double, std::string> found;
    std::error_code failure;
    // With the error code passed in, a missing folder gives an empty range instead of an
    // exception, so a bundle without snapshots simply gets an empty list.
    for (const auto& entry : fs::directory_iterator(snapshotDir, failure))
    {
        const std::string name = entry.path().filename().string();
        const std::string stem = cid + "_snapshot";
        if (name.rfind(stem, 0) != 0 || entry.path().extension() != ".png")
            continue;
        // Keeps what stands between the stem and the four characters of ".png": nothing for the
        // plain picture, "_2.0x" for one at double scale.
        const std::string rest = name.substr(stem.size(), name.size() - stem.size() - 4);
        double scale = 0.0;
        if (rest.empty())
            scale = 1.0;
        else if (rest.size() > 2 && rest[0] == '_' && rest.back() == 'x')
        {
            char* end = nullptr;
            scale = std::strtod(rest.c_str() + 1, &end);
            // The number must end exactly at the closing "x". "_2.0x" gives 2.0, while "_2.0bx"
            // stops at the "b" and is reset to 0, which leaves the file out below.
            if (end != rest.c_str() + rest.size() - 1)
                scale = 0.0;
        }
        // The path is relative to the Resources folder, where the JSON file itself lies.
        if (scale > 0.0)
            found[scale] = "Snapshots/" + name;
    }
    return found;
}

std::string boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <bundle.vst3>\n", argv[0]);
        return 2;
    }
    // The bundle's last path component later supplies the "Name" entry, so a trailing slash, which
    // makes that component empty, has to go first.
    fs::path bundle = fs::path(argv[1]).lexically_normal();
    if (!bundle.has_filename()) // "kvFilter.vst3/"
        bundle = bundle.parent_path();
    std::string error;
    auto module = kvhost::PluginModule::load(bundle.string(), error);
    if (!module)
    {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The factory's code lives in the loaded library, so `module` must stay alive for as long as
    // the factory is used.
    IPluginFactory* factory = module->factory();
    PFactoryInfo factoryInfo{};
    if (factory->getFactoryInfo(&factoryInfo) != kResultOk)
    {
        std::fprintf(stderr, "%s gives no factory information\n", argv[1]);
        return 1;
    }
    const auto classes = classRecords(factory, field(factoryInfo.vendor));
    // Beyond reporting the problem, this makes classes.front() valid where the version is written
    // below.
    if (classes.empty())
    {
        std::fprintf(stderr, "%s offers no classes\n", argv[1]);
        return 1;
    }

    const fs::path resources = bundle / "Contents" / "Resources";
    std::ostringstream json;
    json << "{\n";
    // Calling replace_extension() without an argument removes the extension: "kvFilter.vst3"
    // becomes "kvFilter".
    json << "  \"Name\": " << quoted(bundle.filename().replace_extension().string()) << ",\n";
    // The module's version is its classes' version.
    json << "  \"Version\": " << quoted(classes.front().version) << ",\n";
    json << "  \"Factory Info\": {\n";
    json << "    \"Vendor\": " << quoted(field(factoryInfo.vendor)) << ",\n";
    json << "    \"URL\": " << quoted(field(factoryInfo.url)) << ",\n";
    json << "    \"E-Mail\": " << quoted(field(factoryInfo.email)) << ",\n";
    json << "    \"Flags\": {\n";
    json << "      \"Unicode\": " << boolText(factoryInfo.flags & PFactoryInfo::kUnicode) << ",\n";
    json << "      \"Classes Discardable\": "
         << boolText(factoryInfo.flags & PFactoryInfo::kClassesDiscardable) << ",\n";
    json << "      \"Component Non Discardable\": "
         << boolText(factoryInfo.flags & PFactoryInfo::kComponentNonDiscardable) << "\n";
    json << "    }\n";
    json << "  },\n";
    json << "  \"Compatibility\": [],\n";
    json << "  \"Classes\": [";
    for (size_t i = 0; i < classes.size(); ++i)
    {
        const ClassRecord& c = classes[i];
        // The separator goes before each entry but the first, because JSON allows no comma after
        // the last one. The subcategories and snapshots below do the same.
        json << (i ? ",\n" : "\n") << "    {\n";
        json << "      \"CID\": " << quoted(c.cid) << ",\n";
        json << "      \"Category\": " << quoted(c.category) << ",\n";
        json << "      \"Name\": " << quoted(c.name) << ",\n";
        json << "      \"Vendor\": " << quoted(c.vendor) << ",\n";
        json << "      \"Version\": " << quoted(c.version) << ",\n";
        json << "      \"SDKVersion\": " << quoted(c.sdkVersion) << ",\n";
        json << "      \"Sub Categories\": [";
        for (size_t s = 0; s < c.subCategories.size(); ++s)
            json << (s ? ", " : "") << quoted(c.subCategories[s]);
        json << "],\n";
        json << "      \"Class Flags\": " << c.classFlags << ",\n";
        json << "      \"Cardinality\": " << c.cardinality << ",\n";
        json << "      \"Snapshots\": [";
        bool first = true;
        for (const auto& [scale, path] : snapshotsOf(c.cid, resources / "Snapshots"))
        {
            json << (first ? "\n" : ",\n") << "        {\"Scale Factor\": " << scale
                 << ", \"Path\": " << quoted(path) << "}";
            first = false;
        }
        // If `first` is still true there were no pictures, and the bracket closes on the same line
        // as "[]".
        json << (first ? "]\n" : "\n      ]\n") << "    }";
    }
    json << "\n  ]\n}\n";

    // Written aside and moved in, so that a failed run leaves no half a file.
    std::error_code failure;
    // The result is not looked at here: if the folder is missing afterwards, the file below cannot
    // be opened and the flush test reports it.
    fs::create_directories(resources, failure);
    const fs::path target = resources / "moduleinfo.json";
    const fs::path partial = resources / "moduleinfo.json.partial";
    {
        // The inner block closes the stream before the rename, since Windows does not normally let
        // an open file be moved. The explicit flush brings write errors to light while the old
        // moduleinfo.json is still untouched.
        std::ofstream out(partial, std::ios::binary);
        out << json.str();
        if (!out.flush())
        {
            std::fprintf(stderr, "cannot write %s\n", partial.string().c_str());
            return 1;
        }
    }
    // Both names lie in the same folder, so this is a move within one file system that replaces an
    // existing moduleinfo.json in one step.
    fs::rename(partial, target, failure);
    if (failure)
    {
        std::fprintf(stderr, "cannot write %s: %s\n", target.string().c_str(),
                     failure.message().c_str());
        return 1;
    }
    return 0;
}
