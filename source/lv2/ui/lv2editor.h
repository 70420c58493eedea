#pragma once

// The plug-in's editor inside an LV2 host: the VST 3 controller and its editor, exactly as the
// VST 3 plug-in shows them, embedded into the host's window. The editor's edits go to the host
// as writes of the control ports, in the parameters' plain units and framed by the host's touch
// gestures where it offers them; the host's port events come back as parameter changes. The
// editor's window events and timers run on the host's idle calls: no thread of its own.

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <lv2/ui/ui.h>

#include <cstdint>
#include <string>

namespace kvhost
{
class RunLoop;
}

namespace kv
{
namespace lv2
{

struct HostUiFeatures
{
    void* parent = nullptr;               // the X11 window to embed into (required)
    const LV2UI_Resize* resize = nullptr; // told the editor's size
    const LV2UI_Touch* touch = nullptr;   // told when a gesture starts and ends
    double scaleFactor = 0.0;             // 0: the host gave none
};

class Lv2Editor final : public Steinberg::Vst::IComponentHandler, public Steinberg::IPlugFrame
{
  public:
    // Null when the editor cannot be shown (no parent, no resources, no X server).
    static Lv2Editor* create(const std::string& bundlePath, LV2UI_Write_Function write,
                             LV2UI_Controller host, const HostUiFeatures& features);
    ~Lv2Editor();
    Lv2Editor(const Lv2Editor&) = delete;
    Lv2Editor& operator=(const Lv2Editor&) = delete;

    // The editor's own X11 window, a child of the parent.
    uintptr_t window() const { return editorWindow; }
    // A control port's value from the host (format 0: one float).
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    // Runs the editor's pending window events and due timers.
    void idle();

    // IComponentHandler: the editor's edits.
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue normalized) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

    // IPlugFrame: the editor asks for another size.
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view,
                                             Steinberg::ViewRect* newSize) override;

    // Owned by the LV2 UI instance: references from the controller and the view do not keep
    // it alive.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

  private:
    Lv2Editor(LV2UI_Write_Function write, LV2UI_Controller host, const HostUiFeatures& features);
    bool open(const std::string& bundlePath);
    void close();
    void touch(Steinberg::Vst::ParamID id, bool grabbed);

    LV2UI_Write_Function write;
    LV2UI_Controller host;
    HostUiFeatures features;
    kvhost::RunLoop* runLoop = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::IPlugView* view = nullptr;
    uintptr_t editorWindow = 0;
};

} // namespace lv2
} // namespace kv
