#include "vstgui/lib/cframe.h"

#include "vstgui/lib/iplatformframe.h"

namespace VSTGUI
{

namespace
{
constexpr int32_t kCircularKnobMode = 0;
}

CFrame::CFrame(const CRect& size) : CViewContainer(size) {}

CFrame::~CFrame()
{
    // The window goes first so that nothing is drawn from a half-destroyed tree.
    platformFrame.reset();
    notifyWillDelete();
    removeAll();
    timerTargets.clear();
}

void CFrame::setPlatformFrame(std::unique_ptr<IPlatformFrame> platform)
{
    platformFrame = std::move(platform);
    if (platformFrame)
        invalid();
}

void CFrame::setFocusView(CView* view)
{
    if (view == focusView)
        return;
    CView* old = focusView;
    focusView = view;
    if (old)
        old->looseFocus();
    if (focusView)
        focusView->takeFocus();
}

void CFrame::onViewRemoved(CView* view)
{
    for (CView* v = focusView; v; v = v->getParentView())
    {
        if (v == view)
        {
            focusView = nullptr;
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
    const auto snapshot = timerTargets;
    for (auto* target : snapshot)
    {
        if (std::find(timerTargets.begin(), timerTargets.end(), target) != timerTargets.end())
            target->onFrameTimer();
    }
}

CMouseEventResult CFrame::platformMouseDown(CPoint where, const CButtonState& buttons)
{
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

bool CFrame::platformKeyDown(VstKeyCode key)
{
    for (CView* v = focusView; v; v = v->getParentView())
    {
        if (v->onKeyDown(key) == 1)
            return true;
        if (v == this)
            break;
    }
    return false;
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
