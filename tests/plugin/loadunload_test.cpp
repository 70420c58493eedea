// A host that scans or reloads the module many times: load, enter, take the factory, create
// both classes, release, exit, unload, over and over, and the process must not grow.

#include "heapinuse.h"
#include "loadedbundle.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using kvtest::kControllerCid;
using kvtest::kProcessorCid;

void loadAndUnload()
{
    std::string error;
    auto module = kvhost::PluginModule::load(KV_BUNDLE_PATH, error);
    ASSERT_TRUE(module) << error;
    auto* component = module->create<Steinberg::Vst::IComponent>(kProcessorCid);
    auto* controller = module->create<Steinberg::Vst::IEditController>(kControllerCid);
    ASSERT_TRUE(component && controller);
    controller->initialize(nullptr);
    controller->terminate();
    controller->release();
    component->release();
}

TEST(LoadUnload, TwoHundredCyclesKeepTheHeapFlat)
{
    // The first cycles may settle caches that live as long as the process.
    for (int i = 0; i < 20; ++i)
        loadAndUnload();
    const size_t settled = kvtest::heapInUse();
    for (int i = 0; i < 200; ++i)
        loadAndUnload();
    const size_t now = kvtest::heapInUse();
    const size_t grown = now - std::min(settled, now);
    // A leak of even 100 bytes a cycle would show as 20 KB.
    EXPECT_LT(grown, 16u * 1024u) << "the heap grew by " << grown << " bytes";
}

} // namespace
