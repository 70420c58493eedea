#pragma once

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/icontroller.h"
#include "vstgui/plugin-bindings/ieditorsnapshot.h"
#include "vstgui/plugin-bindings/vst3editordelegate.h"
#include "vstgui/uidescription/uidescription.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivstplugview.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <memory>
#include <string>
#include <vector>

namespace VSTGUI
{

// The VST 3 editor view: builds a template of a UI description into a frame shown in a child
// window of the host's (an X11 window for "X11EmbedWindowID" on Linux, a Win32 window for
// "HWND" on Windows), and keeps every control whose tag is a parameter id in step with that
// parameter both ways: a bound control's default value is its parameter's (unless the
// description gives one), and a bound value display can be typed into through the controller's
// own text reading. The host's content scale factor scales the whole editor. It holds a
// reference to its edit controller for its whole life; the controller becomes its delegate when
// it is a VST3EditorDelegate. No exception leaves a call from the host: a failing call answers
// kInternalError or kResultFalse.
class VST3Editor : public Steinberg::Vst::EditorView,
                   public IController,
                   public IEditorSnapshot,
                   public Steinberg::Vst::IParameterFinder,
                   public Steinberg::IPlugViewContentScaleSupport
{
  public:
    VST3Editor(Steinberg::Vst::EditController* controller, UTF8StringPtr templateName,
               UTF8StringPtr xmlFile);
    ~VST3Editor() override;

    // IPlugView
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                            Steinberg::int16 modifiers) override;

    // IPlugViewContentScaleSupport: positive factors up to kMaxContentScale; the size reported
    // and taken is the template's times the factor.
    Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;
    double getContentScaleFactor() const { return contentScale; }
    // Past this the window would outgrow what the window system and the drawing library take.
    static constexpr double kMaxContentScale = 8.0;

    // Builds the view tree without a window (tests, pictures); `attached` does this itself.
    bool open();
    void close();
    CFrame* getFrame() const { return frame.get(); }
    const UIDescription& getUIDescription() const { return description; }
    VST3EditorDelegate* getDelegate() const { return delegate; }
    Steinberg::Vst::EditController* getController() const { return controller; }
    // Moves every bound control to its parameter's current value (done on each frame tick).
    void syncFromParameters();

    // IController: the editor is the controller of the template's top level.
    void valueChanged(CControl* control) override;
    void controlBeginEdit(CControl* control) override;
    void controlEndEdit(CControl* control) override;
    CView* createView(const UIAttributes& attributes, const IUIDescription* desc) override;
    CView* verifyView(CView* view, const UIAttributes& attributes,
                      const IUIDescription* desc) override;
    IController* createSubController(UTF8StringPtr name, const IUIDescription* desc) override;

    // IEditorSnapshot
    Steinberg::tresult PLUGIN_API writePNG(Steinberg::FIDString path) override;
    // IParameterFinder
    Steinberg::tresult PLUGIN_API findParameter(Steinberg::int32 xPos, Steinberg::int32 yPos,
                                                Steinberg::Vst::ParamID& resultTag) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return EditorView::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return EditorView::release(); }

  private:
    struct Binding
    {
        CControl* control;
        Steinberg::Vst::ParamID id;
    };
    class ParameterPoller;

    bool isBound(const CControl* control) const;
    void bindControls(CView* view);
    void bind(CControl* control, Steinberg::Vst::ParamID id);
    void showParameter(const Binding& binding);
    bool attachTo(void* parent);
    Steinberg::ViewRect scaledSize() const;

    std::string templateName;
    CPoint templateSize;
    double contentScale = 1.0;
    UIDescription description;
    VST3EditorDelegate* delegate;
    std::unique_ptr<CFrame> frame;
    std::vector<Binding> bindings;
    std::unique_ptr<ParameterPoller> poller;
};

} // namespace VSTGUI
