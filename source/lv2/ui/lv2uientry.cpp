// The LV2 UI entry point: one X11 UI, the plug-in's editor, run on the host's idle calls. No
// exception leaves these calls; a host without a parent window gets no UI (NULL).

#include "lv2editor.h"
#include "lv2ports.h"

#include "hostboundary.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <new>

namespace
{

using kv::lv2::HostUiFeatures;
using kv::lv2::Lv2Editor;

// Reverses the conversion at the end of instantiate, which hands the host the Lv2Editor pointer
// itself as the handle.
Lv2Editor* editorOf(LV2UI_Handle handle)
{
    return static_cast<Lv2Editor*>(handle);
}

// The host's scale factor, from its options where it maps URIs.
double scaleFactorOf(const LV2_Options_Option* options, const LV2_URID_Map* map)
{
    if (!options || !map)
        return 0.0;
    // Option keys and types are integers assigned by the host, so both URIs must be mapped before
    // anything can be compared.
    const LV2_URID scaleKey = map->map(map->handle, LV2_UI__scaleFactor);
    const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
    // The array ends at an entry whose key and value are both zero. Type and size are checked
    // before the value is read as a float: an 8-byte double under the right key is passed over,
    // and the result stays 0.0, meaning none given.
    for (const LV2_Options_Option* o = options; o->key != 0 || o->value; ++o)
        if (o->key == scaleKey && o->type == floatType && o->size == sizeof(float) && o->value)
            return *static_cast<const float*>(o->value);
    return 0.0;
}

HostUiFeatures featuresOf(const LV2_Feature* const* features)
{
    HostUiFeatures found;
    const LV2_Options_Option* options = nullptr;
    const LV2_URID_Map* map = nullptr;
    // A null feature array leaves the defaults, so the parent stays null.
    for (const LV2_Feature* const* f = features; f && *f; ++f)
    {
        const char* uri = (*f)->URI;
        if (!uri)
            continue;
        if (std::strcmp(uri, LV2_UI__parent) == 0)
            found.parent = (*f)->data;
        else if (std::strcmp(uri, LV2_UI__resize) == 0)
            found.resize = static_cast<const LV2UI_Resize*>((*f)->data);
        else if (std::strcmp(uri, LV2_UI__touch) == 0)
            found.touch = static_cast<const LV2UI_Touch*>((*f)->data);
        else if (std::strcmp(uri, LV2_OPTIONS__options) == 0)
            options = static_cast<const LV2_Options_Option*>((*f)->data);
        else if (std::strcmp(uri, LV2_URID__map) == 0)
            map = static_cast<const LV2_URID_Map*>((*f)->data);
    }
    // Read only after the loop, because the host may list its options before or after the URID
    // map, and both are needed.
    found.scaleFactor = scaleFactorOf(options, map);
    return found;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor* /*descriptor*/, const char* pluginUri,
                         const char* bundlePath, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features)
{
    if (!pluginUri || std::strcmp(pluginUri, kv::lv2::kPluginUri) != 0 || !bundlePath || !widget)
        return nullptr;
    // An exception while the editor is built becomes a null handle, which tells the host that
    // there is no UI.
    return kv::guarded(static_cast<LV2UI_Handle>(nullptr),
                       [&]() -> LV2UI_Handle
                       {
                           Lv2Editor* editor = Lv2Editor::create(bundlePath, write, controller,
                                                                 featuresOf(features));
                           // An X11 window ID travels in the widget pointer as a plain number. The
                           // host's variable is left untouched when no editor was created.
                           if (editor)
                               *widget = reinterpret_cast<LV2UI_Widget>(editor->window());
                           return editor;
                       });
}

void cleanup(LV2UI_Handle handle)
{
    // The 0 is only there because guarded returns a value; it is dropped.
    kv::guarded(0,
                [handle]
                {
                    delete editorOf(handle);
                    return 0;
                });
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format,
               const void* buffer)
{
    kv::guarded(0,
                [&]
                {
                    editorOf(handle)->portEvent(port, size, format, buffer);
                    return 0;
                });
}

// LV2 reads a non-zero result as the UI having been closed. This gives 0 even when an exception
// cut the call short, so the host keeps calling.
int idle(LV2UI_Handle handle)
{
    return kv::guarded(0,
                       [handle]
                       {
                           editorOf(handle)->idle();
                           return 0;
                       });
}

const LV2UI_Idle_Interface kIdleInterface = {idle};

// The host finds idle() only through this query; without it the editor's events and timers would
// not run.
const void* extensionData(const char* uri)
{
    return uri && std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdleInterface : nullptr;
}

const LV2UI_Descriptor kUiDescriptor = {kv::lv2::kUiUri, instantiate, cleanup, portEvent,
                                        extensionData};

} // namespace

// Hosts count the index up from 0 until they get null, so the answer at 1 ends the list.
extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &kUiDescriptor : nullptr;
}
