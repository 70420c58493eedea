/*
 * Keeps a value within its limits and carries changes to the listeners. The setters only store;
 * applyNormalized and checkDefaultValue also redraw and call valueChanged, and only if the stored
 * value moved. beginEdit and endEdit count their nesting, so listeners hear one begin and one end
 * around the outermost pair.
 */
#include "vstgui/lib/controls/ccontrol.h"

#include "vstgui/lib/icontrollistener.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI
{

CControl::CControl(const CRect& size, IControlListener* listener, int32_t tag)
    : CView(size), listener(listener), tag(tag)
{
}

CControl::~CControl()
{
    // Listeners hear of the end before the control's own parts are gone.
    notifyWillDelete();
}

void CControl::setValue(float v)
{
    // NaN would slip through the clamp below, because its comparisons are all false.
    if (std::isnan(v))
        v = vmin;
    value = std::min(std::max(v, vmin), vmax);
}

void CControl::setValueNormalized(float normalized)
{
    if (std::isnan(normalized))
        normalized = 0.f;
    normalized = std::min(std::max(normalized, 0.f), 1.f);
    // With limits of 20 and 120, 0.25 gives 45.
    setValue(vmin + normalized * getRange());
}

float CControl::getValueNormalized() const
{
    const float range = getRange();
    // Equal limits would otherwise divide by zero.
    return range == 0.f ? 0.f : (value - vmin) / range;
}

void CControl::setTag(int32_t newTag)
{
    if (newTag == tag)
        return;
    // Listeners still read the old tag in this call and the new one in the second.
    forEachListener([this](IControlListener* l) { l->controlTagWillChange(this); });
    tag = newTag;
    forEachListener([this](IControlListener* l) { l->controlTagDidChange(this); });
}

void CControl::registerControlListener(IControlListener* l)
{
    if (l && std::find(subListeners.begin(), subListeners.end(), l) == subListeners.end())
        subListeners.push_back(l);
}

void CControl::unregisterControlListener(IControlListener* l)
{
    subListeners.erase(std::remove(subListeners.begin(), subListeners.end(), l),
                       subListeners.end());
}

// The main listener first, then the others in registration order; a listener that leaves
// during the call is not called afterwards.
template <typename Call> void CControl::forEachListener(Call call)
{
    if (listener)
        call(listener);
    // Iterating over a copy lets listeners register or leave during the call; one that registers
    // now is first called next time.
    const auto snapshot = subListeners;
    for (auto* l : snapshot)
    {
        if (std::find(subListeners.begin(), subListeners.end(), l) != subListeners.end())
            call(l);
    }
}

void CControl::valueChanged()
{
    forEachListener([this](IControlListener* l) { l->valueChanged(this); });
}

void CControl::beginEdit()
{
    if (editing++ == 0)
        forEachListener([this](IControlListener* l) { l->controlBeginEdit(this); });
}

void CControl::endEdit()
{
    // An end without a begin is ignored, so the count cannot go negative.
    if (editing == 0)
        return;
    if (--editing == 0)
        forEachListener([this](IControlListener* l) { l->controlEndEdit(this); });
}

bool CControl::checkDefaultValue(const CButtonState& buttons)
{
    // The modifiers must match exactly; a further one held down rules the gesture out.
    if (!buttons.isLeftButton() || buttons.getModifierState() != kDefaultValueModifier)
        return false;
    const float old = value;
    beginEdit();
    setValue(defaultValue);
    if (value != old)
    {
        invalid();
        valueChanged();
    }
    endEdit();
    return true;
}

void CControl::bounceValue()
{
    // setMin and setMax leave the value alone, so this clamps it to limits changed since.
    setValue(value);
}

void CControl::applyNormalized(float normalized)
{
    const float old = getValue();
    setValueNormalized(normalized);
    // Compared after clamping, so pushing further at a limit tells nobody.
    if (getValue() != old)
    {
        invalid();
        valueChanged();
    }
}

void CControl::nudge(float steps, bool fine, float fineDivisor)
{
    // The step is in normalized units: one notch at a wheelInc of 0.1 moves a tenth of the range,
    // and a hundredth with a fineDivisor of 10.
    float step = steps * wheelInc;
    if (fine)
        step /= fineDivisor;
    beginEdit();
    applyNormalized(getValueNormalized() + step);
    endEdit();
}

float CControl::arrowDirection(const VstKeyCode& keyCode)
{
    if (keyCode.virt == VKEY_UP || keyCode.virt == VKEY_RIGHT)
        return 1;
    if (keyCode.virt == VKEY_DOWN || keyCode.virt == VKEY_LEFT)
        return -1;
    return 0;
}

} // namespace VSTGUI
