#pragma once

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/controls/ccontrol.h"

#include <functional>
#include <string>

namespace VSTGUI
{

// Shows a value as text. Whoever binds it to something (e.g. a plug-in parameter) gives it the
// conversion; without one the value is printed with two decimals.
class CParamDisplay : public CControl
{
  public:
    using ValueToString = std::function<std::string(float value)>;

    explicit CParamDisplay(const CRect& size);

    void setValueToStringFunction(ValueToString f);
    std::string getDisplayText() const;

    void setFont(const CFontDesc& f) { font = f; }
    const CFontDesc& getFont() const { return font; }
    void setFontColor(const CColor& c) { fontColor = c; }
    const CColor& getFontColor() const { return fontColor; }
    void setBackColor(const CColor& c) { backColor = c; }
    const CColor& getBackColor() const { return backColor; }
    void setFrameColor(const CColor& c) { frameColor = c; }
    const CColor& getFrameColor() const { return frameColor; }
    void setHoriAlign(CHoriTxtAlign a) { align = a; }
    CHoriTxtAlign getHoriAlign() const { return align; }

    void draw(CDrawContext* context) override;

  protected:
    void drawBackgroundAndText(CDrawContext* context, const std::string& text);

  private:
    ValueToString valueToString;
    CFontDesc font;
    CColor fontColor{255, 255, 255, 255};
    CColor backColor{0, 0, 0, 0};
    CColor frameColor{0, 0, 0, 0};
    CHoriTxtAlign align = kCenterText;
};

} // namespace VSTGUI
