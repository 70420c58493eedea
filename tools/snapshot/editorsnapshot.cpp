// Draws the plug-in's editor into a PNG, loading the bundle as a host does:
//     kv_editor_snapshot [--scale FACTOR] <bundle.vst3> <picture.png>
//     kv_editor_snapshot --into-bundle <bundle.vst3>
// The first form draws at the content scale a host would give the editor (1 unless told
// otherwise; 2 for a HiDPI picture twice the size). The second draws the bundle's own
// snapshots for hosts' plug-in browsers: Contents/Resources/Snapshots/<processor class
// id>_snapshot.png, and <processor class id>_snapshot_2.0x.png when the editor scales its
// content. No window and no X server are needed; the editor is drawn off-screen.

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
#include <filesystem>
#include <string>

using namespace Steinberg;

namespace
{

enum class Drawn
{
    Yes,
    Failed,
    NotScalable // the editor does not scale its content
};

// Draws a fresh editor view at `scale` into `path`.
Drawn drawEditor(Vst::IEditController* controller, const std::string& path, float scale)
{
    IPlugView* view = controller->createView(Vst::ViewType::kEditor);
    if (!view)
        return Drawn::Failed;
    Drawn drawn = Drawn::Failed;
    IPlugViewContentScaleSupport* scaling = nullptr;
    if (scale != 1.0f)
    {
        if (view->queryInterface(IPlugViewContentScaleSupport::iid,
                                 reinterpret_cast<void**>(&scaling)) != kResultOk ||
            scaling->setContentScaleFactor(scale) != kResultOk)
            drawn = Drawn::NotScalable;
    }
    VSTGUI::IEditorSnapshot* snapshot = nullptr;
    if (drawn == Drawn::Failed &&
        view->queryInterface(VSTGUI::IEditorSnapshot_iid, reinterpret_cast<void**>(&snapshot)) ==
            kResultOk)
    {
        if (snapshot->writePNG(path.c_str()) == kResultTrue)
            drawn = Drawn::Yes;
        snapshot->release();
    }
    if (scaling)
        scaling->release();
    view->release();
    return drawn;
}

// The snapshots hosts look for in the bundle; a scale the editor no longer
// offers leaves no stale picture behind.
bool drawBundleSnapshots(Vst::IEditController* controller, const std::string& bundle)
{
    const std::filesystem::path folder =
        std::filesystem::path(bundle) / "Contents" / "Resources" / "Snapshots";
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    char cid[33] = {};
    Vst::kProcessorClassUID.toString(cid);
    const std::string stem = (folder / cid).string() + "_snapshot";
    if (drawEditor(controller, stem + ".png", 1.0f) != Drawn::Yes)
        return false;
    switch (drawEditor(controller, stem + "_2.0x.png", 2.0f))
    {
    case Drawn::Yes:
        return true;
    case Drawn::NotScalable:
        std::filesystem::remove(stem + "_2.0x.png", failure);
        return true;
    case Drawn::Failed:
        break;
    }
    return false;
}

int usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--scale FACTOR] <bundle.vst3> <picture.png>\n"
                 "       %s --into-bundle <bundle.vst3>\n",
                 program, program);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const bool intoBundle = argc == 3 && std::strcmp(argv[1], "--into-bundle") == 0;
    float scale = 1.f;
    int first = 1;
    if (!intoBundle && argc > 1 && std::strcmp(argv[1], "--scale") == 0)
    {
        if (argc < 3)
            return usage(argv[0]);
        char* end = nullptr;
        scale = std::strtof(argv[2], &end);
        if (*end != '\0' || !std::isfinite(scale) || scale <= 0)
            return usage(argv[0]);
        first = 3;
    }
    if (!intoBundle && argc - first != 2)
        return usage(argv[0]);
    const char* bundle = intoBundle ? argv[2] : argv[first];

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
    bool drawn = false;
    if (intoBundle)
        drawn = drawBundleSnapshots(controller, bundle);
    else
    {
        const Drawn result = drawEditor(controller, argv[first + 1], scale);
        if (result == Drawn::NotScalable)
            std::fprintf(stderr, "the editor does not take the scale %g\n", scale);
        drawn = result == Drawn::Yes;
    }
    if (!drawn)
        std::fprintf(stderr, "the editor could not be drawn\n");
    controller->terminate();
    controller->release();
    return drawn ? 0 : 1;
}
