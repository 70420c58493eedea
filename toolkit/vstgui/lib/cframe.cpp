/*
 * Runs the root of a view tree: platform events become calls on the views, one view holds the
 * keyboard focus, and damaged areas are gathered for repainting. When the focus moves to another
 * view or its view is removed, updateKeyboardHold tells the platform if a text-taking view now has
 * the keys or has lost them. Damage passes through invalidChildRect, which grows the rect that
 * takeDirtyRect hands out and tells the platform window. Focus and timer callbacks may change the
 * very state they are called from, so the code checks again after them instead of relying on
 * earlier pointers.
 */
#include "vstgui/lib/cframe.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/iplatformframe.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI
{

namespace
{
constexpr int32_t kCircularKnobMode = 0;
// The focus mark: a ring just outside the focused view.
constexpr CCoord kFocusMarkGap = 2;
const CColor kFocusMarkColor{90, 170, 255, 255};
// A forwarded copy of a key arrives within the same turn of the host's event loop.
constexpr std::chrono::milliseconds kKeyCopyWindow{50};

// A negative inset grows the rect: a view from 10 to 50 gives 7 to 53. drawRect then puts its line
// at 8 and 52, and a 1.5 wide stroke centred there reaches 7.25 and 52.75, so invalidating this
// rect covers the whole mark.
CRect focusMarkRect(const CView& view)
{
    CRect ring = view.getFrameRect();
    ring.inset(-kFocusMarkGap - 1, -kFocusMarkGap - 1);
    return ring;
}

bool sameKey(const VstKeyCode& a, const VstKeyCode& b)
{
    return a.virt == b.virt && a.character == b.character && a.modifier == b.modifier;
}

// Parents come before their children. A hidden view takes its whole subtree out, while a visible
// one that does not qualify itself still has its children searched.
void collectFocusable(const CView* view, std::vector<CView*>& out)
{
    const auto* container = dynamic_cast<const CViewContainer*>(view);
    if (!container)
        return;
    for (size_t i = 0; i < container->getNbViews(); ++i)
    {
        CView* child = container->getView(i);
        if (!child->isVisible())
            continue;
        if (child->wantsFocusOnClick() && child->getMouseEnabled())
            out.push_back(child);
        collectFocusable(child, out);
    }
}
} // namespace

// Rounds up so that a part of a pixel still gets a whole one: 101 at scale 1.5 is 151.5 and gives
// 152, while 560 at 1.1 stays 616.
int scaledPixels(CCoord length, double scale)
{
    // A product that misses an integer only by rounding noise (560 x 1.1) is not given an extra
    // pixel.
    return static_cast<int>(std::ceil(length * scale - 1e-6));
}

CFrame::CFrame(const CRect& size) : CViewContainer(size) {}

CFrame::~CFrame()
{
    // The window goes first so that nothing is drawn from a half-destroyed tree.
    platformFrame.reset();
    notifyWillDelete();
    // The children leave while the frame's own members still exist; by the time a base class
    // destructor runs, focusView and timerTargets are gone.
    removeAll();
    timerTargets.clear();
}

void CFrame::setPlatformFrame(std::unique_ptr<IPlatformFrame> platform)
{
    platformFrame = std::move(platform);
    // A new window has shown nothing yet, so the whole frame is marked as damaged.
    if (platformFrame)
        invalid();
}

void CFrame::setScaleFactor(double factor)
{
    // Written as a negation so that NaN, for which every comparison is false, is refused along
    // with zero and negative factors.
    if (!(factor > 0) || !std::isfinite(factor) || factor == scaleFactor)
        return;
    // Set before setSize, so that a platform asking for the device size during that call gets the
    // new one.
    scaleFactor = factor;
    if (platformFrame)
        platformFrame->setSize(CRect(0, 0, getWidth(), getHeight()));
    invalid();
}

int CFrame::getDeviceWidth() const
{
    // Never below one pixel, even for a frame of zero width.
    return std::max(1, scaledPixels(getWidth(), scaleFactor));
}

int CFrame::getDeviceHeight() const
{
    return std::max(1, scaledPixels(getHeight(), scaleFactor));
}

CPoint CFrame::deviceToFrame(const CPoint& devicePoint) const
{
    return {devicePoint.x / scaleFactor, devicePoint.y / scaleFactor};
}

CRect CFrame::deviceToFrame(const CRect& deviceRect) const
{
    return {deviceRect.left / scaleFactor, deviceRect.top / scaleFactor,
            deviceRect.right / scaleFactor, deviceRect.bottom / scaleFactor};
}

CRect CFrame::frameToDevice(const CRect& rect) const
{
    // At scale 1.5 an edge pair of 3 and 5 maps to 4.5 and 7.5 and becomes 4 and 8, so pixels
    // covered only in part are included.
    return {std::floor(rect.left * scaleFactor), std::floor(rect.top * scaleFactor),
            std::ceil(rect.right * scaleFactor), std::ceil(rect.bottom * scaleFactor)};
}

void CFrame::setFocusView(CView* view)
{
    moveFocus(view, false);
}

void CFrame::moveFocus(CView* view, bool marked)
{
    // A view given the focus wants the keys, also when it had the focus already.
    if (view && !keyboardFocus && platformFrame)
        platformFrame->requestKeyboardFocus();
    // No focus callbacks run when the view stays the same; only the mark may change, as when a
    // click lands on a view reached by Tab.
    if (view == focusView)
    {
        if (marked != focusMarked)
        {
            focusMarked = marked;
            invalidFocusView();
        }
        return;
    }
    // invalidFocusView works on the current focusView, so it runs once before the switch for the
    // old ring and once after it for the new.
    invalidFocusView();
    CView* old = focusView;
    focusView = view;
    focusMarked = marked && view;
    invalidFocusView();
    if (old)
        old->looseFocus(); // may end an edit and take its field away
    // looseFocus may have removed `view` or moved the focus again. The pointer is only compared
    // here, and takeFocus is called only if the view is still the focus.
    if (focusView && focusView == view)
        focusView->takeFocus();
    updateKeyboardHold();
}

void CFrame::updateKeyboardHold()
{
    // Read from the present focusView, so the result is right even after a nested focus change.
    // The platform hears of transitions only.
    const bool wanted = focusView && focusView->takesTextInput();
    if (wanted == keyboardHeld)
        return;
    keyboardHeld = wanted;
    if (platformFrame)
        platformFrame->holdKeyboard(wanted);
}

std::vector<CView*> CFrame::focusableViews() const
{
    std::vector<CView*> views;
    collectFocusable(this, views);
    return views;
}

void CFrame::focusFirstView()
{
    const auto views = focusableViews();
    if (!views.empty())
        moveFocus(views.front(), true);
}

void CFrame::focusLastView()
{
    const auto views = focusableViews();
    if (!views.empty())
        moveFocus(views.back(), true);
}

void CFrame::advanceFocus(bool forward)
{
    const auto views = focusableViews();
    if (views.empty())
        return;
    // With views A, B and C and the focus on C, Shift + Tab picks B. Tab finds no next view, so
    // the platform is offered the keyboard, and if it declines the focus wraps to A. Without a
    // focus view in the list, Tab starts at A and Shift + Tab at C.
    const auto at = std::find(views.begin(), views.end(), focusView);
    if (at == views.end())
        return forward ? focusFirstView() : focusLastView();
    const bool pastTheEnd = forward ? at + 1 == views.end() : at == views.begin();
    // Picked before finishTextInput, which may remove the focused view and with it the place to
    // count from.
    CView* next = pastTheEnd ? nullptr : forward ? *(at + 1) : *(at - 1);
    if (focusView->takesTextInput())
    {
        // Tab leaves a field with what was typed taken, as desktop forms do; the field goes away
        // with it, and the keys move on from where it stood.
        focusView->finishTextInput();
        // Collected afresh because ending the edit can change the tree; `next` is looked up by
        // address and not used if it has gone.
        const auto left = focusableViews();
        if (next && std::find(left.begin(), left.end(), next) == left.end())
            return forward ? focusFirstView() : focusLastView();
    }
    if (next)
        return moveFocus(next, true);
    if (platformFrame && platformFrame->handBackKeyboard(forward))
        return moveFocus(nullptr, false);
    forward ? focusFirstView() : focusLastView();
}

bool CFrame::isFocusMarked() const
{
    return focusMarked && focusView && keyboardFocus && windowActive &&
           !focusView->takesTextInput();
}

void CFrame::invalidFocusView()
{
    if (focusView)
        invalidChildRect(focusMarkRect(*focusView));
}

void CFrame::setKeyboardFocus(bool state)
{
    if (state == keyboardFocus)
        return;
    keyboardFocus = state;
    invalidFocusView();
}

void CFrame::setWindowActive(bool state)
{
    if (state == windowActive)
        return;
    windowActive = state;
    invalidFocusView();
}

void CFrame::onViewRemoved(CView* view)
{
    // Walking up from the focus view also catches the removal of a container around it. The focus
    // is dropped without calling looseFocus.
    for (CView* v = focusView; v; v = v->getParentView())
    {
        if (v == view)
        {
            invalidFocusView();
            focusView = nullptr;
            focusMarked = false;
            updateKeyboardHold();
            break;
        }
    }
}

int32_t CFrame::getKnobMode() const
{
    return knobModeSource ? knobModeSource() : kCircularKnobMode;
}

void CFrame::registerTimerTarget(ITimerTarget* target)
{
    if (target && std::find(timerTargets.begin(), timerTargets.end(), target) == timerTargets.end())
        timerTargets.push_back(target);
}

void CFrame::unregisterTimerTarget(ITimerTarget* target)
{
    timerTargets.erase(std::remove(timerTargets.begin(), timerTargets.end(), target),
                       timerTargets.end());
}

void CFrame::onTimer()
{
    // The copy keeps the loop valid when targets come or go during a tick. One that has left is
    // skipped, as it may no longer exist, and one that joins waits for the next tick.
    const auto snapshot = timerTargets;
    for (auto* target : snapshot)
    {
        if (std::find(timerTargets.begin(), timerTargets.end(), target) != timerTargets.end())
            target->onFrameTimer();
    }
}

CMouseEventResult CFrame::platformMouseDown(CPoint where, const CButtonState& buttons)
{
    // A press outside the view being typed into ends the typing before anything else.
    if (focusView && focusView->losesFocusOnClickOutside() &&
        !focusView->getFrameRect().pointInside(where))
        setFocusView(nullptr);
    // A press while another drag is open (a second button) ends that drag first.
    if (getMouseDownView())
        onMouseCancel();
    return onMouseDown(where, buttons);
}

CMouseEventResult CFrame::platformMouseMoved(CPoint where, const CButtonState& buttons)
{
    return onMouseMoved(where, buttons);
}

CMouseEventResult CFrame::platformMouseUp(CPoint where, const CButtonState& buttons)
{
    return onMouseUp(where, buttons);
}

bool CFrame::platformWheel(CPoint where, CMouseWheelAxis axis, float distance,
                           const CButtonState& buttons)
{
    return onWheel(where, axis, distance, buttons);
}

// Each source has its own slot, 0 for the window and 1 for the host, and a key is compared only
// with the other source's slot, so repeats from one source all count. Example: a key from the
// window fills slot 0; the same key from the host 10 ms later matches, empties slot 0 and is
// reported as a copy.
bool CFrame::isCopyOfLastKey(const VstKeyCode& key, KeySource source)
{
    const auto now = std::chrono::steady_clock::now();
    ReceivedKey& other = lastKey[source == KeySource::window ? 1 : 0];
    const bool copy = other.valid && sameKey(other.key, key) && now - other.when < kKeyCopyWindow;
    // One copy per key press: a third arrival is a key of its own.
    other.valid = false;
    // A copy is stored as not valid, or the next press from the other source could be mistaken for
    // a copy of it.
    lastKey[source == KeySource::window ? 0 : 1] = {key, now, !copy};
    return copy;
}

bool CFrame::platformKeyDown(VstKeyCode key, KeySource source)
{
    // A copy is answered as handled without reaching any view, since the first arrival has already
    // been acted on.
    if (isCopyOfLastKey(key, source))
        return true;
    // The key climbs from the focus view through its parents and ends with the frame itself; the
    // first to answer 1 stops it.
    for (CView* v = focusView; v; v = v->getParentView())
    {
        if (v->onKeyDown(key) == 1)
            return true;
        if (v == this)
            break;
    }
    // Views are asked first, so one that uses Tab itself keeps it. With Control or Alt held, Tab
    // is left unhandled.
    if (key.virt == VKEY_TAB && (key.modifier & (kControl | kAlt)) == 0)
    {
        advanceFocus((key.modifier & kShift) == 0);
        return true;
    }
    return false;
}

void CFrame::setClipboardText(const std::string& utf8)
{
    if (platformFrame)
        platformFrame->setClipboardText(utf8);
}

void CFrame::requestPaste()
{
    if (platformFrame)
        platformFrame->requestClipboardText();
}

void CFrame::platformPaste(const std::string& utf8)
{
    // The text arrives separately from the request, and the focus may have moved by then; without
    // a text-taking focus view it is dropped.
    if (focusView && focusView->takesTextInput())
        focusView->onPaste(utf8);
}

void CFrame::drawRect(CDrawContext* context, const CRect& updateRect)
{
    // The children are painted first so that the ring lies on top of them.
    CViewContainer::drawRect(context, updateRect);
    if (!isFocusMarked())
        return;
    context->saveGlobalState();
    context->clipRect(updateRect);
    CRect ring = focusMarkRect(*focusView);
    ring.inset(1, 1); // the ring's line lies inside the area it invalidates
    context->setFrameColor(kFocusMarkColor);
    context->setLineWidth(1.5);
    context->drawRect(ring, kDrawStroked);
    context->restoreGlobalState();
}

void CFrame::invalid()
{
    invalidChildRect(CRect(0, 0, getWidth(), getHeight()));
}

void CFrame::invalidChildRect(const CRect& rect)
{
    const CRect clipped = rect.intersection(CRect(0, 0, getWidth(), getHeight()));
    if (clipped.isEmpty())
        return;
    // The damage is kept as one enclosing rect, so two small areas in opposite corners add up to
    // nearly the whole frame; the platform is told only of the new part.
    dirty = dirty.unite(clipped);
    if (platformFrame)
        platformFrame->invalidRect(clipped);
}

CRect CFrame::takeDirtyRect()
{
    const CRect result = dirty;
    dirty = {};
    return result;
}

} // namespace VSTGUI
