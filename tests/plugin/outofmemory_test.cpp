// Memory running out inside the calls that allocate, at every allocation in turn, through the
// built bundle: the host gets an error and an object as it was, never an exception.

#include "allocationcounter.h"
#include "hostedprocessor.h"
#include "loadedbundle.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

using kvtest::kControllerCid;
using kvtest::kProcessorCid;
using OutOfMemory = kvtest::LoadedBundle;

// Runs `call` with the first 0, 1, 2, ... allocations allowed, until one run needs no more:
// `check` sees every refused run (after it), then the run that went through.
void atEveryAllocation(const std::function<tresult()>& call,
                       const std::function<void(tresult answer, bool refused)>& check)
{
    for (size_t allowed = 0; allowed < 10000; ++allowed)
    {
        tresult answer = kResultOk;
        bool refused = false;
        {
            kvtest::AllocationFailure failure(allowed);
            EXPECT_NO_THROW(answer = call());
            refused = failure.triggered();
        }
        check(answer, refused);
        if (!refused)
            return;
    }
    ADD_FAILURE() << "never got through";
}

TEST_F(OutOfMemory, FactoryAndInstancesAnswerAnError)
{
    atEveryAllocation(
        [&]
        {
            IPluginFactory* fresh = module->refreshFactory();
            return fresh ? kResultOk : kOutOfMemory;
        },
        [&](tresult answer, bool refused) { EXPECT_TRUE(!refused || answer != kResultOk); });
    ASSERT_NE(module->factory(), nullptr);
    ASSERT_EQ(module->factory()->countClasses(), 2);

    for (const TUID* cid : {&kProcessorCid, &kControllerCid})
    {
        void* obj = nullptr;
        atEveryAllocation([&]
                          { return module->factory()->createInstance(*cid, FUnknown::iid, &obj); },
                          [&](tresult answer, bool refused)
                          {
                              if (refused)
                              {
                                  EXPECT_NE(answer, kResultOk);
                                  EXPECT_EQ(obj, nullptr);
                              }
                          });
        ASSERT_NE(obj, nullptr);
        static_cast<FUnknown*>(obj)->release();
    }
}

TEST_F(OutOfMemory, InitializeLeavesTheObjectAsItWas)
{
    HostApplication host;
    IComponent* component = module->create<IComponent>(kProcessorCid);
    ASSERT_NE(component, nullptr);
    atEveryAllocation([&] { return component->initialize(&host); },
                      [&](tresult answer, bool refused)
                      {
                          if (!refused)
                              return;
                          EXPECT_NE(answer, kResultOk);
                          EXPECT_EQ(component->getBusCount(kAudio, kInput), 0);
                      });
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    component->terminate();
    component->release();

    IEditController* controller = module->create<IEditController>(kControllerCid);
    ASSERT_NE(controller, nullptr);
    atEveryAllocation([&] { return controller->initialize(&host); },
                      [&](tresult answer, bool refused)
                      {
                          if (!refused)
                              return;
                          EXPECT_NE(answer, kResultOk);
                          EXPECT_EQ(controller->getParameterCount(), 0);
                      });
    EXPECT_EQ(controller->getParameterCount(), 9);

    // The editor may come up without what it could not allocate (it then refuses to open);
    // either way nothing is thrown and nothing leaks.
    IPlugView* view = nullptr;
    atEveryAllocation(
        [&]
        {
            view = controller->createView(ViewType::kEditor);
            return view ? kResultOk : kOutOfMemory;
        },
        [&](tresult, bool refused)
        {
            if (refused && view)
            {
                view->release();
                view = nullptr;
            }
        });
    ASSERT_NE(view, nullptr);
    view->release();
    controller->terminate();
    controller->release();
}

} // namespace
