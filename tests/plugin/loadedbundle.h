#pragma once

// The built bundle, loaded through its entry points for each test, and the
// class ids a host stores for it, spelled out as hosts see them.

#include "pluginmodule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kvtest
{

inline const Steinberg::TUID kProcessorCid =
    INLINE_UID(0x5C2E7A14, 0x3B9D4F06, 0xA1E8C352, 0x7D60B9F3);
inline const Steinberg::TUID kControllerCid =
    INLINE_UID(0x6E41D027, 0x92F35B8C, 0xC4A7160E, 0x38B5DA91);

struct LoadedBundle : ::testing::Test
{
    void SetUp() override
    {
        std::string error;
        module = kvhost::PluginModule::load(KV_BUNDLE_PATH, error);
        ASSERT_TRUE(module) << error;
    }
    std::unique_ptr<kvhost::PluginModule> module;
};

} // namespace kvtest
