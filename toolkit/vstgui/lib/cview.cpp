/*
 * Supplies the defaults of a view: events are declined, redraw requests climb to the parent, and
 * listeners hear of size, attachment, focus and deletion. Much of it hangs on the parent pointer,
 * which attached sets and removed clears: without it a redraw request is dropped and the point
 * conversions return their input unchanged.
 */
#include "vstgui/lib/cview.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/cviewcontainer.h"
#include "vstgui/lib/iviewlistener.h"

namespace VSTGUI
{

CView::CView(const CRect& size) : size(size) {}

CView::~CView()
{
    notifyWillDelete();
}

void CView::notifyWillDelete()
{
    // A derived destructor may already have sent this before ~CView calls it again; the flag keeps
    // listeners from hearing it twice.
    if (willDeleteSent)
        return;
    willDeleteSent = true;
    forEachViewListener([this](IViewListener* l) { l->viewWillDelete(this); });
    viewListeners.clear();
}

// Listeners may unregister themselves or others while being called: iterate over a copy and
// skip whoever left in the meantime.
template <typename Call> void CView::forEachViewListener(Call call)
{
    const auto snapshot = viewListeners;
    for (auto* listener : snapshot)
    {
        if (std::find(viewListeners.begin(), viewListeners.end(), listener) != viewListeners.end())
            call(listener);
    }
}

void CView::setViewSize(const CRect& newSize, bool invalidate)
{
    if (newSize == size)
        return;
    const CRect old = size;
    // The area being left needs repainting as well as the new one, and invalid reads the size at
    // the moment of the call, hence one call on each side of the assignment.
    if (invalidate)
        invalid();
    size = newSize;
    if (invalidate)
        invalid();
    forEachViewListener([&](IViewListener* l) { l->viewSizeChanged(this, old); });
}

void CView::draw(CDrawContext*) {}

void CView::invalid()
{
    invalidRect(size);
}

void CView::invalidRect(const CRect& rect)
{
    if (!parent || !visible)
        return;
    parent->invalidChildRect(rect);
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseCancel()
{
    return kMouseEventNotImplemented;
}

bool CView::onWheel(const CPoint&, const CMouseWheelAxis&, const float&, const CButtonState&)
{
    return false;
}

int32_t CView::onKeyDown(VstKeyCode&)
{
    return -1;
}

int32_t CView::onKeyUp(VstKeyCode&)
{
    return -1;
}

void CView::setVisible(bool state)
{
    if (state == visible)
        return;
    // invalidRect ignores a hidden view, so hiding must ask for the redraw before the flag
    // changes, and showing after it.
    if (!state)
        invalid();
    visible = state;
    if (state)
        invalid();
}

void CView::setAttribute(const std::string& key, const std::string& value)
{
    attributes[key] = value;
}

bool CView::getAttribute(const std::string& key, std::string& value) const
{
    auto it = attributes.find(key);
    if (it == attributes.end())
        return false;
    value = it->second;
    return true;
}

void CView::registerViewListener(IViewListener* listener)
{
    if (listener &&
        std::find(viewListeners.begin(), viewListeners.end(), listener) == viewListeners.end())
        viewListeners.push_back(listener);
}

void CView::unregisterViewListener(IViewListener* listener)
{
    viewListeners.erase(std::remove(viewListeners.begin(), viewListeners.end(), listener),
                        viewListeners.end());
}

CFrame* CView::getFrame() const
{
    const CView* view = this;
    while (view->parent)
        view = view->parent;
    // The topmost ancestor need not be a frame, for instance while a container tree is still being
    // built; the cast then gives null, which callers have to expect.
    return dynamic_cast<CFrame*>(const_cast<CView*>(view));
}

CPoint CView::localToFrame(const CPoint& p) const
{
    CPoint result = p;
    // Each container's origin is in its own parent's coordinates, so the origins add up: point (5,
    // 5) in a container at (10, 20), itself in one at (100, 0) under a frame at (0, 0), becomes
    // (115, 25).
    for (const CViewContainer* c = parent; c; c = c->getParentView())
        result = result + c->getViewSize().getTopLeft();
    return result;
}

CPoint CView::frameToLocal(const CPoint& p) const
{
    CPoint result = p;
    for (const CViewContainer* c = parent; c; c = c->getParentView())
        result = result - c->getViewSize().getTopLeft();
    return result;
}

CRect CView::getFrameRect() const
{
    return CRect(localToFrame(size.getTopLeft()), size.getSize());
}

bool CView::attached(CViewContainer* newParent)
{
    if (isAttachedFlag)
        return false;
    parent = newParent;
    isAttachedFlag = true;
    forEachViewListener([this](IViewListener* l) { l->viewAttached(this); });
    return true;
}

bool CView::removed(CViewContainer*)
{
    if (!isAttachedFlag)
        return false;
    // Listeners are called while the parent is still set, so they can still reach it and the
    // frame; attached likewise sets the parent before it calls them.
    forEachViewListener([this](IViewListener* l) { l->viewRemoved(this); });
    isAttachedFlag = false;
    parent = nullptr;
    return true;
}

void CView::looseFocus()
{
    forEachViewListener([this](IViewListener* l) { l->viewLostFocus(this); });
}

void CView::takeFocus()
{
    forEachViewListener([this](IViewListener* l) { l->viewTookFocus(this); });
}

} // namespace VSTGUI
