// Starts the GUI toolkit when the host first enters the module: resources are found from the
// module's handle, and sliders get "KV free click" as their toolkit-wide mode before any
// editor exists.

#include "kvslidermode.h"

#include "public.sdk/source/main/moduleinit.h"
#include "vstgui/vstguiinit.h"

namespace
{

const Steinberg::ModuleInitializer startGui(
    []
    {
        VSTGUI::init(Steinberg::getPlatformModuleHandle());
        Steinberg::Vst::installKVFreeClick();
    });

} // namespace
