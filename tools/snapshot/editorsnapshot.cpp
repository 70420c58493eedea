// Draws the plug-in's editor into a PNG, loading the bundle as a host does:
//     kv_editor_snapshot <bundle.vst3> <picture.png>
// No window and no X server are needed; the editor is drawn off-screen.

#include "pluginmodule.h"
#include "plugids.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "vstgui/plugin-bindings/ieditorsnapshot.h"

#include <cstdio>

using namespace Steinberg;

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <bundle.vst3> <picture.png>\n", argv[0]);
        return 2;
    }
    std::string error;
    auto module = kvhost::PluginModule::load(argv[1], error);
    if (!module)
    {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    Vst::HostApplication host;
    auto* controller = module->create<Vst::IEditController>(Vst::kControllerClassUID.toTUID());
    if (!controller || controller->initialize(&host) != kResultOk)
    {
        std::fprintf(stderr, "no edit controller\n");
        return 1;
    }
    int status = 1;
    if (IPlugView* view = controller->createView(Vst::ViewType::kEditor))
    {
        VSTGUI::IEditorSnapshot* snapshot = nullptr;
        if (view->queryInterface(VSTGUI::IEditorSnapshot_iid,
                                 reinterpret_cast<void**>(&snapshot)) == kResultOk)
        {
            status = snapshot->writePNG(argv[2]) == kResultTrue ? 0 : 1;
            snapshot->release();
        }
        view->release();
    }
    if (status != 0)
        std::fprintf(stderr, "the editor could not be drawn\n");
    controller->terminate();
    controller->release();
    return status;
}
