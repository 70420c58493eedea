/*
 * Draws a two-state button and flips it on a left click inside it or on Return without modifiers.
 * Both inputs end in toggle(), which wraps the change in one beginEdit/endEdit pair, so a flip is
 * one complete edit.
 */
#include "vstgui/lib/controls/conoffbutton.h"

namespace VSTGUI
{

COnOffButton::COnOffButton(const CRect& size, IControlListener* listener, int32_t tag)
    : CControl(size, listener, tag)
{
    setDefaultValue(0.f);
    setWantsFocus(true);
}

void COnOffButton::draw(CDrawContext* context)
{
    CRect r = size;
    r.inset(1, 1);
    context->setFillColor(isOn() ? onColor : offColor);
    context->setFrameColor(frameColor);
    context->setLineWidth(1);
    // The corner radius is capped at half the height: a rectangle 6 units high gets 3 instead of
    // 4.
    context->drawRoundRect(r, std::min<CCoord>(4, r.getHeight() / 2), kDrawFilledAndStroked);
    context->setFont(font);
    context->setFontColor(fontColor);
    context->drawString(title, r, kCenterText);
}

void COnOffButton::toggle()
{
    beginEdit();
    setValue(isOn() ? getMin() : getMax());
    invalid();
    valueChanged();
    endEdit();
}

CMouseEventResult COnOffButton::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton() || !size.pointInside(where))
        return kMouseEventNotHandled;
    // A press taken as the default-value gesture must not flip the button as well.
    if (!checkDefaultValue(buttons))
        toggle();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

int32_t COnOffButton::onKeyDown(VstKeyCode& keyCode)
{
    if (keyCode.virt != VKEY_RETURN || keyCode.modifier != 0)
        return -1;
    toggle();
    return 1;
}

} // namespace VSTGUI
