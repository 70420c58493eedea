#pragma once

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/iviewlistener.h"

#include <functional>
#include <string>

namespace VSTGUI
{

class CTextEdit;

// Shows a value as text. Whoever binds it to something (e.g. a plug-in parameter) gives it the
// conversion; without one the value is printed with two decimals. Given the conversion back as
// well, it can be typed into: a double-click opens a text field in its place with the text it
// shows; Enter sets the value read from the typed text as one complete edit, and text that
// reads as no value changes nothing.
class CParamDisplay : public CControl
{
  public:
    using ValueToString = std::function<std::string(float value)>;
    // Answers false when the text reads as no value; else sets the normalized value it means.
    using StringToValue = std::function<bool(const std::string& text, float& normalized)>;

    explicit CParamDisplay(const CRect& size);
    ~CParamDisplay() override;

    void setValueToStringFunction(ValueToString f);
    std::string getDisplayText() const;
    // Null makes the display read-only again (and transparent to the mouse).
    void setStringToValueFunction(StringToValue f);

    // Opens the text field (a child of this display's parent, on top); false when it cannot.
    bool beginTextEdit();
    CTextEdit* getTextEdit() const { return textEdit; }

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
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

  protected:
    void drawBackgroundAndText(CDrawContext* context, const std::string& text);

  private:
    // Forgets the text field when it goes, whoever destroys it.
    struct TextEditWatch : ViewListenerAdapter
    {
        CParamDisplay* display = nullptr;
        void viewWillDelete(CView* view) override;
    };

    void commitTextEdit(const std::string& text);
    void endTextEdit();

    ValueToString valueToString;
    StringToValue stringToValue;
    CTextEdit* textEdit = nullptr;
    TextEditWatch textEditWatch;
    CFontDesc font;
    CColor fontColor{255, 255, 255, 255};
    CColor backColor{0, 0, 0, 0};
    CColor frameColor{0, 0, 0, 0};
    CHoriTxtAlign align = kCenterText;
};

} // namespace VSTGUI
