// The VST 3 editor's window-system part on Windows.

#include "vstgui/plugin-bindings/vst3editor.h"

namespace VSTGUI
{

using namespace Steinberg;

tresult PLUGIN_API VST3Editor::isPlatformTypeSupported(FIDString)
{
    return kResultFalse;
}

tresult PLUGIN_API VST3Editor::attached(void*, FIDString)
{
    return kResultFalse;
}

} // namespace VSTGUI
