/*
 * Owns an ordered list of child views and routes drawing and input through it. Drawing runs front
 * to back of the list, so later children lie on top, and hit testing runs backwards to meet the
 * topmost first. A press that a child handles makes it the mouse-down view, which then receives
 * moves, release or cancel wherever the pointer is. Each level subtracts its own origin on the way
 * down and adds it again when a redraw request travels up.
 */
#include "vstgui/lib/cviewcontainer.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/icontroller.h"

#include <algorithm>

namespace VSTGUI
{

CViewContainer::CViewContainer(const CRect& size) : CView(size) {}

CViewContainer::~CViewContainer()
{
    notifyWillDelete();
    removeAll();
    delete controller;
}

bool CViewContainer::addView(CView* view, CView* before)
{
    if (!view || view->getParentView())
        return false;
    // With a null `before`, or one that is not a child here, find answers end() and the view is
    // appended.
    children.insert(std::find(children.begin(), children.end(), before), view);
    view->attached(this);
    view->invalid();
    return true;
}

bool CViewContainer::removeView(CView* view, bool destroy)
{
    auto it = std::find(children.begin(), children.end(), view);
    if (it == children.end())
        return false;
    // The redraw request and the frame lookup need the links to the parent, so both come before
    // removed cuts them. The drag is dropped too, or later moves would go to a view that has left.
    view->invalid();
    clearMouseDownViewIf(view);
    if (auto* frame = getFrame())
        frame->onViewRemoved(view);
    children.erase(it);
    view->removed(this);
    if (destroy)
        delete view;
    return true;
}

void CViewContainer::removeAll()
{
    // removeView erases from the list, which would invalidate a running iterator, so the first
    // child is fetched afresh each time.
    while (!children.empty())
        removeView(children.front(), true);
}

void CViewContainer::clearMouseDownViewIf(CView* view)
{
    if (mouseDownView == view)
        mouseDownView = nullptr;
}

CView* CViewContainer::getView(size_t index) const
{
    return index < children.size() ? children[index] : nullptr;
}

CView* CViewContainer::getViewAfter(const CView* view) const
{
    auto it = std::find(children.begin(), children.end(), view);
    return it == children.end() || it + 1 == children.end() ? nullptr : *(it + 1);
}

CView* CViewContainer::getViewAt(const CPoint& where) const
{
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        if ((*it)->isVisible() && (*it)->getViewSize().pointInside(where))
            return *it;
    }
    return nullptr;
}

void CViewContainer::setBackgroundColor(const CColor& c)
{
    backgroundColor = c;
    invalid();
}

void CViewContainer::setController(IController* newController)
{
    // Setting the same controller again must stop here, or it would be deleted and then kept.
    if (controller == newController)
        return;
    delete controller;
    controller = newController;
}

void CViewContainer::draw(CDrawContext* context)
{
    drawRect(context, CRect(0, 0, getWidth(), getHeight()));
}

void CViewContainer::drawBackground(CDrawContext* context)
{
    if (backgroundColor.alpha == 0)
        return;
    context->setFillColor(backgroundColor);
    context->drawRect(CRect(0, 0, getWidth(), getHeight()), kDrawFilled);
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect)
{
    context->saveGlobalState();
    context->clipRect(updateRect);
    drawBackground(context);
    for (auto* child : children)
    {
        if (!child->isVisible())
            continue;
        const CRect& childSize = child->getViewSize();
        const CRect visiblePart = childSize.intersection(updateRect);
        if (visiblePart.isEmpty())
            continue;
        // Saved and restored around each child, so that its clip and translation don't carry over
        // to the next sibling.
        context->saveGlobalState();
        context->clipRect(visiblePart);
        if (auto* container = dynamic_cast<CViewContainer*>(child))
        {
            context->translate(childSize.left, childSize.top);
            // A nested container expects its own coordinates: a child at (10, 10, 50, 50) with
            // update rect (0, 0, 30, 30) has the visible part (10, 10, 30, 30) and is passed (0,
            // 0, 20, 20).
            CRect local = visiblePart;
            local.offset(-childSize.left, -childSize.top);
            container->drawRect(context, local);
        }
        else
        {
            // Plain views draw in their parent's coordinates, inside their own size.
            child->draw(context);
        }
        context->restoreGlobalState();
    }
    context->restoreGlobalState();
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    CPoint local = where - size.getTopLeft();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        CView* child = *it;
        if (!child->isVisible() || !child->getMouseEnabled() ||
            !child->getViewSize().pointInside(local))
            continue;
        // The child gets a fresh copy because it may change the point, and the next sibling still
        // needs the original.
        CPoint childPoint = local;
        const CMouseEventResult result = child->onMouseDown(childPoint, buttons);
        // A child that declines lets the press fall through to whatever lies beneath it.
        if (result == kMouseEventNotImplemented || result == kMouseEventNotHandled)
            continue;
        if (auto* frame = getFrame(); frame && child->wantsFocusOnClick())
            frame->setFocusView(child);
        // Other results also end the search, but capture no drag, so no moves or release follow
        // for that child.
        if (result == kMouseEventHandled)
            mouseDownView = child;
        return result;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!mouseDownView)
        return kMouseEventNotHandled;
    CPoint local = where - size.getTopLeft();
    const CMouseEventResult result = mouseDownView->onMouseMoved(local, buttons);
    if (result == kMouseMoveEventHandledButDontNeedMoreEvents)
        mouseDownView = nullptr;
    return result;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    if (!mouseDownView)
        return kMouseEventNotHandled;
    CView* view = mouseDownView;
    // Cleared before the call, so the drag is already over whatever the child does in its handler;
    // no member is touched afterwards.
    mouseDownView = nullptr;
    CPoint local = where - size.getTopLeft();
    view->onMouseUp(local, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CViewContainer::onMouseCancel()
{
    if (!mouseDownView)
        return kMouseEventNotHandled;
    CView* view = mouseDownView;
    mouseDownView = nullptr;
    view->onMouseCancel();
    return kMouseEventHandled;
}

bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis,
                             const float& distance, const CButtonState& buttons)
{
    const CPoint local = where - size.getTopLeft();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        CView* child = *it;
        if (!child->isVisible() || !child->getMouseEnabled() ||
            !child->getViewSize().pointInside(local))
            continue;
        // Unlike a press, the wheel changes neither focus nor capture; an unconsumed turn is
        // offered to the next view below.
        if (child->onWheel(local, axis, distance, buttons))
            return true;
    }
    return false;
}

void CViewContainer::invalidChildRect(const CRect& rect)
{
    if (!isVisible())
        return;
    // Clipped to this container first, then shifted: in one 80 by 40 at (100, 50), the rect (70,
    // 10, 90, 20) becomes (70, 10, 80, 20) and goes up as (170, 60, 180, 70).
    CRect inParent = rect.intersection(CRect(0, 0, getWidth(), getHeight()));
    if (inParent.isEmpty())
        return;
    inParent.offset(size.left, size.top);
    invalidRect(inParent);
}

} // namespace VSTGUI
