#pragma once

#include "vstgui/lib/vstguibase.h"

#include <string>

namespace VSTGUI
{

// What a frame needs of the window system it is shown in.
class IPlatformFrame
{
  public:
    virtual ~IPlatformFrame() = default;
    // Asks for a repaint of the rect (frame coordinates) soon.
    virtual void invalidRect(const CRect& rect) = 0;
    // The frame's new size in frame units; the window becomes that times the frame's scale
    // factor.
    virtual void setSize(const CRect& size) = 0;
    // Asks whoever embeds the window to give it the keyboard (a view took the focus while the
    // frame had none); windows that always get keys need do nothing.
    virtual void requestKeyboardFocus() {}
    // A view that takes typed text has the focus (true) or no longer has it (false). A window
    // that gets keys only while its host's toolkit lets it takes the keyboard itself meanwhile
    // and gives it back afterwards.
    virtual void holdKeyboard(bool /*hold*/) {}
    // The keyboard moves on past the frame's last view (forward) or before its first: true when
    // the host took it over, false when the frame keeps it (the focus then wraps around).
    virtual bool handBackKeyboard(bool /*forward*/) { return false; }
    // The system clipboard, as UTF-8 text. A paste is answered, perhaps later, through
    // CFrame::platformPaste; a window system without a clipboard never answers.
    virtual void setClipboardText(const std::string& /*utf8*/) {}
    virtual void requestClipboardText() {}
};

} // namespace VSTGUI
