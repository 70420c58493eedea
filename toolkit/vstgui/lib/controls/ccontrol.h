#pragma once

#include "vstgui/lib/cview.h"

#include <vector>

namespace VSTGUI
{

class IControlListener;

// A view with a value between a minimum and a maximum (0..1 unless set), a tag naming what the
// value stands for, a main listener and any number of further listeners.
class CControl : public CView
{
  public:
    CControl(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1);
    ~CControl() override;

    virtual void setValue(float value);
    float getValue() const { return value; }
    virtual void setValueNormalized(float normalized);
    float getValueNormalized() const;
    void setMin(float v) { vmin = v; }
    float getMin() const { return vmin; }
    void setMax(float v) { vmax = v; }
    float getMax() const { return vmax; }
    float getRange() const { return vmax - vmin; }
    void setDefaultValue(float v) { defaultValue = v; }
    float getDefaultValue() const { return defaultValue; }
    void setWheelInc(float v) { wheelInc = v; }
    float getWheelInc() const { return wheelInc; }

    void setTag(int32_t tag);
    int32_t getTag() const { return tag; }

    void setListener(IControlListener* l) { listener = l; }
    IControlListener* getListener() const { return listener; }
    void registerControlListener(IControlListener* l);
    void unregisterControlListener(IControlListener* l);

    // Tells every listener that the value changed (the value is set already).
    virtual void valueChanged();
    virtual void beginEdit();
    virtual void endEdit();
    bool isEditing() const { return editing > 0; }

    // With the default-value gesture (left button plus the default-value modifier) the value
    // goes back to its default as one complete edit; answers whether that happened.
    bool checkDefaultValue(const CButtonState& buttons);

    // Keeps the value within min..max.
    void bounceValue();

  protected:
    template <typename Call> void forEachListener(Call call);

    // Sets the value and, when that changed it, redraws and tells the listeners.
    void applyNormalized(float normalized);
    // One wheel notch or arrow-key press as one complete edit: `steps` times wheelInc, or
    // `fineDivisor` times less for a fine step.
    void nudge(float steps, bool fine, float fineDivisor);
    // +1 for the up and right arrows, -1 for down and left, 0 for any other key.
    static float arrowDirection(const VstKeyCode& keyCode);

    float value = 0.f;
    float vmin = 0.f;
    float vmax = 1.f;
    float defaultValue = 0.5f;
    float wheelInc = 0.1f;

  private:
    IControlListener* listener;
    int32_t tag;
    int32_t editing = 0;
    std::vector<IControlListener*> subListeners;
};

} // namespace VSTGUI
