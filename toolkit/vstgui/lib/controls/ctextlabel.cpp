/*
 * Keeps a text of its own and passes it to the inherited drawing, asking for a redraw only when
 * the text really changes.
 */
#include "vstgui/lib/controls/ctextlabel.h"

namespace VSTGUI
{

CTextLabel::CTextLabel(const CRect& size, UTF8StringPtr initialText) : CParamDisplay(size)
{
    setText(initialText);
}

void CTextLabel::setText(UTF8StringPtr newText)
{
    const std::string updated = newText ? newText : "";
    if (updated == text)
        return;
    text = updated;
    invalid();
}

void CTextLabel::draw(CDrawContext* context)
{
    drawBackgroundAndText(context, text);
}

} // namespace VSTGUI
