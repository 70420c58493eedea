#pragma once

#include "pluginterfaces/base/funknown.h"

namespace VSTGUI
{

// Asked of an editor's IPlugView by tools: draws the editor's view into a PNG file without
// any window (the editor is opened off-screen for the purpose when it is not attached).
class IEditorSnapshot : public Steinberg::FUnknown
{
  public:
    virtual Steinberg::tresult PLUGIN_API writePNG(Steinberg::FIDString path) = 0;

    static const Steinberg::FUID iid;
};

DECLARE_CLASS_IID(IEditorSnapshot, 0x6B764775, 0x69536E61, 0x7073686F, 0x74504E47)

} // namespace VSTGUI
