/*
 * Prints a value as text and, when a string conversion is set, lets a double-click replace it with
 * a temporary text field. The field reports back through two callbacks: commit converts the text
 * and applies it as an edit, cancel just closes the field. The textEdit pointer tells whether a
 * field is open; endTextEdit() clears it, as does the watch when the field is destroyed by someone
 * else.
 */
#include "vstgui/lib/controls/cparamdisplay.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/ctextedit.h"

#include <cstdio>

namespace VSTGUI
{

CParamDisplay::CParamDisplay(const CRect& size) : CControl(size)
{
    setMouseEnabled(false);
    textEditWatch.display = this;
}

CParamDisplay::~CParamDisplay()
{
    // The open field's callbacks capture this display and its listener is a member here, so the
    // field must go first.
    endTextEdit();
}

void CParamDisplay::TextEditWatch::viewWillDelete(CView* view)
{
    if (display->textEdit == view)
        display->textEdit = nullptr;
}

void CParamDisplay::setStringToValueFunction(StringToValue f)
{
    stringToValue = std::move(f);
    setMouseEnabled(stringToValue != nullptr);
    if (!stringToValue)
        endTextEdit();
}

CMouseEventResult CParamDisplay::onMouseDown(CPoint&, const CButtonState& buttons)
{
    if (!buttons.isLeftButton() || !buttons.isDoubleClick() || !beginTextEdit())
        return kMouseEventNotHandled;
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool CParamDisplay::beginTextEdit()
{
    CViewContainer* parent = getParentView();
    CFrame* frame = getFrame();
    // The check of textEdit keeps a second field from opening over the first.
    if (!stringToValue || textEdit || !parent || !frame || !isVisible())
        return false;
    auto* edit = new CTextEdit(size, getDisplayText());
    edit->setFont(font);
    edit->setCommitFunction([this](const std::string& text) { commitTextEdit(text); });
    edit->setCancelFunction([this] { endTextEdit(); });
    edit->registerViewListener(&textEditWatch);
    textEdit = edit;
    // Right after the display, so that the field stands where the value does in the Tab order.
    parent->addView(edit, parent->getViewAfter(this));
    frame->setFocusView(edit);
    return true;
}

void CParamDisplay::endTextEdit()
{
    CTextEdit* edit = textEdit;
    if (!edit)
        return;
    // Cleared before the removal, so that a cancel callback fired while the field goes finds
    // nothing left to close.
    textEdit = nullptr;
    edit->unregisterViewListener(&textEditWatch);
    if (CViewContainer* parent = edit->getParentView())
        parent->removeView(edit, true);
    else
        delete edit;
}

void CParamDisplay::commitTextEdit(const std::string& text)
{
    float normalized = 0.f;
    const bool accepted = stringToValue && stringToValue(text, normalized);
    // This destroys the field, yet text stays valid, because CTextEdit passes a local copy of what
    // was typed.
    endTextEdit();
    if (!accepted)
        return;
    // The same value again is no edit for anyone to hear of.
    const float old = value;
    // A trial run: the value is set to learn what the control makes of it, then put back, so that
    // beginEdit() still sees the old value and the change happens inside the edit.
    setValueNormalized(normalized);
    const bool changes = value != old;
    value = old;
    if (!changes)
        return;
    beginEdit();
    applyNormalized(normalized);
    endEdit();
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
