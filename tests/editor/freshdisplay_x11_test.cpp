// A host built like the VST 3 SDK's example editor host looks `_XEMBED_INFO` up with
// only-if-exists before it attaches a view, and refuses to open the editor where the atom is
// unknown. On a fresh X server (this test runs on one of its own) nobody has interned it yet:
// the plug-in must have done so by the time the host has its view.

// First: Xlib defines None, a name gtest uses.
#include <gtest/gtest.h>

#include "pluginmodule.h"
#include "plugids.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <X11/Xlib.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

TEST(FreshDisplay, TheEditorsAtomsAreThereOnceTheViewIsMade)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X server (run under xvfb-run)";
    ASSERT_EQ(XInternAtom(display, "_XEMBED_INFO", True), static_cast<Atom>(0))
        << "the server is not fresh: some client interned the atom already";

    std::string error;
    auto module = kvhost::PluginModule::load(KV_BUNDLE_PATH, error);
    ASSERT_TRUE(module) << error;
    HostApplication host;
    auto* controller = module->create<IEditController>(kControllerClassUID.toTUID());
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->initialize(&host), kResultOk);
    IPlugView* view = controller->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);

    for (const char* name : {"_XEMBED_INFO", "_XEMBED"})
        EXPECT_NE(XInternAtom(display, name, True), static_cast<Atom>(0)) << name;

    view->release();
    controller->terminate();
    controller->release();
    XCloseDisplay(display);
}

} // namespace
