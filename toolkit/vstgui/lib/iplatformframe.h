#pragma once

#include "vstgui/lib/vstguibase.h"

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
};

} // namespace VSTGUI
