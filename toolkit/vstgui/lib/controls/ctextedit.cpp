/*
 * A one-line UTF-8 text field that edits a string by keys and paste and reports its end through a
 * commit or a cancel callback. Typed and pasted characters both pass isTypedCharacter() and
 * insert(), while caret is a byte offset kept on character boundaries. The selection is all or
 * nothing, held in allSelected. The first commit or cancel sets finished, after which keys and
 * pastes are ignored; its callback may destroy the field, so nothing may touch members afterwards.
 */
#include "vstgui/lib/controls/ctextedit.h"

#include "vstgui/lib/cframe.h"

namespace VSTGUI
{

namespace
{

constexpr CCoord kTextInset = 3;

// Bytes after the first in a UTF-8 character have the form 10xxxxxx: 0xA9 & 0xC0 is 0x80, whereas
// the lead byte 0xC3 gives 0xC0.
bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offsets of the neighbouring character boundaries in UTF-8 text: the caret and erasing
// never split a character.
size_t previousBoundary(const std::string& text, size_t pos)
{
    if (pos == 0)
        return 0;
    --pos;
    // In the bytes 61 C3 A9, going back from 3 skips A9 and stops at 1, where the two-byte
    // character begins.
    while (pos > 0 && isContinuationByte(text[pos]))
        --pos;
    return pos;
}

size_t nextBoundary(const std::string& text, size_t pos)
{
    if (pos >= text.size())
        return text.size();
    ++pos;
    // The mirror case: in 61 C3 A9, going on from 1 passes A9 and ends at 3, the end of the text.
    while (pos < text.size() && isContinuationByte(text[pos]))
        ++pos;
    return pos;
}

// Spreads the bits over one to four bytes: 0xE9 becomes 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
// The range is not checked here; isTypedCharacter() has done so for both callers of insert().
std::string toUTF8(int32_t codePoint)
{
    std::string out;
    const auto c = static_cast<uint32_t>(codePoint);
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool isTypedCharacter(const VstKeyCode& key)
{
    // Surrogate halves and control characters are no text; Ctrl and Alt make a shortcut.
    return key.virt == VKEY_NONE && key.character >= 0x20 && key.character != 0x7F &&
           key.character <= 0x10FFFF && (key.character < 0xD800 || key.character > 0xDFFF) &&
           (key.modifier & (kControl | kAlt)) == 0;
}

} // namespace

CTextEdit::CTextEdit(const CRect& size, const std::string& text)
    : CView(size), text(text), caret(text.size())
{
    setWantsFocus(true);
}

void CTextEdit::draw(CDrawContext* context)
{
    context->setFillColor(backColor);
    context->setFrameColor(frameColor);
    context->setLineWidth(1);
    context->drawRect(size, kDrawFilledAndStroked);
    context->setFont(font);

    CRect textArea = size;
    textArea.inset(kTextInset - 2, 1); // drawString keeps 2 units from a left-aligned edge
    if (allSelected && !text.empty())
    {
        // Text may be wider than the field, so the highlight is clipped to it.
        CRect selection(textArea.left + 2, textArea.top + 1,
                        textArea.left + 2 + context->getStringWidth(text), textArea.bottom - 1);
        context->setFillColor(selectionColor);
        context->drawRect(selection.intersection(size), kDrawFilled);
    }
    context->setFontColor(allSelected ? selectedTextColor : fontColor);
    context->drawString(text, textArea, kLeftText);

    // The caret shows where typing goes, while the keys do come here.
    const CFrame* frame = getFrame();
    if (!allSelected && frame && frame->hasKeyboardFocus() && frame->isWindowActive())
    {
        // The width of the text before the caret gives its position; the half unit makes a line of
        // width 1 cover exactly x to x + 1.
        const CCoord x = textArea.left + 2 + context->getStringWidth(text.substr(0, caret));
        context->setFrameColor(fontColor);
        context->drawLine({x + 0.5, textArea.top + 2}, {x + 0.5, textArea.bottom - 2});
    }
}

CMouseEventResult CTextEdit::onMouseDown(CPoint&, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    // A click drops the selection and puts the caret at the end, wherever the pointer is.
    if (allSelected)
    {
        allSelected = false;
        caret = text.size();
        invalid();
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

int32_t CTextEdit::onKeyDown(VstKeyCode& keyCode)
{
    if (finished)
        return -1;
    switch (keyCode.virt)
    {
    case VKEY_RETURN:
        // Returns at once instead of breaking out, as the invalid() below would run on a field
        // that may be gone.
        commitEditing(); // may destroy this field
        return 1;
    case VKEY_ESCAPE:
        cancelEditing(); // may destroy this field
        return 1;
    case VKEY_BACK:
        eraseBefore();
        break;
    case VKEY_DELETE:
        eraseAfter();
        break;
    case VKEY_LEFT:
    case VKEY_RIGHT:
    case VKEY_HOME:
    case VKEY_END:
        moveCaret(keyCode.virt);
        break;
    case VKEY_NONE:
        // Ctrl together with Alt is not taken as a shortcut; isTypedCharacter() then turns the key
        // away.
        if ((keyCode.modifier & (kControl | kAlt)) == kControl)
        {
            if (!onShortcut(keyCode.character))
                return -1;
            break;
        }
        if (!isTypedCharacter(keyCode))
            return -1;
        insert(keyCode.character);
        break;
    default:
        return -1;
    }
    invalid();
    return 1;
}

bool CTextEdit::onShortcut(int32_t character)
{
    CFrame* frame = getFrame();
    switch (character)
    {
    case 'a':
    case 'A':
        allSelected = true;
        return true;
    case 'c':
    case 'C':
    case 'x':
    case 'X':
        // With no partial selection, copying needs the whole text selected. Otherwise the key
        // still counts as handled, but the clipboard is left alone and cutting removes nothing.
        if (allSelected && frame)
            frame->setClipboardText(text);
        if (character == 'x' || character == 'X')
            replaceSelection();
        return true;
    case 'v':
    case 'V':
        if (frame)
            frame->requestPaste(); // arrives through onPaste, perhaps later
        return true;
    default:
        return false;
    }
}

void CTextEdit::onPaste(const std::string& utf8)
{
    // A requested paste can arrive after the editing has ended.
    if (finished)
        return;
    insertText(utf8);
    invalid();
}

void CTextEdit::looseFocus()
{
    // The base class goes first, because the object may not exist after cancelEditing().
    CView::looseFocus();
    cancelEditing(); // may destroy this field
}

void CTextEdit::finishTextInput()
{
    commitEditing(); // may destroy this field
}

void CTextEdit::commitEditing()
{
    if (finished)
        return;
    // Set before the callback: if closing the field takes its focus away, looseFocus() asks for a
    // cancel, which must not report a second end.
    finished = true;
    // The callback and the text are copied to locals, since both members die with the field if the
    // callback deletes it.
    const Commit done = commit;
    const std::string typed = text;
    if (done)
        done(typed);
}

void CTextEdit::cancelEditing()
{
    if (finished)
        return;
    finished = true;
    // Copied for the same reason as in commitEditing().
    const Cancel done = cancel;
    if (done)
        done();
}

void CTextEdit::replaceSelection()
{
    // Doing nothing without a selection lets insert() call this before each character; in a paste
    // just the first one clears the old text.
    if (!allSelected)
        return;
    text.clear();
    caret = 0;
    allSelected = false;
}

void CTextEdit::insert(int32_t codePoint)
{
    replaceSelection();
    const std::string bytes = toUTF8(codePoint);
    text.insert(caret, bytes);
    caret += bytes.size();
}

void CTextEdit::insertText(const std::string& utf8)
{
    // The first line, whole characters only: broken sequences and control characters are no
    // text for a one-line field.
    size_t pos = 0;
    while (pos < utf8.size())
    {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        // The lead byte tells the length: 0xE2 announces 3 bytes. A stray continuation byte gives
        // 0 and ends the paste, as does a sequence cut off by the end of the string; characters
        // already inserted stay.
        const size_t length = lead < 0x80    ? 1
                              : lead >= 0xF0 ? 4
                              : lead >= 0xE0 ? 3
                              : lead >= 0xC0 ? 2
                                             : 0;
        if (length == 0 || pos + length > utf8.size())
            return;
        // The mask removes the length bits from the lead byte. For E2 82 AC it is 0xFF >> 4 =
        // 0x0F, leaving 2; the loop adds six bits at a time, 0x82 and then 0x20AC.
        int32_t codePoint = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (size_t i = 1; i < length; ++i)
        {
            const char c = utf8[pos + i];
            if (!isContinuationByte(c))
                return;
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(c) & 0x3F);
        }
        // A line break ends the paste, while other control characters are skipped: "ab", a tab,
        // "c", a line break and "d" insert "abc". Text that starts with a line break inserts
        // nothing and leaves a selection in place.
        if (codePoint == '\n' || codePoint == '\r')
            return;
        VstKeyCode asTyped;
        asTyped.character = codePoint;
        if (isTypedCharacter(asTyped))
            insert(codePoint);
        pos += length;
    }
}

void CTextEdit::eraseBefore()
{
    if (allSelected)
        return replaceSelection();
    // At the start of the text both offsets are 0 and nothing is erased.
    const size_t start = previousBoundary(text, caret);
    text.erase(start, caret - start);
    caret = start;
}

void CTextEdit::eraseAfter()
{
    if (allSelected)
        return replaceSelection();
    // The caret stays put, as what follows moves up to it; at the end of the text the length is 0.
    text.erase(caret, nextBoundary(text, caret) - caret);
}

void CTextEdit::moveCaret(int32_t virt)
{
    // Moving gives up the selection but keeps the text. Left and right step from the caret's
    // stored place, which selecting everything does not change.
    allSelected = false;
    if (virt == VKEY_HOME)
        caret = 0;
    else if (virt == VKEY_END)
        caret = text.size();
    else if (virt == VKEY_LEFT)
        caret = previousBoundary(text, caret);
    else if (virt == VKEY_RIGHT)
        caret = nextBoundary(text, caret);
}

} // namespace VSTGUI
