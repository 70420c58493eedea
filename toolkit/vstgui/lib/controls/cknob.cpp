/*
 * Turns drags, wheel notches and arrow keys into edits of a knob's value, and draws the knob. A
 * press fixes the mode, starting value and starting angle and opens an edit; moves work from that
 * state; release closes the edit, and cancel first puts the starting value back. Angles are
 * radians growing clockwise on screen, and the value maps onto rangeAngle counted from startAngle.
 * The wheel and arrow keys do not use the drag state: each step is a complete edit.
 */
#include "vstgui/lib/controls/cknob.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"

#include <cmath>

namespace VSTGUI
{

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
} // namespace

// By default the travel runs clockwise from bottom left to bottom right.
CKnobBase::CKnobBase(const CRect& size, IControlListener* listener, int32_t tag)
    : CControl(size, listener, tag), startAngle(0.75 * kPi), rangeAngle(1.5 * kPi)
{
    setWantsFocus(true);
}

int32_t CKnobBase::getEffectiveKnobMode() const
{
    const CFrame* frame = getFrame();
    const int32_t mode = frame ? frame->getKnobMode() : kCircularMode;
    // A mode outside the known range falls back to circular, as does a knob without a frame.
    return mode >= kCircularMode && mode <= kLinearMode ? mode : kCircularMode;
}

double CKnobBase::angleOfPoint(const CPoint& where) const
{
    const CPoint centre = size.getCenter();
    return std::atan2(where.y - centre.y, where.x - centre.x);
}

float CKnobBase::valueFromPoint(const CPoint& where) const
{
    // Example in degrees, with the default start of 135 and range of 270: a point straight above
    // the centre is at -90, which gives -225, wraps to 135 and yields 0.5.
    double travelled = std::fmod(angleOfPoint(where) - startAngle, kTwoPi);
    if (travelled < 0)
        travelled += kTwoPi;
    // The default gap is 90 degrees wide: a travel of 300 is 30 past the end and gives 1, while
    // 340 is 70 past it and gives 0.
    if (travelled <= rangeAngle)
        return static_cast<float>(travelled / rangeAngle);
    // In the gap between the ends: the nearer end wins.
    return travelled - rangeAngle < (kTwoPi - rangeAngle) / 2 ? 1.f : 0.f;
}

CMouseEventResult CKnobBase::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    if (checkDefaultValue(buttons))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // Kept for the whole drag, so a changed mode setting takes effect with the next press.
    dragMode = getEffectiveKnobMode();
    startValue = getValueNormalized();
    relativeValue = startValue;
    firstPoint = where;
    lastAngle = angleOfPoint(where);
    dragging = true;
    // Opened before the value can jump to the pointer, so that this first change belongs to the
    // edit.
    beginEdit();
    if (dragMode == kCircularMode && !(buttons & kZoomModifier))
        applyNormalized(valueFromPoint(where));
    return kMouseEventHandled;
}

CMouseEventResult CKnobBase::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!dragging)
        return kMouseEventNotHandled;
    // The drag stays open here; only release or cancel ends it.
    if (!buttons.isLeftButton())
        return kMouseEventHandled;
    const float zoom = (buttons & kZoomModifier) ? zoomFactor : 1.f;
    float v = startValue;
    switch (dragMode)
    {
    case kLinearMode:
    {
        // Screen y grows downward, so moving right and moving up both raise the value: 10 right
        // and 20 up count as 30.
        const CCoord travelled = (where.x - firstPoint.x) - (where.y - firstPoint.y);
        v = startValue + static_cast<float>(travelled / (linearRange * zoom));
        break;
    }
    case kRelativCircularMode:
    {
        const double angle = angleOfPoint(where);
        // atan2 jumps at half a turn: going from 170 to -170 degrees reads as -340 and is
        // corrected to 20.
        double turned = angle - lastAngle;
        if (turned > kPi)
            turned -= kTwoPi;
        else if (turned < -kPi)
            turned += kTwoPi;
        lastAngle = angle;
        relativeValue += static_cast<float>(turned / rangeAngle) / zoom;
        // Clamped at every move, so turning past an end is not stored up and turning back acts at
        // once.
        relativeValue = std::min(std::max(relativeValue, 0.f), 1.f);
        v = relativeValue;
        break;
    }
    default:
        // Zoom shrinks the distance from the starting value: from 0.2 towards 0.7 with a zoom of
        // 10 gives 0.25.
        v = startValue + (valueFromPoint(where) - startValue) / zoom;
        break;
    }
    applyNormalized(v);
    return kMouseEventHandled;
}

CMouseEventResult CKnobBase::onMouseUp(CPoint&, const CButtonState&)
{
    if (!dragging)
        return kMouseEventNotHandled;
    dragging = false;
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CKnobBase::onMouseCancel()
{
    if (!dragging)
        return kMouseEventNotHandled;
    dragging = false;
    // Restored before endEdit, so listeners hear of the return within the same edit.
    applyNormalized(startValue);
    endEdit();
    return kMouseEventHandled;
}

bool CKnobBase::onWheel(const CPoint&, const CMouseWheelAxis&, const float& distance,
                        const CButtonState& buttons)
{
    if (!getMouseEnabled())
        return false;
    nudge(distance, buttons & kZoomModifier, zoomFactor);
    return true;
}

int32_t CKnobBase::onKeyDown(VstKeyCode& keyCode)
{
    const float direction = arrowDirection(keyCode);
    // Any answer but 1 lets CFrame::platformKeyDown offer the key to the parent views.
    if (direction == 0)
        return -1;
    nudge(direction, keyCode.modifier & kZoomModifier, zoomFactor);
    return 1;
}

void CKnob::draw(CDrawContext* context)
{
    // For a 40 x 40 knob the diameter is 36. The corona, of radius 15.5 and 3 wide, spans 14 to 17
    // when its stroke is centred, and the handle runs from 3.9 to 13, just inside it.
    const CCoord diameter = std::min(size.getWidth(), size.getHeight()) - 4;
    const CPoint centre = size.getCenter();
    const CRect circle(centre.x - diameter / 2, centre.y - diameter / 2, centre.x + diameter / 2,
                       centre.y + diameter / 2);
    context->setFillColor(backColor);
    context->setFrameColor(CColor{15, 15, 15, 255});
    context->setLineWidth(1);
    context->drawEllipse(circle, kDrawFilledAndStroked);

    const double angle = startAngle + getValueNormalized() * rangeAngle;
    CRect corona = circle;
    corona.inset(2.5, 2.5);
    context->setFrameColor(coronaColor);
    context->setLineWidth(3);
    context->drawArc(corona, startAngle, angle);

    const CCoord radius = diameter / 2 - 5;
    context->setFrameColor(handleColor);
    context->setLineWidth(2.5);
    context->drawLine(
        {centre.x + std::cos(angle) * radius * 0.3, centre.y + std::sin(angle) * radius * 0.3},
        {centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius});
}

} // namespace VSTGUI
