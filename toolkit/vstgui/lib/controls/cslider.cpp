/*
 * Turns presses, drags, wheel, arrow keys and timer ticks into normalized values and draws the
 * handle where the value puts it. A press is described by describePress(), and the rules of the
 * effective mode choose the drag origin kept in delta; valueAt() then measures later pointer
 * positions from it. In a ramping mode a press beside the handle lets onFrameTimer() walk the
 * handle to the pointer before the drag takes over. The beginEdit() of a press is matched by the
 * endEdit() in onMouseUp() or onMouseCancel().
 */
#include "vstgui/lib/controls/cslider.h"

#include "vstgui/lib/cdrawcontext.h"

#include <cmath>

namespace VSTGUI
{

CSliderBase::CSliderBase(const CRect& size, IControlListener* listener, int32_t tag, int32_t style)
    : CControl(size, listener, tag), style(style), mode(SliderModes::useGlobal())
{
    setWantsFocus(true);
}

void CSliderBase::setHandleSize(const CPoint& newSize)
{
    handleSize = newSize;
    handleSizeSet = true;
}

// The default is worked out on each call, so it follows the slider's size. With no offset, a
// horizontal slider of 100 by 20 gets a handle of 16 by 20, and one 40 wide gets a handle 10 long.
CPoint CSliderBase::getHandleSize() const
{
    if (handleSizeSet)
        return handleSize;
    if (isHorizontal())
        return {std::min<CCoord>(16, size.getWidth() / 4), size.getHeight() - 2 * offsetHandle.y};
    return {size.getWidth() - 2 * offsetHandle.x, std::min<CCoord>(16, size.getHeight() / 4)};
}

CSliderBase::~CSliderBase()
{
    // The frame must not keep a timer target that no longer exists.
    stopRamp();
}

void CSliderBase::setStyle(int32_t newStyle)
{
    style = newStyle;
    invalid();
}

// Just the flag of the slider's own axis counts: kBottom has no effect on a horizontal slider.
bool CSliderBase::isInverseStyle() const
{
    return isHorizontal() ? (style & kRight) != 0 : (style & kBottom) != 0;
}

// A slider 200 wide with a 16 wide handle and an offset of 2 has a travel of 200 - 16 - 4 = 180. A
// handle as long as the slider leaves zero or less, so callers that divide by this check it first.
CCoord CSliderBase::getTravelRange() const
{
    if (isHorizontal())
        return size.getWidth() - getHandleSize().x - 2 * offsetHandle.x;
    return size.getHeight() - getHandleSize().y - 2 * offsetHandle.y;
}

void CSliderBase::setSliderMode(int32_t newMode)
{
    // An index outside the table is ignored and the previous mode stays.
    if (newMode >= 0 && newMode < SliderModes::count())
        mode = newMode;
}

int32_t CSliderBase::getEffectiveSliderMode() const
{
    // Resolved at each call rather than stored, so a change of the global mode reaches the next
    // press; a drag under way keeps its delta.
    return SliderModes::rules(mode).followsGlobal ? SliderModes::getGlobalMode() : mode;
}

CRect CSliderBase::getHandleRect() const
{
    float v = getValueNormalized();
    // Positions count from the left or top, so an inverse slider is mirrored: at the maximum a
    // vertical one with kBottom has no travel and sits at the top.
    if (isInverseStyle())
        v = 1.f - v;
    // Whole units only: 0.337 of a travel of 180 is 60.66 and becomes 60.
    const CCoord travel = std::trunc(v * getTravelRange());
    if (isHorizontal())
    {
        const CCoord left = size.left + offsetHandle.x + travel;
        const CCoord top = size.top + offsetHandle.y;
        return {left, top, left + getHandleSize().x, top + getHandleSize().y};
    }
    const CCoord left = size.left + offsetHandle.x;
    const CCoord top = size.top + offsetHandle.y + travel;
    return {left, top, left + getHandleSize().x, top + getHandleSize().y};
}

SliderPress CSliderBase::describePress(const CPoint& where, const SliderModeRules& rules,
                                       CRect* handle) const
{
    SliderPress press;
    press.where = where;
    press.horizontal = isHorizontal();
    press.start = press.horizontal ? size.left + offsetHandle.x : size.top + offsetHandle.y;
    press.handleLength = press.horizontal ? getHandleSize().x : getHandleSize().y;
    // Modes that do not look at the handle get the geometry alone; the handle fields keep their
    // defaults and the caller's rectangle stays untouched.
    if (!rules.computesHandle)
        return press;
    const CRect rect = getHandleRect();
    press.handleComputed = true;
    press.handlePosition = press.horizontal ? rect.left : rect.top;
    press.insideHandle = rect.pointInside(where);
    if (handle)
        *handle = rect;
    return press;
}

CCoord CSliderBase::calculateDelta(const CPoint& where, CRect* handle) const
{
    const SliderModeRules& rules = SliderModes::rules(getEffectiveSliderMode());
    return rules.dragOrigin(describePress(where, rules, handle));
}

// Inverts getHandleRect(): with a delta of 10 and a travel of 180, a pointer at 55 gives 45 / 180
// = 0.25, or 0.75 on an inverse slider. The result is not limited to 0..1 here.
float CSliderBase::valueAt(const CPoint& where, const CButtonState& buttons) const
{
    const CCoord range = getTravelRange();
    const CCoord onAxis = isHorizontal() ? where.x : where.y;
    float v = range > 0 ? static_cast<float>((onAxis - delta) / range) : 0.f;
    if (isInverseStyle())
        v = 1.f - v;
    // Zoom shrinks the distance from the value at the press: starting at 0.5 with a factor of 10,
    // a pointer at 0.7 gives 0.52.
    if (buttons & kZoomModifier)
        v = startValue + (v - startValue) / zoomFactor;
    return v;
}

CMouseEventResult CSliderBase::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    const SliderModeRules& rules = SliderModes::rules(getEffectiveSliderMode());
    const SliderPress press = describePress(where, rules, nullptr);
    delta = rules.dragOrigin(press);

    // Both early exits come before beginEdit(), because no mouse-up will follow to close an edit.
    if (rules.refusesOutsideHandle && !press.insideHandle)
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    if ((!rules.defaultGestureInsideHandleOnly || press.insideHandle) && checkDefaultValue(buttons))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;

    startValue = getValueNormalized();
    lastPointer = where;
    lastButtons = buttons;
    dragging = true;
    beginEdit();
    // Without a ramp the press counts as the first move, which needs dragging and startValue
    // already set. With the zoom modifier held, the value waits for a real move.
    if (rules.rampsOutsideHandle && press.handleComputed && !press.insideHandle)
        startRamp();
    else if (!(buttons & kZoomModifier))
        onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CSliderBase::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!dragging)
        return kMouseEventNotHandled;
    // Recorded even while ramping, since the timer aims at the latest pointer position.
    lastPointer = where;
    lastButtons = buttons;
    if (!buttons.isLeftButton() || isRamping())
        return kMouseEventHandled;
    applyNormalized(valueAt(where, buttons));
    return kMouseEventHandled;
}

CMouseEventResult CSliderBase::onMouseUp(CPoint&, const CButtonState&)
{
    if (!dragging)
        return kMouseEventNotHandled;
    dragging = false;
    stopRamp();
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CSliderBase::onMouseCancel()
{
    if (!dragging)
        return kMouseEventNotHandled;
    dragging = false;
    stopRamp();
    // The value from before the press is restored inside the still open edit, so the edit ends
    // where it began.
    applyNormalized(startValue);
    endEdit();
    return kMouseEventHandled;
}

void CSliderBase::startRamp()
{
    if (rampFrame)
        return;
    // The frame is remembered so that stopRamp() unregisters from the same one. Without a frame no
    // ramp starts, isRamping() stays false and moves set the value directly.
    rampFrame = getFrame();
    if (rampFrame)
        rampFrame->registerTimerTarget(this);
}

void CSliderBase::stopRamp()
{
    if (!rampFrame)
        return;
    rampFrame->unregisterTimerTarget(this);
    rampFrame = nullptr;
}

// Moves the handle a step toward the pointer; once there, the drag follows the pointer as a
// free click would.
void CSliderBase::onFrameTimer()
{
    if (!dragging)
    {
        stopRamp();
        return;
    }
    // The target is the value that would centre the handle on the pointer, whatever the mode, so
    // the handle's present position is not needed.
    SliderModeRules centring;
    centring.computesHandle = false;
    const SliderPress press = describePress(lastPointer, centring, nullptr);
    const CCoord centred = centredHandleOrigin(press);
    const CCoord range = getTravelRange();
    const CCoord onAxis = isHorizontal() ? lastPointer.x : lastPointer.y;
    float target = range > 0 ? static_cast<float>((onAxis - centred) / range) : 0.f;
    if (isInverseStyle())
        target = 1.f - target;
    target = std::min(std::max(target, 0.f), 1.f);
    const float current = getValueNormalized();
    // The last step lands exactly on the target instead of swinging around it: from 0.40 to 0.45
    // the ticks give 0.42, 0.44 and then 0.45.
    if (std::fabs(target - current) <= kRampStep)
    {
        stopRamp();
        // The drag goes on from the centred handle, so the next move causes no jump.
        delta = centred;
        applyNormalized(target);
        return;
    }
    applyNormalized(current + (target > current ? kRampStep : -kRampStep));
}

bool CSliderBase::removed(CViewContainer* parent)
{
    // The timer has to stop before the slider leaves its frame.
    stopRamp();
    return CControl::removed(parent);
}

bool CSliderBase::onWheel(const CPoint&, const CMouseWheelAxis&, const float& distance,
                          const CButtonState& buttons)
{
    if (!getMouseEnabled())
        return false;
    nudge(distance, buttons & kZoomModifier, zoomFactor);
    return true;
}

int32_t CSliderBase::onKeyDown(VstKeyCode& keyCode)
{
    const float direction = arrowDirection(keyCode);
    // Zero means the key is no arrow; -1 leaves it to others.
    if (direction == 0)
        return -1;
    nudge(direction, keyCode.modifier & kZoomModifier, zoomFactor);
    return 1;
}

void CSliderBase::draw(CDrawContext* context)
{
    context->setFillColor(backColor);
    context->setFrameColor(frameColor);
    context->setLineWidth(1);
    context->drawRect(size, kDrawFilledAndStroked);

    const CRect handle = getHandleRect();
    CRect filled = size;
    filled.inset(2, 2);
    // The bar runs from the minimum's end to the middle of the handle, so an inverse slider fills
    // from the handle to the right or bottom.
    if (isHorizontal())
    {
        if (isInverseStyle())
            filled.left = std::max(filled.left, handle.left + handle.getWidth() / 2);
        else
            filled.right = std::min(filled.right, handle.left + handle.getWidth() / 2);
    }
    else
    {
        if (isInverseStyle())
            filled.top = std::max(filled.top, handle.top + handle.getHeight() / 2);
        else
            filled.bottom = std::min(filled.bottom, handle.top + handle.getHeight() / 2);
    }
    if (!filled.isEmpty())
    {
        context->setFillColor(valueColor);
        context->drawRect(filled, kDrawFilled);
    }
    context->setFillColor(handleColor);
    context->drawRoundRect(handle, 2, kDrawFilledAndStroked);
}

} // namespace VSTGUI
