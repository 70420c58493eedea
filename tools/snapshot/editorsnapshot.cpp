// Draws the plug-in's editor into a PNG, loading the bundle as a host does:
//     kv_editor_snapshot [--scale FACTOR] <bundle.vst3> <picture.png>
// No window and no X server are needed; the editor is drawn off-screen, at the content scale
// a host would give it (1 unless told otherwise; 2 for a HiDPI picture twice the size).

#include "pluginmodule.h"
#include "plugids.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "vstgui/plugin-bindings/ieditorsnapshot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Steinberg;

namespace
{

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--scale FACTOR] <bundle.vst3> <picture.png>\n", program);
    return 2;
}

// The editor's picture at `scale`; 0 when written.
int drawEditor(IPlugView* view, float scale, const char* picture)
{
    if (scale != 1.f)
    {
        FUnknownPtr<IPlugViewContentScaleSupport> scaling(view);
        if (!scaling || scaling->setContentScaleFactor(scale) != kResultTrue)
        {
            std::fprintf(stderr, "the editor does not take the scale %g\n", scale);
            return 1;
        }
    }
    VSTGUI::IEditorSnapshot* snapshot = nullptr;
    if (view->queryInterface(VSTGUI::IEditorSnapshot_iid, reinterpret_cast<void**>(&snapshot)) !=
        kResultOk)
        return 1;
    const bool written = snapshot->writePNG(picture) == kResultTrue;
    snapshot->release();
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    float scale = 1.f;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--scale") == 0)
    {
        if (argc < 3)
            return usage(argv[0]);
        char* end = nullptr;
        scale = std::strtof(argv[2], &end);
        if (*end != '\0' || !std::isfinite(scale) || scale <= 0)
            return usage(argv[0]);
        first = 3;
    }
    if (argc - first != 2)
        return usage(argv[0]);
    const char* bundle = argv[first];
    const char* picture = argv[first + 1];

    std::string error;
    auto module = kvhost::PluginModule::load(bundle, error);
    if (!module)
    {
        std::fprintf(stderr, "cannot load %s: %s\n", bundle, error.c_str());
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
        status = drawEditor(view, scale, picture);
        view->release();
    }
    if (status != 0)
        std::fprintf(stderr, "the editor could not be drawn\n");
    controller->terminate();
    controller->release();
    return status;
}
