#pragma once

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cview.h"

#include <functional>
#include <string>

namespace VSTGUI
{

// A one-line text field that the toolkit draws itself, for typing a value in place. Keys reach
// it through the frame's key path (from the window or from the host), and the clipboard through
// the frame, so it needs nothing of the platform. It opens with its whole text selected, so
// that typing replaces it; Ctrl + A selects it all again, Ctrl + C and Ctrl + X copy and cut
// the selection, Ctrl + V pastes the clipboard's first line. Enter, and Tab on its way to the
// next control, hand the text to the commit function; Escape, a press anywhere else or losing
// the focus otherwise call the cancel function. Either function may destroy the field; it is
// not touched afterwards.
class CTextEdit : public CView
{
  public:
    using Commit = std::function<void(const std::string& text)>;
    using Cancel = std::function<void()>;

    CTextEdit(const CRect& size, const std::string& text);

    void setCommitFunction(Commit f) { commit = std::move(f); }
    void setCancelFunction(Cancel f) { cancel = std::move(f); }

    const std::string& getText() const { return text; }
    // Byte offset of the caret in the UTF-8 text.
    size_t getCaret() const { return caret; }
    bool isAllSelected() const { return allSelected; }

    void setFont(const CFontDesc& f) { font = f; }
    void setFontColor(const CColor& c) { fontColor = c; }
    void setBackColor(const CColor& c) { backColor = c; }
    void setFrameColor(const CColor& c) { frameColor = c; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;
    void looseFocus() override;
    bool losesFocusOnClickOutside() const override { return true; }
    bool takesTextInput() const override { return true; }
    void onPaste(const std::string& utf8) override;
    void finishTextInput() override;

  private:
    bool onShortcut(int32_t character);
    void insert(int32_t codePoint);
    void insertText(const std::string& utf8);
    void eraseBefore();
    void eraseAfter();
    void moveCaret(int32_t virt);
    void replaceSelection();
    void commitEditing();
    void cancelEditing();

    std::string text;
    size_t caret;
    bool allSelected = true;
    bool finished = false;
    Commit commit;
    Cancel cancel;
    CFontDesc font;
    CColor fontColor{20, 20, 20, 255};
    CColor backColor{245, 245, 245, 255};
    CColor frameColor{90, 140, 200, 255};
    CColor selectionColor{90, 140, 200, 255};
    CColor selectedTextColor{255, 255, 255, 255};
};

} // namespace VSTGUI
