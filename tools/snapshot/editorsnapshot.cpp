// Draws the plug-in's editor into a PNG, loading the bundle as a host does:
//     kv_editor_snapshot <bundle.vst3> <picture.png>
//     kv_editor_snapshot --into-bundle <bundle.vst3>
// The second form draws the bundle's own snapshots for hosts' plug-in browsers:
// Contents/Resources/Snapshots/<processor class id>_snapshot.png, and
// <processor class id>_snapshot_2.0x.png when the editor scales its content.
// No window and no X server are needed; the editor is drawn off-screen.

#include "pluginmodule.h"
#include "plugids.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "vstgui/plugin-bindings/ieditorsnapshot.h"

#include <cstdio>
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

} // namespace

int main(int argc, char** argv)
{
    const bool intoBundle = argc == 3 && std::string(argv[1]) == "--into-bundle";
    if (argc != 3)
    {
        std::fprintf(stderr,
                     "usage: %s <bundle.vst3> <picture.png>\n"
                     "       %s --into-bundle <bundle.vst3>\n",
                     argv[0], argv[0]);
        return 2;
    }
    const char* bundle = intoBundle ? argv[2] : argv[1];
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
    const bool drawn = intoBundle ? drawBundleSnapshots(controller, bundle)
                                  : drawEditor(controller, argv[2], 1.0f) == Drawn::Yes;
    if (!drawn)
        std::fprintf(stderr, "the editor could not be drawn\n");
    controller->terminate();
    controller->release();
    return drawn ? 0 : 1;
}
