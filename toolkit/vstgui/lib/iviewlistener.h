#pragma once

#include "vstgui/lib/vstguibase.h"

namespace VSTGUI
{

class CView;

// Told about a view's life. viewWillDelete comes while the view is still a valid CView and is
// its last call: a listener must not touch the view afterwards.
class IViewListener
{
  public:
    virtual ~IViewListener() = default;
    virtual void viewSizeChanged(CView* view, const CRect& oldSize) = 0;
    virtual void viewAttached(CView* view) = 0;
    virtual void viewRemoved(CView* view) = 0;
    virtual void viewLostFocus(CView* view) = 0;
    virtual void viewTookFocus(CView* view) = 0;
    virtual void viewWillDelete(CView* view) = 0;
};

class ViewListenerAdapter : public IViewListener
{
  public:
    void viewSizeChanged(CView*, const CRect&) override {}
    void viewAttached(CView*) override {}
    void viewRemoved(CView*) override {}
    void viewLostFocus(CView*) override {}
    void viewTookFocus(CView*) override {}
    void viewWillDelete(CView*) override {}
};

} // namespace VSTGUI
