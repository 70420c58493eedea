/*
 * Runs the VST 3 controller and its editor view inside an LV2 host's window, with one object
 * serving as the view's frame and the controller's component handler. Edits reach performEdit,
 * become plain floats and go out through the host's write function; port values come back through
 * portEvent into the controller. An editor leaves create only after open has succeeded, which is
 * why portEvent and idle use the controller and run loop without testing them.
 */
#include "lv2editor.h"

#include "lv2ports.h"

#include "hostboundary.h"
#include "paramconversion.h"
#include "paramtable.h"
#include "plugcontroller.h"
#include "runloop.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "vstgui/platform/linux/x11frame.h"
#include "vstgui/plugin-bindings/vst3editor.h"
#include "vstgui/vstguiinit.h"

#include <memory>

namespace kv
{
namespace lv2
{

using namespace Steinberg;
using namespace Steinberg::Vst;

Lv2Editor::Lv2Editor(LV2UI_Write_Function write, LV2UI_Controller host,
                     const HostUiFeatures& features)
    : write(write), host(host), features(features)
{
}

Lv2Editor* Lv2Editor::create(const std::string& bundlePath, LV2UI_Write_Function write,
                             LV2UI_Controller host, const HostUiFeatures& features)
{
    if (!write || !features.parent)
        return nullptr;
    // Taken down again, also when opening throws.
    std::unique_ptr<Lv2Editor> editor(new Lv2Editor(write, host, features));
    return editor->open(bundlePath) ? editor.release() : nullptr;
}

Lv2Editor::~Lv2Editor()
{
    close();
}

bool Lv2Editor::open(const std::string& bundlePath)
{
    // The editor's description and pictures lie in the bundle's resources folder.
    VSTGUI::init(nullptr);
    // The separator is added only where needed: "/x/b.lv2" and "/x/b.lv2/" both give
    // "/x/b.lv2/resources", and an empty path gives the relative "resources".
    VSTGUI::setResourcePathOverride(
        bundlePath + (bundlePath.empty() || bundlePath.back() == '/' ? "resources" : "/resources"));
    // Has to exist before the view is attached, because queryInterface offers IRunLoop only while
    // this pointer is set.
    runLoop = new kvhost::RunLoop;
    auto* plugController = new PlugController;
    plugController->setPluginFormat("LV2");
    controller = plugController;
    if (controller->initialize(nullptr) != kResultOk)
        return false;
    controller->setComponentHandler(this);
    view = controller->createView(ViewType::kEditor);
    if (!view || view->setFrame(this) != kResultOk)
        return false;
    // The scale is handed over before attached, so the view knows it when its window is made. Zero
    // or less counts as no scale given.
    if (features.scaleFactor > 0.0)
    {
        IPlugViewContentScaleSupport* scaling = nullptr;
        if (view->queryInterface(IPlugViewContentScaleSupport::iid,
                                 reinterpret_cast<void**>(&scaling)) == kResultOk &&
            scaling)
        {
            scaling->setContentScaleFactor(static_cast<float>(features.scaleFactor));
            scaling->release();
        }
    }
    if (view->attached(features.parent, kPlatformTypeX11EmbedWindowID) != kResultOk)
        return false;

    auto* editor = dynamic_cast<VSTGUI::VST3Editor*>(view);
    auto* frame = editor && editor->getFrame()
                      ? dynamic_cast<VSTGUI::X11Frame*>(editor->getFrame()->getPlatformFrame())
                      : nullptr;
    // Stays 0 when either cast fails, and open then reports failure, so a created editor has a
    // window.
    editorWindow = frame ? frame->getWindow() : 0;
    ViewRect size;
    if (features.resize && view->getSize(&size) == kResultOk)
        features.resize->ui_resize(features.resize->handle, size.getWidth(), size.getHeight());
    return editorWindow != 0;
}

// Also undoes an open that stopped halfway, since each pointer is tested and then cleared; a
// second call does nothing. The view goes first, while the controller and the run loop it may
// still use are alive, and the run loop goes last.
void Lv2Editor::close()
{
    if (view)
    {
        view->removed();
        view->setFrame(nullptr);
        view->release();
        view = nullptr;
    }
    if (controller)
    {
        controller->setComponentHandler(nullptr);
        controller->terminate();
        controller->release();
        controller = nullptr;
    }
    if (runLoop)
    {
        runLoop->release();
        runLoop = nullptr;
    }
}

void Lv2Editor::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    // Format 0 is LV2's plain float for a control port. The port test also keeps the table index
    // below in range: port 5 becomes id 1, while audio ports 0 to 3 are dropped.
    if (format != 0 || size != sizeof(float) || !buffer || port < kNumAudioPorts ||
        port >= kNumPorts)
        return;
    const ParamID id = port - kNumAudioPorts;
    const float plain = *static_cast<const float*>(buffer);
    controller->setParamNormalized(id, normalizedInRange(toNormalized(kParamTable[id], plain)));
}

void Lv2Editor::idle()
{
    runLoop->pump(0);
}

void Lv2Editor::touch(ParamID id, bool grabbed)
{
    if (features.touch && id < kNumParams)
        features.touch->touch(features.touch->handle, controlPortOf(id), grabbed);
}

tresult PLUGIN_API Lv2Editor::beginEdit(ParamID id)
{
    touch(id, true);
    return kResultOk;
}

tresult PLUGIN_API Lv2Editor::performEdit(ParamID id, ParamValue normalized)
{
    // Checked before the id indexes kParamTable.
    if (id >= kNumParams)
        return kInvalidArgument;
    const float plain = static_cast<float>(toPlain(kParamTable[id], normalizedInRange(normalized)));
    // Size and format are the same pair portEvent accepts: one float, format 0.
    write(host, controlPortOf(id), sizeof plain, 0, &plain);
    return kResultOk;
}

tresult PLUGIN_API Lv2Editor::endEdit(ParamID id)
{
    touch(id, false);
    return kResultOk;
}

tresult PLUGIN_API Lv2Editor::restartComponent(int32 /*flags*/)
{
    return kResultOk;
}

// Asks the host for the new size first, then lets the view lay itself out. Requests for a view
// other than the one open created are refused.
tresult PLUGIN_API Lv2Editor::resizeView(IPlugView* resized, ViewRect* newSize)
{
    if (!resized || resized != view || !newSize)
        return kInvalidArgument;
    if (features.resize)
        features.resize->ui_resize(features.resize->handle, newSize->getWidth(),
                                   newSize->getHeight());
    return view->onSize(newSize);
}

tresult PLUGIN_API Lv2Editor::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    // FUnknown is answered through IComponentHandler because both bases derive from it, and a
    // direct cast would be ambiguous.
    if (FUnknownPrivate::iidEqual(iid, IComponentHandler::iid) ||
        FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<IComponentHandler*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid))
    {
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid) && runLoop)
    {
        // The run loop is reference counted and the caller releases what it receives, so it gets a
        // reference of its own beside the one close gives up.
        runLoop->addRef();
        *obj = static_cast<Linux::IRunLoop*>(runLoop);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

} // namespace lv2
} // namespace kv
