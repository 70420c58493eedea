/*
 * Runs a plug-in's editor on calls from the host: a template of a UI description becomes a view
 * tree in a frame, and its controls are tied to the controller's parameters. A view tree is made
 * only by open, whether a host window follows (attached) or just a picture is wanted (writePNG),
 * and close undoes it. The bindings are the shared state: open fills them, while edits, the frame
 * timer and point lookups read them. User changes go from control to controller to host, and host
 * changes come back by polling on the timer.
 */
#include "vstgui/plugin-bindings/vst3editor.h"

#include "vstgui/lib/coffscreenimage.h"
#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/lib/iplatformframe.h"
#if !defined(_WIN32)
#include "vstgui/platform/linux/x11atoms.h"
#include "vstgui/platform/linux/x11frame.h"
#endif

#include "base/source/fstring.h"
#include "pluginterfaces/gui/iplugview.h"

#include <algorithm>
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
    kHostKeyBack = 1,
    kHostKeyTab = 2,
    kHostKeyReturn = 4,
    kHostKeyEscape = 6,
    kHostKeyEnd = 9,
    kHostKeyHome = 10,
    kHostKeyLeft = 11,
    kHostKeyUp = 12,
    kHostKeyRight = 13,
    kHostKeyDown = 14,
    kHostKeyEnter = 19,
    kHostKeyDelete = 22,
};
enum HostModifier : int16
{
    kHostShift = 1 << 0,
    kHostAlternate = 1 << 1,
    kHostControl = 1 << 3,
};

// Both Return keys become VKEY_RETURN. A number not listed here gives VKEY_NONE, which onKeyDown
// takes as the sign to use the typed character instead.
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
    case kHostKeyBack:
        return VKEY_BACK;
    case kHostKeyDelete:
        return VKEY_DELETE;
    case kHostKeyTab:
        return VKEY_TAB;
    default:
        return VKEY_NONE;
    }
}

// A String128 from the controller, which need not be terminated, as UTF-8.
std::string toUTF8(const Vst::TChar* text)
{
    int32 length = 0;
    // The bound is tested before the element is read, so a text that fills all 128 units without a
    // terminator never causes a read at index 128.
    while (length < 128 && text[length] != 0)
        ++length;
    String converted(text, length, false);
    converted.toMultiByte(kCP_Utf8);
    return converted.text8();
}

// UTF-8 typed by the user as the String128 the controller reads.
void toString128(const std::string& utf8, Vst::String128 out)
{
    String converted;
    converted.fromUTF8(utf8.c_str());
    converted.toWideString(kCP_Utf8);
    // The result is terminated whatever the copy does: an empty string stands ready first, at most
    // 127 units are copied, and the last of the 128 is zeroed. Longer input is cut.
    out[0] = 0;
    converted.copyTo16(out, 0, 127);
    out[127] = 0;
}

// Runs the body of a call from the host: whatever the toolkit, the UI description, the
// delegate or an allocation throws becomes `failure` instead of reaching the host.
template <typename Body> tresult hostCall(tresult failure, Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (...)
    {
        return failure;
    }
}

} // namespace

// Host-side changes (automation, a loaded project) reach the controls on the frame's timer.
class VST3Editor::ParameterPoller : public ITimerTarget
{
  public:
    // Keeps a plain reference to the editor, so it must be unregistered from the frame and
    // destroyed while the editor lives; close does both.
    explicit ParameterPoller(VST3Editor& editor) : editor(editor) {}
    void onFrameTimer() override { editor.syncFromParameters(); }

  private:
    VST3Editor& editor;
};

// The description is read once, here, so the host can ask for a size before anything is opened.
// The delegate stays null when the controller does not implement that interface, hence the null
// tests before its use.
VST3Editor::VST3Editor(Vst::EditController* controller, UTF8StringPtr templateName,
                       UTF8StringPtr xmlFile)
    : EditorView(controller), templateName(templateName ? templateName : ""),
      description(xmlFile ? xmlFile : ""), delegate(dynamic_cast<VST3EditorDelegate*>(controller))
{
    // An editor whose description cannot be read opens nothing; it need not fail to exist.
    try
    {
        if (!description.parse() || !description.getTemplateSize(this->templateName, templateSize))
            templateSize = {};
    }
    catch (...)
    {
        templateSize = {};
    }
    // With no usable template size this is an empty rectangle at the origin. That alone does not
    // stop open, which asks only whether the description was parsed.
    rect = scaledSize();
#if !defined(_WIN32)
    internEditorAtoms();
#endif
}

VST3Editor::~VST3Editor()
{
    // Covers an editor that was opened without a window or is released without a call to removed;
    // after an earlier close it does nothing.
    close();
}

tresult PLUGIN_API VST3Editor::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, IEditorSnapshot::iid, IEditorSnapshot)
    QUERY_INTERFACE(iid, obj, Vst::IParameterFinder::iid, Vst::IParameterFinder)
    QUERY_INTERFACE(iid, obj, IPlugViewContentScaleSupport::iid, IPlugViewContentScaleSupport)
    return EditorView::queryInterface(iid, obj);
}

ViewRect VST3Editor::scaledSize() const
{
    // Computed from the unscaled template size each time, not from the current rect, so repeated
    // factor changes do not pile up rounding errors.
    return ViewRect(0, 0, scaledPixels(templateSize.x, contentScale),
                    scaledPixels(templateSize.y, contentScale));
}

tresult PLUGIN_API VST3Editor::setContentScaleFactor(ScaleFactor factor)
{
    // NaN needs the isfinite test, because both comparisons are false for it and would let it
    // through.
    if (!std::isfinite(factor) || factor <= 0 || factor > kMaxContentScale)
        return kInvalidArgument;
    return hostCall(kInternalError,
                    [&]
                    {
                        // A repeated factor ends here, so the host is not asked to resize for
                        // nothing.
                        if (factor == contentScale)
                            return kResultTrue;
                        contentScale = factor;
                        // The new size is stored before the host is called, since resizeView may
                        // call back into this view at once. Without a frame the factor is just
                        // kept, and open applies it later.
                        rect = scaledSize();
                        if (frame)
                            frame->setScaleFactor(contentScale);
                        // The host answers with onSize once it has made room.
                        if (isAttached() && plugFrame)
                        {
                            // resizeView takes a pointer to a changeable rectangle, so the host
                            // gets a copy and cannot alter the member.
                            ViewRect newSize = rect;
                            plugFrame->resizeView(this, &newSize);
                        }
                        return kResultTrue;
                    });
}

tresult PLUGIN_API VST3Editor::attached(void* parent, FIDString type)
{
    // A second attach is refused before anything is touched; otherwise the failure path below
    // would close the editor already on screen.
    if (isPlatformTypeSupported(type) != kResultTrue || !parent || isAttached())
        return kResultFalse;
    // A window half made is taken down again: a refused attach leaves nothing behind.
    if (hostCall(kResultFalse, [&] { return attachTo(parent) ? kResultOk : kResultFalse; }) !=
        kResultOk)
        return hostCall(kResultFalse,
                        [&]
                        {
                            // This also closes a frame that was opened without a window before the
                            // attach was tried.
                            close();
                            return kResultFalse;
                        });
    return hostCall(kInternalError, [&] { return EditorView::attached(parent, type); });
}

// The window system's part: X11 here, Win32 in platform/win32.
#if !defined(_WIN32)
tresult PLUGIN_API VST3Editor::isPlatformTypeSupported(FIDString type)
{
    return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue
                                                                         : kResultFalse;
}

bool VST3Editor::attachTo(void* parent)
{
    Linux::IRunLoop* runLoop = nullptr;
    // The run loop comes from the host's plug frame, so the host must have set that frame before
    // it attaches the view.
    if (!plugFrame ||
        plugFrame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&runLoop)) !=
            kResultTrue ||
        !runLoop)
        return false;
    // The run loop goes back to the host however this ends.
    std::unique_ptr<Linux::IRunLoop, void (*)(Linux::IRunLoop*)> held(
        runLoop, [](Linux::IRunLoop* r) { r->release(); });
    // The views come first because the window is created for an existing frame. If open was called
    // earlier, it returns true at once and that same view tree gets the window.
    if (!open())
        return false;
    // On X11 the parent argument is a window id carried in the pointer's value, not an address to
    // follow.
    auto window = X11Frame::create(frame.get(), reinterpret_cast<uintptr_t>(parent), runLoop);
    if (!window)
        return false;
    frame->setPlatformFrame(std::move(window));
    return true;
}
#endif

tresult PLUGIN_API VST3Editor::removed()
{
    return hostCall(kInternalError,
                    [&]
                    {
                        // The views and the window go while the base class still counts the view
                        // as attached.
                        close();
                        return EditorView::removed();
                    });
}

tresult PLUGIN_API VST3Editor::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
    return hostCall(kResultFalse,
                    [&]
                    {
                        if (!frame)
                            return kResultFalse;
                        VstKeyCode code;
                        code.virt = virtualKeyOf(keyCode);
                        // A key is either virtual or a character: host key 4 gives VKEY_RETURN
                        // with character 0, while 'a' with key code 0 gives VKEY_NONE with
                        // character 'a'. Modifier bits are translated one by one, so 3 becomes
                        // kShift | kAlt.
                        code.character = code.virt == VKEY_NONE ? key : 0;
                        code.modifier = ((modifiers & kHostShift) ? kShift : 0) |
                                        ((modifiers & kHostAlternate) ? kAlt : 0) |
                                        ((modifiers & kHostControl) ? kControl : 0);
                        return frame->platformKeyDown(code, CFrame::KeySource::host) ? kResultTrue
                                                                                     : kResultFalse;
                    });
}

bool VST3Editor::open()
{
    if (frame)
        return true;
    if (!description.isParsed())
        return false;
    // Passing this as controller means that createView, createSubController and verifyView, and
    // through them the delegate, are called during the build, before frame is set.
    std::unique_ptr<CView> root(description.createView(templateName.c_str(), this));
    if (!root)
        return false;
    // The frame takes the root's size but not its position: a root at (10, 20) measuring 400 by
    // 300 is moved to the origin of a 400 by 300 frame.
    const CRect rootSize = root->getViewSize();
    frame = std::make_unique<CFrame>(CRect(0, 0, rootSize.getWidth(), rootSize.getHeight()));
    frame->setScaleFactor(contentScale);
    root->setViewSize(CRect(0, 0, rootSize.getWidth(), rootSize.getHeight()), false);
    // Ownership is given up only once there is a frame to take the view, so a failure while making
    // the frame still frees the tree.
    CView* view = root.release();
    frame->addView(view);
    frame->setKnobModeSource([] { return Vst::EditController::getHostKnobMode(); });
    // Binding needs the finished tree. The first sync then shows current values without waiting
    // for a tick, and the delegate hears of the opening last, when everything is in place.
    bindControls(view);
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
    // Closing cannot be refused: a delegate that fails to hear of it is closed on all the same.
    try
    {
        // The delegate is told first, while the frame, views and bindings still exist for it to
        // use.
        if (delegate)
            delegate->willClose(this);
    }
    catch (...)
    {
    }
    frame->unregisterTimerTarget(poller.get());
    // Bindings hold plain pointers to controls the frame owns. Emptying them before the views go
    // leaves no dangling pointer, and a change reported during teardown fails isBound and is
    // ignored.
    bindings.clear();
    // The window goes before the views, and the views (with their sub-controllers) before the
    // editor forgets them.
    frame->setPlatformFrame(nullptr);
    frame.reset();
    poller.reset();
}

// The gate for control callbacks: a control can report to the editor without standing for a
// parameter, and such a control must not reach the host.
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
        // The sign is tested before the cast, because a tag of -1 would turn into the large
        // unsigned id 4294967295.
        if (control->getListener() == this && tag >= 0 &&
            controller->getParameterObject(static_cast<Vst::ParamID>(tag)))
            bind(control, static_cast<Vst::ParamID>(tag));
    }
    // Not an else branch: a control that is itself a container is bound and its children are
    // searched too.
    if (auto* container = dynamic_cast<CViewContainer*>(view))
    {
        for (size_t i = 0; i < container->getNbViews(); ++i)
            bindControls(container->getView(i));
    }
}

void VST3Editor::bind(CControl* control, Vst::ParamID id)
{
    bindings.push_back({control, id});
    // The default-value gesture goes back to the parameter's own default, as a host's generic
    // editor does, unless the description says otherwise.
    std::string described;
    if (!control->getAttribute("default-value", described))
    {
        const double normalized =
            controller->getParameterObject(id)->getInfo().defaultNormalizedValue;
        // Maps the normalized default onto the control's own range: with minimum -10 and range 20,
        // a default of 0.25 becomes -5.
        control->setDefaultValue(control->getMin() +
                                 static_cast<float>(normalized) * control->getRange());
    }
    auto* display = dynamic_cast<CParamDisplay*>(control);
    // Text labels are left out although they are displays, so they keep their own text rather than
    // a parameter value.
    if (!display || dynamic_cast<CTextLabel*>(control))
        return;
    // The float passed in is ignored, as the controller formats normalized values; the display is
    // asked for its own. The captured pointers hold because the display stores this function and
    // close destroys the display before the editor is gone.
    display->setValueToStringFunction(
        [this, display, id](float)
        {
            Vst::String128 text{};
            const double normalized = display->getValueNormalized();
            if (controller->getParamStringByValue(id, normalized, text) != kResultTrue)
                return std::string();
            return toUTF8(text);
        });
    // Typed text is read as the host reads it, so units and the parameter's own forms work.
    display->setStringToValueFunction(
        [this, id](const std::string& typed, float& normalized)
        {
            Vst::String128 text{};
            toString128(typed, text);
            Vst::ParamValue value = 0;
            // Refused or non-finite input leaves the output untouched and returns false. Accepted
            // values are clamped, so 1.2 becomes 1.0.
            if (controller->getParamValueByString(id, text, value) != kResultTrue ||
                !std::isfinite(value))
                return false;
            normalized = static_cast<float>(std::min(std::max(value, 0.0), 1.0));
            return true;
        });
}

void VST3Editor::showParameter(const Binding& binding)
{
    const double value = controller->getParamNormalized(binding.id);
    // The tolerance absorbs float rounding: 0.3 stored as a float is off by about 1.2e-8 and
    // counts as equal. An exact test could redraw the control on every tick.
    if (std::fabs(binding.control->getValueNormalized() - value) < 1e-7)
        return;
    binding.control->setValueNormalized(static_cast<float>(value));
    binding.control->invalid();
}

void VST3Editor::syncFromParameters()
{
    // A control skipped during a gesture catches up on the first tick after the gesture ends.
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
    // During a gesture controlBeginEdit has already opened the edit and controlEndEdit will close
    // it. A single change outside a gesture gets its own begin and end, so performEdit is
    // bracketed either way.
    const bool gesture = control->isEditing();
    if (!gesture)
        controller->beginEdit(id);
    // The controller stores the value before the host hears of it, and showParameter below reads
    // it back from there.
    controller->setParamNormalized(id, value);
    controller->performEdit(id, value);
    if (!gesture)
        controller->endEdit(id);
    // Other controls of the same parameter follow at once instead of at the next tick; the one
    // that caused the change is left alone.
    for (const auto& other : bindings)
    {
        if (other.id == id && other.control != control)
            showParameter(other);
    }
}

void VST3Editor::controlBeginEdit(CControl* control)
{
    // Begin and end apply the same test, so the host gets matching pairs as long as the delegate
    // answers alike for both.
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
    // Null is not an error here: the description then builds the view through its ordinary
    // factory.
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
    // Noted before opening, so that an editor already open, perhaps on screen, is drawn as it
    // stands and not closed afterwards.
    const bool openedHere = !frame;
    const tresult result =
        hostCall(kInternalError,
                 [&]
                 {
                     if (openedHere && !open())
                         return kResultFalse;
                     return COffscreenImage(*frame).writePNG(path) ? kResultTrue : kResultFalse;
                 });
    // Placed after the guarded call so that a failed or half-finished drawing is cleaned up as
    // well.
    if (openedHere)
        close();
    return result;
}

tresult PLUGIN_API VST3Editor::findParameter(int32 xPos, int32 yPos, Vst::ParamID& resultTag)
{
    return hostCall(kResultFalse,
                    [&]
                    {
                        if (!frame)
                            return kResultFalse;
                        // The host points in the window's pixels.
                        const CPoint where = frame->deviceToFrame(CPoint(xPos, yPos));
                        // Bindings are in tree order, parents before children, so where bound
                        // controls overlap the earliest one wins. The delegate is asked only when
                        // none is hit, and gets the point in frame coordinates.
                        for (const auto& binding : bindings)
                        {
                            if (binding.control->isVisible() &&
                                binding.control->getFrameRect().pointInside(where))
                            {
                                resultTag = binding.id;
                                return kResultTrue;
                            }
                        }
                        if (delegate && delegate->findParameter(where, resultTag, this))
                            return kResultTrue;
                        return kResultFalse;
                    });
}

} // namespace VSTGUI
