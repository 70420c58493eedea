// The module's entry points and factory as a scanning host drives them: more loads of the
// same module, class queries with any index, instances of any class id and interface id.
// What must hold: no exception, answers that refuse what does not exist, and objects that
// come back usable and released cleanly.

#include "episodes.h"
#include "hostcalls.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace kvfuzz
{
namespace
{

void anyId(Dice& dice, TUID id, const std::vector<FUID>& known)
{
    if (dice.chance(0.8))
    {
        dice.pick(known).toTUID(id);
        return;
    }
    for (size_t i = 0; i < sizeof(TUID); ++i)
        id[i] = static_cast<char>(dice.bits32());
}

void factoryEpisode(IPluginFactory* factory, Dice& dice)
{
    IPluginFactory3* factory3 = nullptr;
    ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&factory3)),
              kResultOk);
    const std::vector<FUID> classes = {FUID::fromTUID(kProcessorCid),
                                       FUID::fromTUID(kControllerCid)};
    const std::vector<FUID> interfaces = {
        IComponent::iid, IAudioProcessor::iid, IEditController::iid,  IEditController2::iid,
        FUnknown::iid,   IPluginBase::iid,     IConnectionPoint::iid, IPluginFactory::iid};
    const int steps = dice.between(5, 60);
    for (int i = 0; i < steps; ++i)
    {
        const int32 index = dice.between(-2, 3);
        const bool exists = index == 0 || index == 1;
        PClassInfo info{};
        PClassInfo2 info2{};
        PClassInfoW infoW{};
        EXPECT_EQ(factory3->getClassInfo(index, &info) == kResultOk, exists);
        EXPECT_EQ(factory3->getClassInfo2(index, &info2) == kResultOk, exists);
        EXPECT_EQ(factory3->getClassInfoUnicode(index, &infoW) == kResultOk, exists);

        TUID cid;
        TUID iid;
        anyId(dice, cid, classes);
        anyId(dice, iid, interfaces);
        void* obj = reinterpret_cast<void*>(1);
        const tresult answer = factory3->createInstance(cid, iid, &obj);
        if (answer != kResultOk)
        {
            EXPECT_EQ(obj, nullptr);
            continue;
        }
        ASSERT_NE(obj, nullptr);
        // Whatever came back is a working object, released through its own interface.
        EXPECT_EQ(static_cast<FUnknown*>(obj)->release(), 0u);
    }
    factory3->release();
}

TEST(HostFuzz, Module)
{
    runEpisodes(kModuleArea,
                [](kvhost::PluginModule& module, Dice& dice)
                {
                    // Sometimes through a second load of the same module, as scanners do.
                    std::unique_ptr<kvhost::PluginModule> again;
                    if (dice.chance(0.3))
                    {
                        std::string error;
                        again = kvhost::PluginModule::load(bundlePath(), error);
                        ASSERT_TRUE(again) << error;
                    }
                    factoryEpisode(again ? again->factory() : module.factory(), dice);
                    // A factory released to the end and asked for again.
                    IPluginFactory* factory =
                        dice.chance(0.2) ? module.refreshFactory() : module.factory();
                    ASSERT_NE(factory, nullptr);
                });
}

} // namespace
} // namespace kvfuzz
