// Drives the built bundle through its exported entry points, as a host does.

#include "allocationcounter.h"
#include "audioblock.h"
#include "hostedprocessor.h"
#include "loadedbundle.h"
#include "parameterchanges.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

using kvtest::kControllerCid;
using kvtest::kProcessorCid;
using Bundle = kvtest::LoadedBundle;
using kvtest::HostedProcessor;

// Turns a terminated SDK text field into a string, so that EXPECT_EQ compares characters instead
// of addresses and the prefix checks below can use `rfind`.
std::string ascii(const char8* text)
{
    return text;
}

// Whether this program's allocation counter sees what the module allocates. The Windows DLL
// links its C++ runtime statically, so its operator new is its own and the counter would count
// nothing there whatever `process` did. On Windows the processor's code is held to allocating
// nothing in `process` by Processor.ProcessAllocatesNothing (processor_test.cpp), which the
// Windows test program compiles in with the counter.
#if defined(_WIN32)
constexpr bool kCountsTheModulesAllocations = false;
#else
constexpr bool kCountsTheModulesAllocations = true;
#endif

} // namespace

TEST_F(Bundle, ExportsOnlyTheEntryPoints)
{
#if defined(_WIN32)
    // The Windows list and the list in the other branch differ because each platform's hosts look
    // up different names for loading and unloading; only GetPluginFactory is common to both.
    const char* const exported[] = {"GetPluginFactory", "InitDll", "ExitDll"};
    const char* const otherPlatforms[] = {"ModuleEntry", "bundleEntry"};
#else
    const char* const exported[] = {"GetPluginFactory", "ModuleEntry", "ModuleExit"};
    const char* const otherPlatforms[] = {"InitDll", "bundleEntry"};
#endif
    for (const char* name : exported)
        EXPECT_NE(module->symbol(name), nullptr) << name;
    for (const char* name : otherPlatforms)
        EXPECT_EQ(module->symbol(name), nullptr) << name;
    // Our own and the SDK's symbols stay inside the module.
    EXPECT_EQ(module->symbol("_ZN9Steinberg14gPluginFactoryE"), nullptr);
}

// Reads the same class, index 0, through the successive factory interfaces. Each queryInterface
// hands out a reference of its own, which is released once that interface has been checked.
TEST_F(Bundle, FactoryDescribesVendorAndProcessorClass)
{
    IPluginFactory* factory = module->factory();
    PFactoryInfo info;
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_EQ(ascii(info.vendor), "KORVEL Soft");
    // `rfind` with position 0 can match only at the very start, so a result of 0 means "begins
    // with" and any other text gives npos.
    EXPECT_EQ(ascii(info.url).rfind("https://", 0), 0u);
    EXPECT_EQ(ascii(info.email).rfind("mailto:", 0), 0u);
    // An equality, not a bit test: a further flag set beside kUnicode would fail here.
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
    ASSERT_GE(factory->countClasses(), 1);

    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ(factory->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2)),
              kResultOk);
    PClassInfo2 ci;
    ASSERT_EQ(factory2->getClassInfo2(0, &ci), kResultOk);
    // A TUID is a plain array, so it has to be compared by its bytes; EXPECT_EQ on two arrays
    // would compare their addresses.
    EXPECT_EQ(std::memcmp(ci.cid, kProcessorCid, sizeof(TUID)), 0);
    EXPECT_EQ(ci.cardinality, 0x7FFFFFFF);
    EXPECT_EQ(ascii(ci.category), "Audio Module Class");
    EXPECT_EQ(ascii(ci.name), "kv Filter");
    EXPECT_EQ(ci.classFlags, 1u);
    EXPECT_EQ(ascii(ci.subCategories), "Fx|Modulation");
    // The class record leaves its vendor empty; the name stands only in the factory info checked
    // above.
    EXPECT_EQ(ascii(ci.vendor), "");
    EXPECT_EQ(ascii(ci.version), "3.1.0.1");
    EXPECT_EQ(ascii(ci.sdkVersion), "VST 3.7.3");
    // An index beyond the last class is an argument error, not an empty record.
    EXPECT_EQ(factory2->getClassInfo2(99, &ci), kInvalidArgument);
    factory2->release();

    IPluginFactory3* factory3 = nullptr;
    ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&factory3)),
              kResultOk);
    PClassInfoW wide;
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
    EXPECT_EQ(std::basic_string<char16>(wide.name), STR16("kv Filter"));
    factory3->release();
}

// Follows the factory's reference count up and back down, then compares the class records of the
// old and the new factory.
TEST_F(Bundle, FactoryIsSharedUntilReleasedThenBuiltAfresh)
{
    auto getFactory = reinterpret_cast<IPluginFactory* (*)()>(module->symbol("GetPluginFactory"));
    IPluginFactory* first = module->factory();
    IPluginFactory* again = getFactory();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->addRef(), 3u); // the module object's, `again`, and this one
    // Two releases undo the `addRef` and the `getFactory` call, taking the count from 3 back to 1.
    again->release();
    again->release();

    // Ours is now the last reference: releasing it destroys the factory, and the
    // module builds a new one with the same class records.
    std::vector<PClassInfo> before(static_cast<size_t>(first->countClasses()));
    // The records are copied out by value because `first` must not be used once the factory behind
    // it is gone.
    for (int32 i = 0; i < first->countClasses(); ++i)
        first->getClassInfo(i, &before[static_cast<size_t>(i)]);
    IPluginFactory* fresh = module->refreshFactory();
    ASSERT_NE(fresh, nullptr);
    // Asserted, since the loop below uses the new factory's index to reach into `before`.
    ASSERT_EQ(fresh->countClasses(), static_cast<int32>(before.size()));
    for (int32 i = 0; i < fresh->countClasses(); ++i)
    {
        PClassInfo after;
        ASSERT_EQ(fresh->getClassInfo(i, &after), kResultOk);
        // Comparing the raw bytes covers id, cardinality, category and name at once, including
        // what lies behind the text terminators.
        EXPECT_EQ(std::memcmp(&before[static_cast<size_t>(i)], &after, sizeof after), 0);
    }
}

TEST_F(Bundle, CreatesProcessorAndRefusesWrongInterfacesOrClasses)
{
    IPluginFactory* factory = module->factory();
    // A non-null start value shows that a refused createInstance really writes null, and does not
    // just leave the pointer as it was.
    void* obj = reinterpret_cast<void*>(1);
    // The class exists here but has no edit controller interface, as the controller is a class of
    // its own. The unknown class id below gets the same answer.
    EXPECT_EQ(factory->createInstance(kProcessorCid, IEditController::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);

    const TUID unknown = INLINE_UID(1, 2, 3, 4);
    obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(unknown, IComponent::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);

    auto* processor = module->create<IAudioProcessor>(kProcessorCid);
    ASSERT_NE(processor, nullptr);
    IComponent* component = nullptr;
    ASSERT_EQ(processor->queryInterface(IComponent::iid, reinterpret_cast<void**>(&component)),
              kResultOk);
    TUID controllerCid;
    EXPECT_EQ(component->getControllerClassId(controllerCid), kResultOk);
    // This id is how a host finds the controller that belongs to the processor, so it must equal
    // the one the factory registers.
    EXPECT_EQ(std::memcmp(controllerCid, kControllerCid, sizeof(TUID)), 0);
    EXPECT_EQ(processor->getLatencySamples(), 0u);
    EXPECT_EQ(processor->getTailSamples(), 0u);
    EXPECT_EQ(processor->setProcessing(true), kNotImplemented);
    component->release();
    // The component reference is already returned, so this is the last one; a result above 0 would
    // mean that some call kept a reference.
    EXPECT_EQ(processor->release(), 0u);
}

// For each sample size, processes twenty blocks with parameter changes, checks allocations and
// output, then saves the state and loads it into a second instance.
TEST_F(Bundle, RunsAHostLifecycleIn32And64BitWithoutAllocating)
{
    if (kCountsTheModulesAllocations)
    {
        // The counter sees the module's own allocations: creating a processor is one.
        kvtest::AllocationCounter counter;
        // Without this check, a counter blind to the module would also report zero in the loop
        // below and the test would prove nothing.
        IComponent* component = module->create<IComponent>(kProcessorCid);
        ASSERT_NE(component, nullptr);
        EXPECT_GT(counter.count(), 0u);
        component->release();
    }
    for (int32 sampleSize : {kSample32, kSample64})
    {
        SCOPED_TRACE(sampleSize);
        HostedProcessor hosted(*module, sampleSize);
        ASSERT_TRUE(hosted.ok);

        kvhost::ParameterChanges changes;
        // Id 7 is HP and id 6 is Mix. The saved state is searched for these two values further
        // down.
        changes.add(7, 1.0);
        changes.add(6, 0.9);

        // Generic because the float and the double block are different types. The ASSERT inside
        // leaves only the lambda, not the whole test.
        auto run = [&](auto& block)
        {
            for (int c = 0; c < 2; ++c)
                for (size_t i = 0; i < block.in[c].size(); ++i)
                    block.in[c][i] = static_cast<float>(std::sin(0.05 * i + c));
            block.data.inputParameterChanges = &changes;
            size_t allocations = 0;
            {
                // The counter lives just around the `process` calls, and its result is copied out
                // before the other checks run, so their own allocations cannot be counted.
                kvtest::AllocationCounter counter;
                for (int n = 0; n < 20; ++n)
                    EXPECT_EQ(hosted.processor->process(block.data), kResultOk);
                allocations = counter.count();
            }
            if (kCountsTheModulesAllocations)
            {
                EXPECT_EQ(allocations, 0u);
            }
            // The sum of squares shows that the last block is not silent. Each sample is checked
            // for finiteness first, because an infinite sum would also be greater than 0.
            double energy = 0.0;
            for (int c = 0; c < 2; ++c)
                for (auto v : block.out[c])
                {
                    ASSERT_TRUE(std::isfinite(static_cast<double>(v)));
                    energy += static_cast<double>(v) * static_cast<double>(v);
                }
            EXPECT_GT(energy, 0.0);
        };
        // The block's sample type has to match the size the processor was set up with, as that
        // decides which buffer pointers it reads.
        if (sampleSize == kSample32)
        {
            kvhost::AudioBlock<float> block(256);
            run(block);
        }
        else
        {
            kvhost::AudioBlock<double> block(256);
            run(block);
        }

        // The processor's state carries the changes, and a host can put it back.
        MemoryStream saved;
        ASSERT_EQ(hosted.component->getState(&saved), kResultOk);
        // The record is 8 leading bytes, seven doubles at offsets 8 to 56 and two int32 switches
        // at 64 and 68: 8 + 7 * 8 + 2 * 4 = 72.
        ASSERT_EQ(saved.getSize(), 72);
        double mix = 0.0;
        std::memcpy(&mix, saved.getData() + 56, 8);
        // Compared exactly: the value has to be stored as the double the host sent, without a
        // detour through float.
        EXPECT_EQ(mix, 0.9);
        // The first byte of the HP switch, which is the low byte as the record is little-endian.
        EXPECT_EQ(saved.getData()[64], 1);

        MemoryStream other;
        HostedProcessor second(*module, sampleSize);
        // `getState` left the stream at its end, so it must be rewound before `setState` can read
        // the record.
        saved.seek(0, IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(second.component->setState(&saved), kResultOk);
        ASSERT_EQ(second.component->getState(&other), kResultOk);
        ASSERT_EQ(other.getSize(), 72);
        EXPECT_EQ(std::memcmp(other.getData(), saved.getData(), 72), 0);
    }
}

TEST_F(Bundle, RefusesOddHostCallsWithoutHarm)
{
    HostedProcessor hosted(*module);
    ASSERT_TRUE(hosted.ok);
    // HostedProcessor has already initialized the component. The second call must be refused and,
    // as the next line checks, must not add a second input bus.
    EXPECT_EQ(hosted.component->initialize(&hosted.host), kResultFalse);
    EXPECT_EQ(hosted.component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(hosted.component->setState(nullptr), kResultFalse);
    EXPECT_EQ(hosted.component->getState(nullptr), kResultFalse);

    // All zero: no samples, no buses and null pointers. It is still a valid call and has to be
    // answered with success.
    ProcessData empty{};
    EXPECT_EQ(hosted.processor->process(empty), kResultOk);
    // Only the sample rate of 0 is wrong; the other fields equal the setup that HostedProcessor
    // got accepted.
    ProcessSetup bad{kRealtime, kSample32, 512, 0.0};
    EXPECT_EQ(hosted.processor->setupProcessing(bad), kResultFalse);
}
