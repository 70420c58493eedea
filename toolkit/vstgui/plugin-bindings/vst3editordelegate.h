#pragma once

#include "vstgui/lib/vstguibase.h"
#include "vstgui/uidescription/uiattributes.h"

#include "pluginterfaces/vst/vsttypes.h"

namespace VSTGUI
{

class CView;
class COptionMenu;
class IController;
class IUIDescription;
class VST3Editor;

// Mixed into the edit controller to take part in building and running its editor. Every
// operation has a "nothing to add" default.
class VST3EditorDelegate
{
  public:
    virtual ~VST3EditorDelegate() = default;

    // For views whose UI description names a "custom-view-name".
    virtual CView* createCustomView(UTF8StringPtr, const UIAttributes&, const IUIDescription*,
                                    VST3Editor*)
    {
        return nullptr;
    }
    virtual CView* verifyView(CView* view, const UIAttributes&, const IUIDescription*, VST3Editor*)
    {
        return view;
    }
    // The parameter under a point of the editor, for the host's "find parameter".
    virtual bool findParameter(const CPoint&, Steinberg::Vst::ParamID&, VST3Editor*)
    {
        return false;
    }
    // Private parameters are not reported to the host when their controls change.
    virtual bool isPrivateParameter(const Steinberg::Vst::ParamID) { return false; }
    virtual void didOpen(VST3Editor*) {}
    virtual void willClose(VST3Editor*) {}
    // For regions whose UI description names a "sub-controller"; the editor owns the result.
    virtual IController* createSubController(UTF8StringPtr, const IUIDescription*, VST3Editor*)
    {
        return nullptr;
    }
    virtual COptionMenu* createContextMenu(const CPoint&, VST3Editor*) { return nullptr; }
};

} // namespace VSTGUI
