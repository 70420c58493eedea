#pragma once

// The built bundle, loaded through its entry points for each test.

#include "classids.h"
#include "pluginmodule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kvtest
{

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
