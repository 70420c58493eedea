/*
 * Declares a button whose state is not stored separately but derived from the control's value.
 * Drawing and toggling both ask isOn(), so a value set from elsewhere shows up and flips correctly
 * without further bookkeeping.
 */
#pragma once

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/controls/ccontrol.h"

#include <string>

namespace VSTGUI
{

// A switch: each click flips the value between its minimum and its maximum.
class COnOffButton : public CControl
{
  public:
    explicit COnOffButton(const CRect& size, IControlListener* listener = nullptr,
                          int32_t tag = -1);

    // Strictly above the middle counts as on: between 0 and 1, 0.5 is off and 0.51 is on.
    bool isOn() const { return getValue() > getMin() + getRange() / 2; }

    void setTitle(const std::string& t) { title = t; }
    const std::string& getTitle() const { return title; }
    void setFont(const CFontDesc& f) { font = f; }
    void setFontColor(const CColor& c) { fontColor = c; }
    void setOnColor(const CColor& c) { onColor = c; }
    const CColor& getOnColor() const { return onColor; }
    void setOffColor(const CColor& c) { offColor = c; }
    const CColor& getOffColor() const { return offColor; }
    void setFrameColor(const CColor& c) { frameColor = c; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;

  private:
    // Goes to the end opposite to what isOn() answers, so 0.7 between 0 and 1 drops to 0.
    void toggle();

    std::string title;
    CFontDesc font;
    CColor fontColor{255, 255, 255, 255};
    CColor onColor{230, 140, 40, 255};
    CColor offColor{70, 70, 70, 255};
    CColor frameColor{20, 20, 20, 255};
};

} // namespace VSTGUI
