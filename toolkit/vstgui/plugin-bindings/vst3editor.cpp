#include "vstgui/plugin-bindings/vst3editor.h"

#include "vstgui/lib/coffscreenimage.h"
#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/lib/iplatformframe.h"
#if !defined(_WIN32)
#include "vstgui/platform/x11frame.h"
#endif

#include "base/source/fstring.h"
#include "pluginterfaces/gui/iplugview.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace VSTGUI
{

DEF_CLASS_IID(IEditorSnapshot)

using namespace Steinberg;

namespace
{

// The VST 3 virtual key numbers and modifier bits that an editor gets from the host.
enum HostKey : int16
{
    kHostKeyReturn = 4,
    kHostKeyEscape = 6,
    kHostKeyEnd = 9,
    kHostKeyHome = 10,
    kHostKeyLeft = 11,
    kHostKeyUp = 12,
    kHostKeyRight = 13,
    kHostKeyDown = 14,
    kHostKeyEnter = 19,
};
enum HostModifier : int16
{
    kHostShift = 1 << 0,
    kHostAlternate = 1 << 1,
    kHostControl = 1 << 3,
};

int32_t virtualKeyOf(int16 hostKey)
{
    switch (hostKey)
    {
    case kHostKeyReturn:
    case kHostKeyEnter:
        return VKEY_RETURN;
    case kHostKeyEscape:
        return VKEY_ESCAPE;
    case kHostKeyEnd:
        return VKEY_END;
    case kHostKeyHome:
        return VKEY_HOME;
    case kHostKeyLeft:
        return VKEY_LEFT;
    case kHostKeyUp:
        return VKEY_UP;
    case kHostKeyRight:
        return VKEY_RIGHT;
    case kHostKeyDown:
        return VKEY_DOWN;
    default:
        return VKEY_NONE;
    }
}

// A String128 from the controller, which need not be terminated, as UTF-8.
std::string toUTF8(const Vst::TChar* text)
{
    int32 length = 0;
    while (length < 128 && text[length] != 0)
        ++length;
    String converted(text, length, false);
    converted.toMultiByte(kCP_Utf8);
    return converted.text8();
}

ViewRect templateRect(const UIDescription& description, const std::string& name)
{
    CPoint size;
    if (!description.getTemplateSize(name, size))
        return ViewRect(0, 0, 0, 0);
    return ViewRect(0, 0, static_cast<int32>(size.x), static_cast<int32>(size.y));
}

} // namespace

// Host-side changes (automation, a loaded project) reach the controls on the frame's timer.
class VST3Editor::ParameterPoller : public ITimerTarget
{
  public:
    explicit ParameterPoller(VST3Editor& editor) : editor(editor) {}
    void onFrameTimer() override { editor.syncFromParameters(); }

  private:
    VST3Editor& editor;
};

VST3Editor::VST3Editor(Vst::EditController* controller, UTF8StringPtr templateName,
                       UTF8StringPtr xmlFile)
    : EditorView(controller), templateName(templateName ? templateName : ""),
      description(xmlFile ? xmlFile : ""), delegate(dynamic_cast<VST3EditorDelegate*>(controller))
{
    description.parse();
    rect = templateRect(description, this->templateName);
}

VST3Editor::~VST3Editor()
{
    close();
}

tresult PLUGIN_API VST3Editor::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, IEditorSnapshot::iid, IEditorSnapshot)
    QUERY_INTERFACE(iid, obj, Vst::IParameterFinder::iid, Vst::IParameterFinder)
    return EditorView::queryInterface(iid, obj);
}

// The window system's part: X11 here, Win32 in platform/win32.
#if !defined(_WIN32)
tresult PLUGIN_API VST3Editor::isPlatformTypeSupported(FIDString type)
{
    return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue
                                                                         : kResultFalse;
}

tresult PLUGIN_API VST3Editor::attached(void* parent, FIDString type)
{
    if (isPlatformTypeSupported(type) != kResultTrue || !parent || isAttached())
        return kResultFalse;
    Linux::IRunLoop* runLoop = nullptr;
    if (!plugFrame ||
        plugFrame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&runLoop)) !=
            kResultTrue ||
        !runLoop)
        return kResultFalse;
    bool ok = open();
    if (ok)
    {
        auto window = X11Frame::create(frame.get(), reinterpret_cast<uintptr_t>(parent), runLoop);
        ok = window != nullptr;
        if (ok)
            frame->setPlatformFrame(std::move(window));
        else
            close();
    }
    runLoop->release();
    if (!ok)
        return kResultFalse;
    return EditorView::attached(parent, type);
}
#endif

tresult PLUGIN_API VST3Editor::removed()
{
    close();
    return EditorView::removed();
}

tresult PLUGIN_API VST3Editor::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
    if (!frame)
        return kResultFalse;
    VstKeyCode code;
    code.virt = virtualKeyOf(keyCode);
    code.character = code.virt == VKEY_NONE ? key : 0;
    code.modifier = ((modifiers & kHostShift) ? kShift : 0) |
                    ((modifiers & kHostAlternate) ? kAlt : 0) |
                    ((modifiers & kHostControl) ? kControl : 0);
    return frame->platformKeyDown(code) ? kResultTrue : kResultFalse;
}

bool VST3Editor::open()
{
    if (frame)
        return true;
    if (!description.isParsed())
        return false;
    CView* root = description.createView(templateName.c_str(), this);
    if (!root)
        return false;
    const CRect rootSize = root->getViewSize();
    frame = std::make_unique<CFrame>(CRect(0, 0, rootSize.getWidth(), rootSize.getHeight()));
    root->setViewSize(CRect(0, 0, rootSize.getWidth(), rootSize.getHeight()), false);
    frame->addView(root);
    frame->setKnobModeSource([] { return Vst::EditController::getHostKnobMode(); });
    bindControls(root);
    syncFromParameters();
    poller = std::make_unique<ParameterPoller>(*this);
    frame->registerTimerTarget(poller.get());
    if (delegate)
        delegate->didOpen(this);
    return true;
}

void VST3Editor::close()
{
    if (!frame)
        return;
    if (delegate)
        delegate->willClose(this);
    frame->unregisterTimerTarget(poller.get());
    bindings.clear();
    // The window goes before the views, and the views (with their sub-controllers) before the
    // editor forgets them.
    frame->setPlatformFrame(nullptr);
    frame.reset();
    poller.reset();
}

bool VST3Editor::isBound(const CControl* control) const
{
    for (const auto& b : bindings)
    {
        if (b.control == control)
            return true;
    }
    return false;
}

// Binds the controls that report to the editor and carry the id of one of the controller's
// parameters; controls inside a sub-controller's region belong to that sub-controller.
void VST3Editor::bindControls(CView* view)
{
    if (auto* control = dynamic_cast<CControl*>(view))
    {
        const int32_t tag = control->getTag();
        if (control->getListener() == this && tag >= 0 &&
            controller->getParameterObject(static_cast<Vst::ParamID>(tag)))
        {
            const Vst::ParamID id = static_cast<Vst::ParamID>(tag);
            bindings.push_back({control, id});
            auto* display = dynamic_cast<CParamDisplay*>(control);
            if (display && !dynamic_cast<CTextLabel*>(control))
            {
                display->setValueToStringFunction(
                    [this, display, id](float)
                    {
                        Vst::String128 text{};
                        const double normalized = display->getValueNormalized();
                        if (controller->getParamStringByValue(id, normalized, text) != kResultTrue)
                            return std::string();
                        return toUTF8(text);
                    });
            }
        }
    }
    if (auto* container = dynamic_cast<CViewContainer*>(view))
    {
        for (size_t i = 0; i < container->getNbViews(); ++i)
            bindControls(container->getView(i));
    }
}

void VST3Editor::showParameter(const Binding& binding)
{
    const double value = controller->getParamNormalized(binding.id);
    if (std::fabs(binding.control->getValueNormalized() - value) < 1e-7)
        return;
    binding.control->setValueNormalized(static_cast<float>(value));
    binding.control->invalid();
}

void VST3Editor::syncFromParameters()
{
    for (const auto& binding : bindings)
    {
        // A control under the user's hand is not moved from under it.
        if (!binding.control->isEditing())
            showParameter(binding);
    }
}

void VST3Editor::valueChanged(CControl* control)
{
    if (!isBound(control))
        return;
    const auto id = static_cast<Vst::ParamID>(control->getTag());
    if (delegate && delegate->isPrivateParameter(id))
        return;
    const double value = control->getValueNormalized();
    const bool gesture = control->isEditing();
    if (!gesture)
        controller->beginEdit(id);
    controller->setParamNormalized(id, value);
    controller->performEdit(id, value);
    if (!gesture)
        controller->endEdit(id);
    for (const auto& other : bindings)
    {
        if (other.id == id && other.control != control)
            showParameter(other);
    }
}

void VST3Editor::controlBeginEdit(CControl* control)
{
    const auto id = static_cast<Vst::ParamID>(control->getTag());
    if (isBound(control) && !(delegate && delegate->isPrivateParameter(id)))
        controller->beginEdit(id);
}

void VST3Editor::controlEndEdit(CControl* control)
{
    const auto id = static_cast<Vst::ParamID>(control->getTag());
    if (isBound(control) && !(delegate && delegate->isPrivateParameter(id)))
        controller->endEdit(id);
}

CView* VST3Editor::createView(const UIAttributes& attributes, const IUIDescription* desc)
{
    const std::string* name = attributes.getAttributeValue("custom-view-name");
    if (!delegate || !name)
        return nullptr;
    return delegate->createCustomView(name->c_str(), attributes, desc, this);
}

CView* VST3Editor::verifyView(CView* view, const UIAttributes& attributes,
                              const IUIDescription* desc)
{
    return delegate ? delegate->verifyView(view, attributes, desc, this) : view;
}

IController* VST3Editor::createSubController(UTF8StringPtr name, const IUIDescription* desc)
{
    return delegate ? delegate->createSubController(name, desc, this) : nullptr;
}

tresult PLUGIN_API VST3Editor::writePNG(FIDString path)
{
    if (!path)
        return kInvalidArgument;
    const bool openedHere = !frame;
    if (openedHere && !open())
        return kResultFalse;
    const bool written = COffscreenImage(*frame).writePNG(path);
    if (openedHere)
        close();
    return written ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API VST3Editor::findParameter(int32 xPos, int32 yPos, Vst::ParamID& resultTag)
{
    if (!frame)
        return kResultFalse;
    const CPoint where(xPos, yPos);
    for (const auto& binding : bindings)
    {
        const CRect area(binding.control->localToFrame(binding.control->getViewSize().getTopLeft()),
                         binding.control->getViewSize().getSize());
        if (binding.control->isVisible() && area.pointInside(where))
        {
            resultTag = binding.id;
            return kResultTrue;
        }
    }
    if (delegate && delegate->findParameter(where, resultTag, this))
        return kResultTrue;
    return kResultFalse;
}

} // namespace VSTGUI
