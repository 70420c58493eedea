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

bool VST3Editor::attachTo(void* parent)
{
    if (!open())
        return false;
    auto window = Win32Frame::create(frame.get(), static_cast<HWND>(parent));
    if (!window)
        return false;
    frame->setPlatformFrame(std::move(window));
    return true;
}

} // namespace VSTGUI
