#pragma once

#include "vstgui/lib/controls/ccontrol.h"

namespace VSTGUI
{

// How a knob follows the mouse; the numbers match the VST 3 host knob modes.
enum KnobMode : int32_t
{
    kCircularMode = 0,        // the value follows the pointer's angle around the centre
    kRelativCircularMode = 1, // turning around the centre changes the value by the angle turned
    kLinearMode = 2,          // dragging right or up raises the value
};

// A rotary control. The mode comes from the frame (which follows the host's setting); a knob
// outside a frame works in circular mode.
class CKnobBase : public CControl
{
  public:
    explicit CKnobBase(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1);

    // Angles in radians, clockwise on screen from the positive x axis.
    void setStartAngle(double angle) { startAngle = angle; }
    double getStartAngle() const { return startAngle; }
    void setRangeAngle(double angle) { rangeAngle = angle > 0 ? angle : rangeAngle; }
    double getRangeAngle() const { return rangeAngle; }
    void setZoomFactor(float factor) { zoomFactor = factor > 0 ? factor : 1.f; }
    float getZoomFactor() const { return zoomFactor; }
    // Pixels of linear drag that cover the whole range.
    void setLinearRange(CCoord pixels) { linearRange = pixels > 0 ? pixels : linearRange; }
    CCoord getLinearRange() const { return linearRange; }

    int32_t getEffectiveKnobMode() const;
    // The value whose indicator points at `where` (circular mode).
    float valueFromPoint(const CPoint& where) const;
    double angleOfPoint(const CPoint& where) const;

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;

  protected:
    double startAngle;
    double rangeAngle;
    float zoomFactor = 10.f;
    CCoord linearRange = 200;

  private:
    bool dragging = false;
    int32_t dragMode = kCircularMode;
    float startValue = 0;
    CPoint firstPoint;
    double lastAngle = 0;
    float relativeValue = 0;
};

class CKnob : public CKnobBase
{
  public:
    explicit CKnob(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1)
        : CKnobBase(size, listener, tag)
    {
    }

    void setBackColor(const CColor& c) { backColor = c; }
    void setCoronaColor(const CColor& c) { coronaColor = c; }
    const CColor& getCoronaColor() const { return coronaColor; }
    void setHandleColor(const CColor& c) { handleColor = c; }

    void draw(CDrawContext* context) override;

  private:
    CColor backColor{45, 45, 45, 255};
    CColor coronaColor{90, 140, 200, 255};
    CColor handleColor{230, 230, 230, 255};
};

} // namespace VSTGUI
