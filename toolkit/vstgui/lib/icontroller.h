#pragma once

#include "vstgui/lib/icontrollistener.h"
#include "vstgui/uidescription/uiattributes.h"

namespace VSTGUI
{

class CView;
class IUIDescription;

// Takes part in building views from a UI description: it may create views itself, check or
// replace each built view, name sub-controllers and listen to the controls below it.
class IController : public IControlListener
{
  public:
    virtual int32_t getTagForName(UTF8StringPtr, int32_t registeredTag) const
    {
        return registeredTag;
    }
    virtual IControlListener* getControlListener(UTF8StringPtr) { return this; }
    virtual CView* createView(const UIAttributes&, const IUIDescription*) { return nullptr; }
    virtual CView* verifyView(CView* view, const UIAttributes&, const IUIDescription*)
    {
        return view;
    }
    virtual IController* createSubController(UTF8StringPtr, const IUIDescription*)
    {
        return nullptr;
    }
};

} // namespace VSTGUI
