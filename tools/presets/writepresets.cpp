// Writes the factory presets into a preset location, in the folder that hosts
// look in for ours:
//     kv_write_presets <location>
// makes <location>/KORVEL Soft/kv Filter/<name>.vstpreset for every preset.

#include "factorypresets.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <preset location>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / kvpresets::presetFolder();
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure)
    {
        std::fprintf(stderr, "cannot make %s: %s\n", folder.string().c_str(),
                     failure.message().c_str());
        return 1;
    }
    for (const auto& preset : kvpresets::kFactoryPresets)
    {
        std::string error;
        if (!kvpresets::writePreset(preset, (folder / kvpresets::presetFileName(preset)).string(),
                                    error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
