#include "vstgui/lib/controls/cparamdisplay.h"

#include <cstdio>

namespace VSTGUI
{

CParamDisplay::CParamDisplay(const CRect& size) : CControl(size)
{
    setMouseEnabled(false);
}

void CParamDisplay::setValueToStringFunction(ValueToString f)
{
    valueToString = std::move(f);
    invalid();
}

std::string CParamDisplay::getDisplayText() const
{
    if (valueToString)
        return valueToString(getValue());
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", getValue());
    return buffer;
}

void CParamDisplay::drawBackgroundAndText(CDrawContext* context, const std::string& text)
{
    if (backColor.alpha != 0)
    {
        context->setFillColor(backColor);
        context->drawRect(size, kDrawFilled);
    }
    if (frameColor.alpha != 0)
    {
        context->setFrameColor(frameColor);
        context->setLineWidth(1);
        context->drawRect(size, kDrawStroked);
    }
    context->setFont(font);
    context->setFontColor(fontColor);
    context->drawString(text, size, align);
}

void CParamDisplay::draw(CDrawContext* context)
{
    drawBackgroundAndText(context, getDisplayText());
}

} // namespace VSTGUI
