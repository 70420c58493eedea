// The VST 3 editor's window-system part on Windows: a child window of the host's HWND.

#include "vstgui/plugin-bindings/vst3editor.h"

#include "vstgui/platform/win32/win32frame.h"

#include <cstring>

namespace VSTGUI
{

using namespace Steinberg;

tresult PLUGIN_API VST3Editor::isPlatformTypeSupported(FIDString type)
{
    return type && std::strcmp(type, kPlatformTypeHWND) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API VST3Editor::attached(void* parent, FIDString type)
{
    if (isPlatformTypeSupported(type) != kResultTrue || !parent || isAttached())
        return kResultFalse;
    if (!open())
        return kResultFalse;
    auto window = Win32Frame::create(frame.get(), static_cast<HWND>(parent));
    if (!window)
    {
        close();
        return kResultFalse;
    }
    frame->setPlatformFrame(std::move(window));
    return EditorView::attached(parent, type);
}

} // namespace VSTGUI
