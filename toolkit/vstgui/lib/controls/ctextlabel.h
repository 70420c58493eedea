#pragma once

#include "vstgui/lib/controls/cparamdisplay.h"

#include <string>

namespace VSTGUI
{

// Shows a fixed UTF-8 text instead of a value.
class CTextLabel : public CParamDisplay
{
  public:
    CTextLabel(const CRect& size, UTF8StringPtr text = nullptr);

    // Null clears the text.
    void setText(UTF8StringPtr text);
    const std::string& getText() const { return text; }

    void draw(CDrawContext* context) override;

  private:
    std::string text;
};

} // namespace VSTGUI
