#pragma once

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/controls/slidermodes.h"

namespace VSTGUI
{

// Orientation and the end where the minimum lies.
enum CSliderStyle : int32_t
{
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
    kLeft = 1 << 2,
    kRight = 1 << 3,
    kTop = 1 << 4,
    kBottom = 1 << 5,
};

// A handle travelling along one axis. What a press does depends on the slider's mouse mode
// (see SliderModes); a drag then sets the value from the pointer's distance to the drag origin.
class CSliderBase : public CControl, public ITimerTarget
{
  public:
    CSliderBase(const CRect& size, IControlListener* listener, int32_t tag, int32_t style);
    ~CSliderBase() override;

    void setStyle(int32_t style);
    int32_t getStyle() const { return style; }
    bool isHorizontal() const { return (style & kVertical) == 0; }
    // Set when the minimum lies at the right or bottom end.
    bool isInverseStyle() const;

    void setOffsetHandle(const CPoint& offset) { offsetHandle = offset; }
    const CPoint& getOffsetHandle() const { return offsetHandle; }
    void setHandleSize(const CPoint& newSize);
    // Unless set, the handle spans the slider across its axis and is at most 16 units long.
    CPoint getHandleSize() const;
    // Back to the default handle for the slider's size and orientation.
    void resetHandleSize() { handleSizeSet = false; }
    // How far the handle travels from minimum to maximum.
    CCoord getTravelRange() const;
    void setZoomFactor(float factor) { zoomFactor = factor > 0 ? factor : 1.f; }
    float getZoomFactor() const { return zoomFactor; }

    void setSliderMode(int32_t mode);
    int32_t getSliderMode() const { return mode; }
    int32_t getEffectiveSliderMode() const;
    static void setGlobalMode(int32_t mode) { SliderModes::setGlobalMode(mode); }
    static int32_t getGlobalMode() { return SliderModes::getGlobalMode(); }

    // Where the handle is drawn for the current value (parent coordinates).
    CRect getHandleRect() const;
    // The drag origin for a press at `where` under the effective mode; fills `handle` when the
    // mode looks at the handle and `handle` is given.
    CCoord calculateDelta(const CPoint& where, CRect* handle = nullptr) const;
    bool isRamping() const { return rampFrame != nullptr; }

    void setBackColor(const CColor& c) { backColor = c; }
    const CColor& getBackColor() const { return backColor; }
    void setValueColor(const CColor& c) { valueColor = c; }
    void setHandleColor(const CColor& c) { handleColor = c; }
    void setFrameColor(const CColor& c) { frameColor = c; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;
    bool removed(CViewContainer* parent) override;
    void onFrameTimer() override;

    // How far the ramp moves the value per timer tick (normalized).
    static constexpr float kRampStep = 0.02f;

  private:
    SliderPress describePress(const CPoint& where, const SliderModeRules& rules,
                              CRect* handle) const;
    float valueAt(const CPoint& where, const CButtonState& buttons) const;
    void startRamp();
    void stopRamp();

    int32_t style;
    int32_t mode;
    CPoint offsetHandle;
    CPoint handleSize;
    bool handleSizeSet = false;
    float zoomFactor = 10.f;
    // Drag state, from one press to the next.
    CCoord delta = 0;
    float startValue = 0;
    bool dragging = false;
    CPoint lastPointer;
    CButtonState lastButtons;
    CFrame* rampFrame = nullptr;

    CColor backColor{40, 40, 40, 255};
    CColor valueColor{90, 140, 200, 255};
    CColor handleColor{220, 220, 220, 255};
    CColor frameColor{15, 15, 15, 255};
};

// A slider whose orientation comes from its style; horizontal with the minimum at the left
// unless told otherwise.
class CSlider : public CSliderBase
{
  public:
    CSlider(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
            int32_t style = kHorizontal | kLeft)
        : CSliderBase(size, listener, tag, style)
    {
    }
};

class CHorizontalSlider : public CSlider
{
  public:
    CHorizontalSlider(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1)
        : CSlider(size, listener, tag, kHorizontal | kLeft)
    {
    }
};

// Its minimum lies at the bottom.
class CVerticalSlider : public CSlider
{
  public:
    CVerticalSlider(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1)
        : CSlider(size, listener, tag, kVertical | kBottom)
    {
    }
};

} // namespace VSTGUI
